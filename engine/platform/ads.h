#pragma once
// AdService: the advertising-mediation service, for rewarded videos. The game
// initialises it with its application key, asks whether a rewarded video is
// available, asks it to show one, and tells it when the application pauses
// or resumes. When the player has watched a video to its end the service
// reports the reward as an event carrying the placement that was shown; a
// video that fails reports nothing; one the player closes before its end
// reports that to the closed-early listeners, so the game can say why no
// reward came.
//
// Events reach the listeners on the main thread, inside the frame loop: the
// service posts them with MainThread::Post, so they run before the
// behaviours' Update of a later frame, whatever thread raised them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using RewardListener = std::function<void(const std::string& placement)>;

class AdService {
 public:
  static constexpr const char* kDefaultPlacement = "rewardedVideo";

  AdService();
  virtual ~AdService();
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  virtual void Initialize(const std::string& appKey) = 0;
  // Shows a rewarded video when one is ready; otherwise the request fails
  // (logged, never reported to the game).
  virtual void ShowRewardedVideo(const std::string& placement = kDefaultPlacement) = 0;
  virtual bool IsRewardedVideoAvailable() const = 0;
  virtual void OnApplicationPause(bool paused) = 0;
  // True while a video covers the game (the game's music makes way for it).
  virtual bool IsShowingVideo() const { return false; }

  // Subscribes to the reward event; returns an id for RemoveRewardListener.
  int AddRewardListener(RewardListener listener);
  void RemoveRewardListener(int id);
  // Subscribes to "the player closed the video before its end" (no reward).
  int AddClosedEarlyListener(RewardListener listener);

  // The service the game uses (one that never has a video until one is
  // installed). The caller keeps the installed service alive.
  static AdService& Current();
  static void SetCurrent(AdService* service);  // null restores the stand-in

 protected:
  // Queues the reward event for the main thread; it is dropped if the
  // service is gone by then.
  void PostReward(std::string placement);
  // Queues the closed-early event the same way.
  void PostClosedEarly(std::string placement);

 private:
  struct Listeners;
  void Post(bool closedEarly, std::string placement);
  std::shared_ptr<Listeners> listeners_;
};

// "abcd…(12 chars)": enough of a key to tell keys apart in a log, never the
// key itself. Keys shorter than 8 characters show none of their characters.
std::string MaskedKey(std::string_view key);

// A test stand-in with a fixed temper, which records what it is asked.
//   Ready:      always has a video; a show pays at once (the reward event is
//               posted as if the video had been watched to the end).
//   NeverReady: never has a video; a show fails.
//   Failing:    says it has a video, but every show fails.
// EmitReward raises a reward event whenever a test wants one.
class FakeAdService : public AdService {
 public:
  enum class Mode { Ready, NeverReady, Failing };
  explicit FakeAdService(Mode mode = Mode::Ready) : mode(mode) {}

  void Initialize(const std::string& appKey) override { initializedWith.push_back(appKey); }
  void ShowRewardedVideo(const std::string& placement) override;
  bool IsRewardedVideoAvailable() const override { return mode != Mode::NeverReady; }
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
  bool IsShowingVideo() const override { return showingVideo; }
  void EmitReward(const std::string& placement = kDefaultPlacement) { PostReward(placement); }
  void EmitClosedEarly(const std::string& placement = kDefaultPlacement) { PostClosedEarly(placement); }

  Mode mode;
  std::vector<std::string> initializedWith;
  std::vector<std::string> shows;  // placements asked for, in order
  std::vector<bool> pauses;
  int paidShows = 0;
  bool showingVideo = false;  // what IsShowingVideo answers; tests set it
};

}  // namespace engine
