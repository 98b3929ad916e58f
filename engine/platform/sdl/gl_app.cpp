/*
 * Joins a window, its GL renderer and the UI pass, and drives an Application through them. Open()
 * builds them in the order context, renderer, pass, and the destructor takes them down in reverse.
 * Run() and Screenshot() start with Attach(), which hands the app raw pointers to the window and
 * to this object, so those must be taken back if the app outlives it, as RenderScreenshot() does.
 * In Run() a frame's measured time becomes the next frame's game time and also feeds the adaptive
 * quality.
 */
#include "engine/platform/sdl/gl_app.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "engine/render/gl/gl_api.h"

#include "engine/app/screen.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace engine {
namespace {

// The current context's renderer draws on the CPU.
bool SoftwareRasteriser(std::string& name) {
  // Needs a current context, so a window must be open first; a null answer leaves `name` empty and
  // counts as hardware.
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  name = renderer ? renderer : "";
  for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
    if (name.find(software) != std::string::npos) return true;
  return false;
}

}  // namespace

std::unique_ptr<GlApp> GlApp::Open(const WindowDef& def, std::string& error) {
  std::unique_ptr<GlApp> app(new GlApp());
  app->window_ = Window::Open(def, error);
  if (!app->window_) return nullptr;
  std::string rasteriser;
  // The renderer's name is only looked up when the definition allows software drawing.
  const bool software = def.softwareDrawing && SoftwareRasteriser(rasteriser);
  if (software && app->window_->samples() > 0) {
    // A window's sample count is fixed when it is created, so dropping multisampling means closing
    // this one and opening another.
    app->window_.reset();
    WindowDef single = def;
    single.msaaSamples = 0;
    app->window_ = Window::Open(single, error);
    if (!app->window_) return nullptr;
  }
  // Made only once the final window stands, since GL objects belong to the context they were
  // created in.
  app->renderer_ = std::make_unique<GlRenderer>();
  app->ui_ = std::make_unique<UiPass>();
  app->renderer_->AddPass(PassStage::AfterTransparent, app->ui_.get());
  if (software) {
    Log("software rasteriser (" + rasteriser + "): edges smoothed in place of multisampling, only what changed drawn again");
    app->renderer_->SetEdgeSmoothing(true);
    app->renderer_->SetPartialRedraw(true);
  }
  return app;
}

GlApp::~GlApp() {
  // GL objects go before their context.
  if (window_) window_->MakeCurrent();
  // The renderer was given a plain pointer to the pass, so it has to let go before the pass is
  // deleted.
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
  window_->onPause = [this, &app](bool paused) {
    app.Pause(paused);
    quality_.Restart();  // frames around a pause measure nothing
  };
}

// One of the adaptive frame: the pin, then the frame's time, then the step.
void GlApp::AdaptQuality(float frameSeconds) {
  const bool best = bestQuality && bestQuality();
  // Pin() is called only when the answer changes; an unset bestQuality counts as false.
  if (best != quality_.pinned()) quality_.Pin(best ? 0 : -1);
  if (!window_->minimized() && quality_.Frame(frameSeconds)) {
    const QualitySettings q = quality_.settings();
    Log("frame quality: step " + std::to_string(quality_.step()) + " (anti-aliasing " +
        (q.antiAliasing ? "on" : "off") + ", " + (q.softShadows ? "soft" : "hard") + " shadows, scene at " +
        std::to_string(static_cast<int>(q.renderScale * 100.0f + 0.5f)) + "%)");
  }
  renderer_->SetQuality(quality_.settings());
}

void GlApp::Render(Scene& scene) {
  if (window_->minimized()) return;
  renderer_->Render(scene);
}

void GlApp::Run(Application& app, int maxFrames) {
  Attach(app);
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  float dt = 1.0f / 60.0f;
  // No frame has been measured yet; this applies the pin and the starting settings before the
  // first one is drawn.
  AdaptQuality(0.0f);
  for (int frame = 0; !window_->quitRequested() && (maxFrames <= 0 || frame < maxFrames); ++frame) {
    app.Frame(dt);
    window_->SwapBuffers();
    if (window_->minimized()) SDL_Delay(16);  // nothing to show; do not spin

    Uint64 now = SDL_GetPerformanceCounter();
    double elapsed = static_cast<double>(now - last) / frequency;
    if (int fps = Time::targetFrameRate(); fps > 0 && elapsed < 1.0 / fps) {
      // The wait is cut to whole milliseconds: at 60 fps with 10 ms used, 6.67 becomes 6. The
      // clock is then read again so the wait counts as frame time.
      SDL_Delay(static_cast<Uint32>((1.0 / fps - elapsed) * 1000.0));
      now = SDL_GetPerformanceCounter();
      elapsed = static_cast<double>(now - last) / frequency;
    }
    last = now;
    // A long stall (a dragged window, a breakpoint) is not replayed as time.
    dt = static_cast<float>(std::min(elapsed, 0.1));
    // Gets the uncapped time: after a stall of 0.5 s the game advances 0.1 s, while the quality
    // sees 0.5.
    AdaptQuality(static_cast<float>(elapsed));
  }
  app.Quit();
}

bool GlApp::Screenshot(Application& app, int frames, const std::string& path, std::string& error) {
  Attach(app);
  frames = std::max(frames, 1);
  for (int i = 0; i < frames; ++i) {
    app.Frame();
    // The last frame is not swapped, because the screenshot reads the back buffer, whose contents
    // are undefined after a swap.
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
  // `gl` is destroyed on return, so the app must drop its pointers to it first.
  app.SetTouchSource(nullptr);
  app.SetKeySource(nullptr);
  app.SetRenderer(nullptr);
  return ok;
}

}  // namespace engine
