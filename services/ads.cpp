/*
 * Passes one rewarded-video request at a time from the game to the engine's ad service and its
 * outcome back. Start registers the behaviour with AdsManager and hooks up the service's two
 * events, so requests made through AdsManager before then are dropped. ShowRewarded stores both
 * actions, and whichever event comes first clears the pair and runs at most one of them.
 */
#include "services/ads.h"

#include "engine/log/log.h"
#include "engine/platform/ads.h"

namespace hoopsort {

void Ads::Start() {
  AdsManager::Init(this);
  engine::AdService& service = engine::AdService::Current();
  service.Initialize(androidGameId);
  // Never removed; once this behaviour is gone its listener does nothing.
  engine::Ref<Ads> self(this);
  service.AddRewardListener([self](const std::string& placement) {
    if (Ads* ads = self.Get()) ads->RewardedVideoAdRewardedEvent(placement);
  });
  service.AddClosedEarlyListener([self](const std::string& placement) {
    if (Ads* ads = self.Get()) ads->RewardedVideoClosedEarlyEvent(placement);
  });
}

void Ads::OnApplicationPause(bool paused) { engine::AdService::Current().OnApplicationPause(paused); }

void Ads::ShowRewarded(std::function<void()> done, std::function<void()> early) {
  engine::LogDebug("showing rewarded");
  // Stored before the service is asked, so an event raised during that call already finds them. A
  // request still waiting is overwritten and its actions are lost.
  rewadedVideoRewards = std::move(done);
  closedEarly = std::move(early);
  engine::AdService::Current().ShowRewardedVideo();
}

bool Ads::IsRewardedReady() const { return engine::AdService::Current().IsRewardedVideoAvailable(); }

void Ads::RewardedVideoAdRewardedEvent(const std::string& /*placement*/) {
  if (!rewadedVideoRewards) return;
  // Taken out before it runs: it pays once, and it may ask for the next video.
  std::function<void()> reward = std::move(rewadedVideoRewards);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly.
  rewadedVideoRewards = nullptr;
  closedEarly = nullptr;
  reward();
}

void Ads::RewardedVideoClosedEarlyEvent(const std::string& /*placement*/) {
  // The reward action marks a waiting request, so a close that follows a reward stays silent.
  if (!rewadedVideoRewards) return;
  std::function<void()> said = std::move(closedEarly);
  rewadedVideoRewards = nullptr;
  closedEarly = nullptr;
  if (said) said();
}

void AdsManager::Init(Ads* source) { ads = source; }

void AdsManager::Rewarded(std::function<void()> done, std::function<void()> closedEarly) {
  if (Ads* a = ads.Get()) a->ShowRewarded(std::move(done), std::move(closedEarly));
}

bool AdsManager::IsRewardedReady() {
  const Ads* a = ads.Get();
  return a && a->IsRewardedReady();
}

}  // namespace hoopsort
