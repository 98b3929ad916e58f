#pragma once
// WebApp: the game's canvas in a browser page, with its WebGL 2 context and
// the renderer (and the renderer's UI pass), driving an Application from the
// browser's animation frames.
//
// - The canvas fills the space the page gives it (the whole screen in
//   portrait on a phone); its pixels follow its size on the page times the
//   device's pixel ratio, checked every frame, so resizes and rotations take
//   effect at the next frame through Screen::SetSize.
// - Touches on the canvas and the mouse's main button become the frame's
//   touches by the desktop's rules (PointerTouches); the page neither
//   scrolls nor zooms under a finger.
// - Key presses anywhere on the page reach the game as the desktop
//   window's do (the number row, R, S, U, H, Z, Escape); the browser keeps
//   F11 and Ctrl+R.
// - Frames are drawn in part: only the rectangles where something changed
//   (GlRenderer::SetPartialRedraw), unless the address asks for
//   "?redraw=full".
// - Each frame's time feeds an AdaptiveQuality with a budget of 60 frames
//   a second, whose step the renderer draws at (edge smoothing, shadow
//   softness, then the 3D scene's resolution); the game's time is untouched.
// - When the page is hidden the browser stops the frames; the app is paused
//   (onHidden runs) and, when the page shows again, resumed with no jump in
//   time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/input/keys.h"
#include "engine/input/pointer_touches.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/ui_pass.h"

namespace engine::web {

class WebApp : public FrameRenderer, public TouchSource, public KeySource {
 public:
  // Null with the reason in `error` when the canvas gives no WebGL 2.
  static std::unique_ptr<WebApp> Open(const std::string& canvasSelector, std::string& error);
  ~WebApp() override;
  WebApp(const WebApp&) = delete;
  WebApp& operator=(const WebApp&) = delete;

  // Hands the frame loop to the browser: every animation frame runs one
  // frame of `app` with the real frame time (at most 0.1 s). Returns at once.
  void Run(Application& app);

  void Render(Scene& scene) override;
  void Poll(std::vector<TouchPoint>& out) override;
  void PollKeys(std::vector<KeyPress>& out) override;
  float PollWheel() override;

  // Called with true when the page is hidden and false when it shows again,
  // after the app itself was paused or resumed.
  std::function<void(bool hidden)> onHidden;
  // Called once, after the first frame was drawn.
  std::function<void()> onFirstFrame;
  // Asked every frame: true holds the best quality.
  std::function<bool()> bestQuality;
  AdaptiveQuality& quality() { return quality_; }

  int width() const { return width_; }  // canvas pixels
  int height() const { return height_; }
  int framesDrawn() const { return frames_; }

 private:
  WebApp() = default;
  void FollowCanvasSize();
  void Tick();
  void AdaptQuality(float frameSeconds);
  Vec2 CanvasPixels(double cssX, double cssY) const;

  static void TickThunk(void* self);
  static int OnTouch(int type, const void* event, void* self);
  static int OnMouse(int type, const void* event, void* self);
  static int OnVisibility(int type, const void* event, void* self);
  static int OnBlur(int type, const void* event, void* self);
  static int OnKey(int type, const void* event, void* self);
  static int OnWheel(int type, const void* event, void* self);

  std::string canvas_;
  int context_ = 0;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<UiPass> ui_;
  Application* app_ = nullptr;
  PointerTouches touches_;
  std::vector<KeyPress> keys_;
  float wheel_ = 0.0f;
  int width_ = 0, height_ = 0;
  double cssWidth_ = 0, cssHeight_ = 0;
  double lastMs_ = 0;
  bool hidden_ = false;
  int frames_ = 0;
  AdaptiveQuality quality_;
};

}  // namespace engine::web
