/*
 * Ties a window, a GL renderer and the UI pass to an Application and drives its frames. Open()
 * builds the parts, Attach() registers the window as input source and this object as renderer, and
 * then either Run() loops until quit or Screenshot() renders a fixed number of frames. The
 * Application keeps raw pointers to these parts, so they must outlive its frames or be unset, as
 * RenderScreenshot() does.
 */
#include "engine/platform/sdl/gl_app.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/app/screen.h"
#include "engine/time/time.h"

namespace engine {

std::unique_ptr<GlApp> GlApp::Open(const WindowDef& def, std::string& error) {
  std::unique_ptr<GlApp> app(new GlApp());
  // The window comes first because the GL objects need its context; if it fails, the caller gets
  // null.
  app->window_ = Window::Open(def, error);
  if (!app->window_) return nullptr;
  app->renderer_ = std::make_unique<GlRenderer>();
  app->ui_ = std::make_unique<UiPass>();
  app->renderer_->AddPass(PassStage::AfterTransparent, app->ui_.get());
  return app;
}

GlApp::~GlApp() {
  // GL objects go before their context.
  if (window_) window_->MakeCurrent();
  // The renderer was given a raw pointer to the pass, so it is removed before the pass is freed.
  if (renderer_ && ui_) renderer_->RemovePass(ui_.get());
  ui_.reset();
  renderer_.reset();
  window_.reset();
}

void GlApp::Attach(Application& app) {
  app_ = &app;
  window_->MakeCurrent();
  app.SetTouchSource(window_.get());
  app.SetKeySource(window_.get());
  app.SetRenderer(this);
  // Holds the application by reference, so it must outlive any pause event from this window.
  window_->onPause = [&app](bool paused) { app.Pause(paused); };
}

void GlApp::Render(Scene& scene) {
  if (window_->minimized()) return;
  renderer_->Render(scene);
}

void GlApp::Run(Application& app, int maxFrames) {
  Attach(app);
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  // The first frame has no measured time, so it assumes a sixtieth of a second.
  float dt = 1.0f / 60.0f;
  for (int frame = 0; !window_->quitRequested() && (maxFrames <= 0 || frame < maxFrames); ++frame) {
    app.Frame(dt);
    window_->SwapBuffers();
    if (window_->minimized()) SDL_Delay(16);  // nothing to show; do not spin

    Uint64 now = SDL_GetPerformanceCounter();
    double elapsed = static_cast<double>(now - last) / frequency;
    // Sleeps away the rest of the frame: at 30 fps with 10 ms used, 23.3 ms remain and are cut to
    // 23. The clock is then read again so that dt includes the sleep.
    if (int fps = Time::targetFrameRate(); fps > 0 && elapsed < 1.0 / fps) {
      SDL_Delay(static_cast<Uint32>((1.0 / fps - elapsed) * 1000.0));
      now = SDL_GetPerformanceCounter();
      elapsed = static_cast<double>(now - last) / frequency;
    }
    last = now;
    // A long stall (a dragged window, a breakpoint) is not replayed as time.
    dt = static_cast<float>(std::min(elapsed, 0.1));
  }
  app.Quit();
}

bool GlApp::Screenshot(Application& app, int frames, const std::string& path, std::string& error) {
  Attach(app);
  frames = std::max(frames, 1);
  for (int i = 0; i < frames; ++i) {
    app.Frame();
    // The last frame is not swapped, because a swap leaves the back buffer undefined just before
    // the image is saved.
    if (i + 1 < frames) window_->SwapBuffers();
  }
  return window_->SaveScreenshotPng(path, error);
}

bool RenderScreenshot(Application& app, int frames, const std::string& path, std::string& error) {
  WindowDef def;
  def.width = Screen::width();
  def.height = Screen::height();
  def.offscreen = true;
  def.vsync = false;
  def.resizable = false;
  auto gl = GlApp::Open(def, error);
  if (!gl) return false;
  bool ok = gl->Screenshot(app, frames, path, error);
  // Unset before gl is destroyed on return, or the application would keep dangling pointers.
  app.SetTouchSource(nullptr);
  app.SetKeySource(nullptr);
  app.SetRenderer(nullptr);
  return ok;
}

}  // namespace engine
