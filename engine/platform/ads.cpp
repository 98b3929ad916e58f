/*
 * Holds the listener lists behind every ad service and the pointer to the service in use. Both
 * kinds of event go through Post, which queues a task on the main thread; the task looks the
 * listeners up when it runs, not when the event is raised. Without an installed service, Current
 * answers with one that never has a video.
 */
#include "engine/platform/ads.h"

#include <map>

#include "engine/app/main_thread.h"
#include "engine/log/log.h"

namespace engine {

// Both maps draw ids from one counter, so an id is unique across them and RemoveRewardListener can
// erase it from both.
struct AdService::Listeners {
  std::map<int, RewardListener> byId;
  std::map<int, RewardListener> closedEarly;
  int nextId = 1;
};

namespace {

// What the game talks to when no service is installed: there is never a video.
class NoAdService : public AdService {
 public:
  void Initialize(const std::string& appKey) override {
    Log("ads: no ad service on this machine (application key " + MaskedKey(appKey) + ")");
  }
  void ShowRewardedVideo(const std::string& placement) override {
    Log("ads: no ad service; no rewarded video for " + placement);
  }
  bool IsRewardedVideoAvailable() const override { return false; }
  void OnApplicationPause(bool) override {}
};

// Not owned: reset it through SetCurrent before the installed service is destroyed.
AdService* g_current = nullptr;

}  // namespace

AdService::AdService() : listeners_(std::make_shared<Listeners>()) {}
AdService::~AdService() = default;

int AdService::AddRewardListener(RewardListener listener) {
  int id = listeners_->nextId++;
  listeners_->byId.emplace(id, std::move(listener));
  return id;
}

void AdService::RemoveRewardListener(int id) {
  listeners_->byId.erase(id);
  listeners_->closedEarly.erase(id);
}

int AdService::AddClosedEarlyListener(RewardListener listener) {
  int id = listeners_->nextId++;
  listeners_->closedEarly.emplace(id, std::move(listener));
  return id;
}

void AdService::PostReward(std::string placement) { Post(false, std::move(placement)); }

void AdService::PostClosedEarly(std::string placement) { Post(true, std::move(placement)); }

void AdService::Post(bool closedEarly, std::string placement) {
  // A weak pointer lets the queued task outlive the service without touching it.
  std::weak_ptr<Listeners> weak = listeners_;
  MainThread::Post([weak, closedEarly, placement = std::move(placement)] {
    // The lock keeps the maps alive during the loop, even if a listener destroys the service.
    auto listeners = weak.lock();
    if (!listeners) return;
    auto& which = closedEarly ? listeners->closedEarly : listeners->byId;
    // Copy: a listener may subscribe or unsubscribe.
    auto current = which;
    // Ids are checked again in the live map: a listener removed by an earlier one is skipped, and
    // one added meanwhile waits for the next event.
    for (auto& [id, listener] : current)
      if (which.count(id)) listener(placement);
  });
}

AdService& AdService::Current() {
  static NoAdService fallback;
  return g_current ? *g_current : fallback;
}

void AdService::SetCurrent(AdService* service) { g_current = service; }

// The count is in bytes; a 7-byte key gives only "…(7 chars)".
std::string MaskedKey(std::string_view key) {
  if (key.empty()) return "(empty)";
  std::string shown = key.size() >= 8 ? std::string(key.substr(0, 4)) : std::string();
  return shown + "\u2026(" + std::to_string(key.size()) + " chars)";
}

// The request is recorded in every mode, but only Ready counts it as paid and posts the reward.
void FakeAdService::ShowRewardedVideo(const std::string& placement) {
  shows.push_back(placement);
  if (mode != Mode::Ready) return;
  ++paidShows;
  PostReward(placement);
}

}  // namespace engine
