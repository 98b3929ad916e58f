#pragma once
// Window: an SDL window with an OpenGL 3.3 core context (OpenGL ES 3.0 where
// that is all there is), vsync and multisampling, or the same off-screen
// through SDL's offscreen video driver (EGL; no display needed). It is the
// application's touch source: each Poll pumps the SDL events, turns mouse
// button 1 and touch-screen fingers into the frame's touches (pixels, origin
// at the bottom left), and the keyboard into key presses, follows resizes
// into Screen::SetSize, switches full screen on F11 and notes a quit request
// for the main loop.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/input/pointer_touches.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowDef {
  std::string title = "hoopsort";
  int width = 540;  // portrait, phone-like
  int height = 960;
  bool resizable = true;
  bool vsync = true;
  int msaaSamples = 4;     // 0 for none; falls back to none when refused
  bool offscreen = false;  // SDL's offscreen driver: nothing is shown
  bool preferGles = false; // try OpenGL ES 3.0 before OpenGL 3.3 core
  // Under a software rasteriser (Mesa's llvmpipe or softpipe, SwiftShader),
  // which pays for multisampling at every sample and for every pixel of a
  // frame, GlApp opens the window without multisampling and its renderer
  // smooths edges and draws only what changed, as the browser build does.
  bool softwareDrawing = false;
};

class Window : public TouchSource, public KeySource {
 public:
  // Null with the reason in `error` when no window or GL context can be had.
  static std::unique_ptr<Window> Open(const WindowDef& def, std::string& error);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Pumps the SDL events and gives this frame's touches.
  void Poll(std::vector<TouchPoint>& out) override;
  // The key presses since the last poll (F11 included: the window has
  // already switched full screen for it).
  void PollKeys(std::vector<KeyPress>& out) override;
  float PollWheel() override;
  // Pumps the events without collecting touches (between frames).
  void PumpEvents();

  // Full screen at the desktop's resolution, or back to the window.
  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  // The window's size in screen points when it is not full screen (what
  // WindowDef's width and height ask for).
  int windowedWidth() const { return windowedW_; }
  int windowedHeight() const { return windowedH_; }

  bool quitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }
  bool minimized() const { return minimized_; }
  // Called with true when the window is minimised or the app goes to the
  // background, and with false when it comes back.
  std::function<void(bool)> onPause;

  void SwapBuffers();
  void MakeCurrent();  // this window's GL context for the calling thread
  int width() const { return width_; }  // drawable size, pixels
  int height() const { return height_; }
  int samples() const { return samples_; }
  std::string glVersion() const;  // "version | renderer"

  // Reads the back buffer (what the last frame drew, before SwapBuffers) and
  // writes it as an RGB PNG, top row first. False with the reason on failure.
  bool SaveScreenshotPng(const std::string& path, std::string& error) const;

 private:
  Window() = default;
  void HandleEvent(const SDL_Event& event);
  void UpdateSize();
  Vec2 MousePixels(int x, int y) const;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  PointerTouches touches_;
  std::vector<KeyPress> keys_;
  float wheel_ = 0.0f;
  int width_ = 0, height_ = 0;
  int samples_ = 0;
  bool quit_ = false;
  bool minimized_ = false;
  bool fullscreen_ = false;
  int windowedW_ = 0, windowedH_ = 0;
};

}  // namespace engine
