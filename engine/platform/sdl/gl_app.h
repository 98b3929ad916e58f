#pragma once
// GlApp: a window with its renderer (and the renderer's UI pass), driving an
// Application. Run() plays
// frames with the real frame time until the window is closed; Screenshot()
// runs a number of fixed-time frames and writes the last one as a PNG.
#include <functional>
#include <memory>
#include <string>

#include "engine/app/application.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/ui_pass.h"
#include "engine/platform/sdl/window.h"

namespace engine {

class GlApp : public FrameRenderer {
 public:
  // Null with the reason in `error` when no window can be opened.
  static std::unique_ptr<GlApp> Open(const WindowDef& def, std::string& error);
  ~GlApp() override;

  // Makes the window the app's touch source and this its renderer; window
  // minimise and restore arrive as Application::Pause.
  void Attach(Application& app);

  // Frames with the real frame time (capped at Time::targetFrameRate() when
  // set, and at 0.1 s per frame) until the window asks to quit, or until
  // `maxFrames` frames ran when it is above zero. Ends with app.Quit().
  // Each frame's time feeds quality(), whose step the renderer draws at
  // (60 frames a second is the budget); the game's time is untouched.
  void Run(Application& app, int maxFrames = 0);

  // The adaptive frame: Run() feeds it and applies its step. While
  // `bestQuality` answers true (asked every frame) it holds the best step.
  AdaptiveQuality& quality() { return quality_; }
  std::function<bool()> bestQuality;

  // Runs `frames` frames (at least one) with the app's fixed frame time and
  // writes the last frame to `path`.
  bool Screenshot(Application& app, int frames, const std::string& path, std::string& error);

  void Render(Scene& scene) override;

  Window& window() { return *window_; }
  GlRenderer& renderer() { return *renderer_; }
  UiPass& ui() { return *ui_; }

 private:
  GlApp() = default;
  void AdaptQuality(float frameSeconds);
  std::unique_ptr<Window> window_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<UiPass> ui_;
  Application* app_ = nullptr;
  AdaptiveQuality quality_;
};

// Off-screen: opens an off-screen window of the current screen size, runs
// `frames` frames of `app` and writes the last one to `path` as a PNG. The
// app has no touch source and no renderer afterwards.
bool RenderScreenshot(Application& app, int frames, const std::string& path, std::string& error);

}  // namespace engine
