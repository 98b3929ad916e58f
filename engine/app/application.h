#pragma once
// Application: the frame loop. One frame, in this order:
//   advance time; poll input and publish the frame's touches and key presses; run work posted
//   to the main thread; Start new behaviours; fixed physics steps (50 Hz, as
//   many as the elapsed time needs); Update every active behaviour; resume
//   routines waiting for the next frame or for seconds; render; resume
//   routines waiting for the end of the frame; free destroyed objects.
// Headless runs use a fixed frame time; windowed runs pass the real one.
#include <functional>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/keys.h"

namespace engine {

class Scene;

// Advances the physics world by one fixed step.
class PhysicsStepper {
 public:
  virtual ~PhysicsStepper() = default;
  virtual void FixedStep(float dt) = 0;
};

// Draws a frame of the scene.
class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  virtual void Render(Scene& scene) = 0;
};

struct AppOptions {
  float frameTime = 1.0f / 60.0f;  // headless frame time, seconds
  int maxFixedStepsPerFrame = 5;
};

class Application {
 public:
  explicit Application(Scene& scene, AppOptions options = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  void SetTouchSource(TouchSource* source) { touches_ = source; }
  void SetKeySource(KeySource* source) { keys_ = source; }
  void SetPhysics(PhysicsStepper* physics) { physics_ = physics; }
  void SetRenderer(FrameRenderer* renderer) { renderer_ = renderer; }

  // One frame with the fixed frame time, or with the given unscaled one.
  void Frame();
  void Frame(float unscaledDt);
  void RunFrames(int count);
  // Runs frames until `done` returns true or `maxFrames` ran; true if done.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);

  void Pause(bool paused);
  void Quit();  // OnApplicationQuit to every behaviour (once)

  Scene& scene() { return scene_; }
  const AppOptions& options() const { return options_; }

 private:
  Scene& scene_;
  AppOptions options_;
  TouchSource* touches_ = nullptr;
  KeySource* keys_ = nullptr;
  PhysicsStepper* physics_ = nullptr;
  FrameRenderer* renderer_ = nullptr;
  std::vector<TouchPoint> touchBuffer_;
  std::vector<KeyPress> keyBuffer_;
  double fixedAccumulator_ = 0;
  bool quit_ = false;
};

}  // namespace engine
