#pragma once
// Ads: the behaviour that talks to the advertising-mediation service for
// rewarded videos, and AdsManager, the static door through which the rest of
// the game reaches it. The button dispatcher asks for a video with the
// action to run once the reward is earned; the store asks whether a video is
// available to give its buttons their look.
//
// A reward pays the latest request once: the stored action is cleared when
// it runs, so one video can never pay twice (or skip two levels), and a
// reward event with no request waiting does nothing. A video that fails
// pays nothing; one closed early pays nothing and runs the request's
// `closedEarly` action instead, once, so the game can say why.
#include <functional>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace hoopsort {

class Ads : public engine::BehaviourOf<Ads> {
 public:
  // The service's application key; a setting of the scene.
  std::string androidGameId;
  // The follow-up action of the latest rewarded-video request, if it has not
  // paid yet.
  std::function<void()> rewadedVideoRewards;
  std::function<void()> closedEarly;  // of the same request

  void Start() override;
  void OnApplicationPause(bool paused) override;

  // Logs "showing rewarded", keeps `done` for the reward and asks the
  // service for a video without first asking whether one is available.
  void ShowRewarded(std::function<void()> done, std::function<void()> closedEarly = {});
  bool IsRewardedReady() const;
  // The service's reward event.
  void RewardedVideoAdRewardedEvent(const std::string& placement);
  // The service's closed-early event.
  void RewardedVideoClosedEarlyEvent(const std::string& placement);
};

class AdsManager {
 public:
  AdsManager() = delete;

  // The Ads behaviour that registered itself; with none (or a destroyed one)
  // every call below does nothing and no video is ready.
  static inline engine::Ref<Ads> ads;

  static void Init(Ads* source);
  static void Rewarded(std::function<void()> done, std::function<void()> closedEarly = {});
  static bool IsRewardedReady();
};

}  // namespace hoopsort
