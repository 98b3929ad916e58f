/*
 * Runs the frame loop over one scene and keeps the process-wide screen measures. Touch, key,
 * physics and render parts are optional pointers that are not owned here, so they must outlive
 * their use.
 */
#include "engine/app/application.h"

#include "engine/app/main_thread.h"
#include "engine/app/screen.h"
#include "engine/diagnostics/memory_use.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"

namespace engine {

namespace Screen {
namespace {
int g_width = 540, g_height = 960;
Insets g_safe;
int Clamp(int v, int size) { return v < 0 ? 0 : (v > size / 2 ? size / 2 : v); }
float g_pixelRatio = 1.0f;
}
int width() { return g_width; }
int height() { return g_height; }
void SetSize(int w, int h) {
  g_width = w;
  g_height = h;
}
// Limits are applied on reading, so insets set before a resize still follow the new size: at width
// 540, a left inset of 400 reads as 270.
Insets safeArea() {
  return {Clamp(g_safe.left, g_width), Clamp(g_safe.top, g_height), Clamp(g_safe.right, g_width),
          Clamp(g_safe.bottom, g_height)};
}
void SetSafeArea(Insets insets) { g_safe = insets; }
float pixelRatio() { return g_pixelRatio; }
void SetPixelRatio(float ratio) { g_pixelRatio = ratio > 0.0f ? ratio : 1.0f; }
}  // namespace Screen

Application::Application(Scene& scene, AppOptions options) : scene_(scene), options_(options) {
  scene_.MakeActive();
  Time::detail::Reset();
  Input::detail::Reset();
  Input::detail::ResetKeys();
  touchBuffer_.reserve(16);
  keyBuffer_.reserve(8);
}

Application::~Application() = default;

void Application::Frame() { Frame(options_.frameTime); }

void Application::Frame(float unscaledDt) {
  Time::detail::BeginFrame(unscaledDt);

  // Without a source the buffer is emptied, so removing one does not leave its last touches being
  // published.
  if (touches_)
    touches_->Poll(touchBuffer_);
  else
    touchBuffer_.clear();
  Input::detail::Publish(touchBuffer_);
  if (keys_)
    keys_->PollKeys(keyBuffer_);
  else
    keyBuffer_.clear();
  Input::detail::PublishKeys(keyBuffer_);
  Input::detail::PublishWheel(keys_ ? keys_->PollWheel() : 0.0f);

  MainThread::Drain();
  scene_.RunStarts();

  if (physics_) {
    const float step = Time::fixedDeltaTime();
    fixedAccumulator_ += Time::deltaTime();
    int steps = 0;
    // At 60 frames a second and a 0.02 s step, six frames make five steps; the small tolerance
    // keeps rounding from delaying the one that falls due exactly.
    while (fixedAccumulator_ >= step - 1e-6 && steps < options_.maxFixedStepsPerFrame) {
      physics_->FixedStep(step);
      fixedAccumulator_ -= step;
      ++steps;
    }
    if (steps == options_.maxFixedStepsPerFrame) fixedAccumulator_ = 0;  // drop a backlog
  }

  scene_.RunUpdates();
  scene_.routines().ResumeUpdatePhase();
  if (renderer_) renderer_->Render(scene_);
  scene_.routines().ResumeEndOfFrame();
  // Freed last, so rendering and end-of-frame routines still find objects destroyed during this
  // frame.
  scene_.FreeDestroyed();
  ReturnFreeMemoryIfAsked();
}

void Application::RunFrames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

// A condition that already holds costs no frame, and the last frame's result is tested too.
bool Application::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Frame();
  }
  return done();
}

void Application::Pause(bool paused) { scene_.BroadcastPause(paused); }

void Application::Quit() {
  if (quit_) return;
  // Set before the drain, so a posted task that calls Quit returns at once.
  quit_ = true;
  // What arrived for the frame that will not come (a video's reward) is
  // delivered before the behaviours hear of the quit.
  MainThread::Drain();
  scene_.BroadcastQuit();
}

}  // namespace engine
