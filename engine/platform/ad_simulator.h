#pragma once
// AdSimulator: the desktop's stand-in for the advertising-mediation service.
//
// After initialisation a rewarded video "loads" for `loadSeconds`; then it is
// available. Showing it covers the game with a full-screen overlay drawn with
// the engine's own UI: a dark backdrop, the words "rewarded video", a
// countdown of `videoSeconds` and a close button. The overlay's canvas sits
// above every other canvas and takes every touch while it is shown, so
// nothing under it (UI or board) sees them. When the countdown has run out
// the overlay goes and the reward event is posted to the main thread;
// closing early pays nothing. While the application is paused neither the
// load nor the countdown advances. After a show the next video loads.
//
// Time is the frame loop's unscaled frame time, so the countdown runs on
// whatever the game's time scale is, in real time in a window and in fixed
// steps headless (deterministic in tests). The simulator keeps a scene
// object of its own in the active scene ("ad simulator") whose behaviour
// ticks it each frame, before the UI and the game read the touches.
#include <string>

#include "engine/platform/ads.h"
#include "engine/locale/locale.h"
#include "engine/scene/ref.h"

namespace engine {

class SceneObject;
class Text;

struct AdSimulatorDef {
  float loadSeconds = 1.0f;   // until a video is ready, after initialisation or a show
  float videoSeconds = 5.0f;  // the countdown of a shown video
};

class AdSimulator : public AdService {
 public:
  static constexpr const char* kObjectName = "ad simulator";
  static constexpr const char* kOverlayName = "rewarded video overlay";
  static constexpr const char* kCloseName = "close";
  static constexpr const char* kTitle = TrMark("rewarded video");

  enum class State { Uninitialized, Loading, Ready, Showing };

  explicit AdSimulator(AdSimulatorDef def = {});
  ~AdSimulator() override;

  void Initialize(const std::string& appKey) override;
  void ShowRewardedVideo(const std::string& placement = kDefaultPlacement) override;
  bool IsRewardedVideoAvailable() const override { return state_ == State::Ready; }
  void OnApplicationPause(bool paused) override;
  bool IsShowingVideo() const override { return state_ == State::Showing; }

  // Ends the video being shown without a reward (the close button's action).
  void Close();
  // Advances the load or the countdown by `dt` seconds (the simulator's
  // scene object calls it each frame).
  void Tick(float dt);
  // Reads the frame's touches while the overlay is shown: a press and
  // release on the close button closes the video; every touch is consumed.
  void TakeTouches();
  // Escape or Enter while the overlay is shown closes it as its close
  // button would; every key is consumed meanwhile.
  void TakeKeys();

  State state() const { return state_; }
  bool paused() const { return paused_; }
  double remaining() const { return remaining_; }  // seconds left of the shown video
  Ref<SceneObject> overlay() const { return overlay_; }
  Ref<SceneObject> closeButton() const { return close_; }

 private:
  void EnsureDriver();
  void BuildOverlay();
  void LayoutOverlay();
  void RemoveOverlay();
  void StartLoading();

  AdSimulatorDef def_;
  State state_ = State::Uninitialized;
  bool paused_ = false;
  double loadLeft_ = 0;
  double remaining_ = 0;
  std::string placement_;
  bool closePressed_ = false;
  Ref<SceneObject> driver_;
  Ref<SceneObject> overlay_;
  Ref<SceneObject> close_;
  Ref<Text> countdown_;
};

}  // namespace engine
