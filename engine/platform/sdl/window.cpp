/*
 * Opens an SDL window with an OpenGL context, turns SDL events into touches, key presses and wheel
 * travel, and saves the drawn frame as a PNG. Poll() drains the event queue through HandleEvent(),
 * which fills touches_, keys_ and wheel_; PollKeys() and PollWheel() pump nothing themselves and
 * only hand over what has gathered, so they belong after it in a frame. Positions are given in
 * drawable pixels counted from the bottom left, based on the size UpdateSize() last stored.
 */
#include "engine/platform/sdl/window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/app/screen.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace engine {
namespace {

// One kind of context for Open() to try: the profile, the version, and whether to ask for a
// multisampled buffer.
struct ContextKind {
  int profile;
  int major, minor;
  bool multisample;
};

// The number row by its place on the keyboard, letters by what they print.
std::optional<Key> KeyOf(const SDL_Keysym& k) {
  // Scancodes name positions, so the digit row works on layouts where it prints something else
  // unshifted, such as French AZERTY. Keypad digits and Enter give the same keys as the main
  // block.
  switch (k.scancode) {
    case SDL_SCANCODE_1: case SDL_SCANCODE_KP_1: return Key::Num1;
    case SDL_SCANCODE_2: case SDL_SCANCODE_KP_2: return Key::Num2;
    case SDL_SCANCODE_3: case SDL_SCANCODE_KP_3: return Key::Num3;
    case SDL_SCANCODE_4: case SDL_SCANCODE_KP_4: return Key::Num4;
    case SDL_SCANCODE_5: case SDL_SCANCODE_KP_5: return Key::Num5;
    case SDL_SCANCODE_6: case SDL_SCANCODE_KP_6: return Key::Num6;
    case SDL_SCANCODE_7: case SDL_SCANCODE_KP_7: return Key::Num7;
    case SDL_SCANCODE_8: case SDL_SCANCODE_KP_8: return Key::Num8;
    case SDL_SCANCODE_9: case SDL_SCANCODE_KP_9: return Key::Num9;
    case SDL_SCANCODE_0: case SDL_SCANCODE_KP_0: return Key::Num0;
    case SDL_SCANCODE_MINUS: return Key::Minus;
    case SDL_SCANCODE_EQUALS: return Key::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_F11: return Key::F11;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_PAGEUP: return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    default: break;
  }
  // Reached only by keys not matched by position. Symbols follow the layout, so the key that
  // prints z gives Key::Z wherever it sits.
  switch (k.sym) {
    case SDLK_r: return Key::R;
    case SDLK_s: return Key::S;
    case SDLK_u: return Key::U;
    case SDLK_h: return Key::H;
    case SDLK_z: return Key::Z;
    case SDLK_n: return Key::N;
    case SDLK_m: return Key::M;
    default: return std::nullopt;
  }
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowDef& def, std::string& error) {
  // The driver is chosen when video starts; the offscreen one needs no display.
  if (def.offscreen)
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  else
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  // SDL counts these starts; each successful one needs one SDL_QuitSubSystem(), which the
  // destructor makes. On failure here no Window exists yet, so nothing is left to undo.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL video could not start: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string driverName = driver ? driver : "?";
  // Without a display SDL falls back to a driver that shows nothing; a
  // window nobody can see or close is refused unless it was asked for.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // A driver that shows nothing is accepted when the environment names exactly that one:
  // SDL_VIDEODRIVER=dummy with the dummy driver running goes on.
  if (!def.offscreen && (driverName == "offscreen" || driverName == "dummy") && !(asked && driverName == asked)) {
    error = "no display to open a window on (SDL fell back to its '" + driverName +
            "' video driver); run headless or write a screenshot instead";
    return nullptr;  // the destructor stops video again
  }
  // The hint only counts when video starts. If an earlier window already started it on another
  // driver, that driver stays in use, and this refuses it.
  if (def.offscreen && driverName != "offscreen") {
    error = std::string("SDL video already runs on the '") + (driver ? driver : "?") +
            "' driver; an off-screen window needs 'offscreen'";
    return nullptr;  // the destructor stops video again
  }

  std::vector<ContextKind> kinds = {
      {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, true},
      {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false},
      {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true},
      {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, false},
  };
  // Moves the two ES rows to the front and keeps multisampled before plain within each pair.
  if (def.preferGles) std::rotate(kinds.begin(), kinds.begin() + 2, kinds.end());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
  std::string reasons;
  for (const ContextKind& k : kinds) {
    // With no samples wanted only the two plain rows are tried.
    if (k.multisample && def.msaaSamples <= 0) continue;
    // The attributes must be set before the window is created, as they shape its pixel format.
    // That is why each attempt starts from the defaults and makes a window of its own.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, k.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, k.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, k.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, k.multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, k.multisample ? def.msaaSamples : 0);
    w->window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width,
                                  def.height, flags);
    if (!w->window_) {
      reasons += std::string("; window: ") + SDL_GetError();
      continue;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_) break;
    // The reasons pile up over the attempts, so the final error tells why each one failed.
    reasons += std::string("; ") + (k.profile == SDL_GL_CONTEXT_PROFILE_ES ? "GL ES 3.0" : "GL 3.3 core") +
               (k.multisample ? " with multisampling" : "") + ": " + SDL_GetError();
    SDL_DestroyWindow(w->window_);
    // Nulled so that the destructor does not destroy the window a second time when this was the
    // last attempt.
    w->window_ = nullptr;
  }
  if (!w->context_) {
    error = "no OpenGL 3.3 core or OpenGL ES 3.0 context (video driver '" + std::string(driver ? driver : "?") +
            "')" + reasons;
    return nullptr;  // the destructor stops video again
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // An off-screen window asks for no vsync whatever the definition says. A refusal is not fatal.
  if (SDL_GL_SetSwapInterval(def.vsync && !def.offscreen ? 1 : 0) != 0 && def.vsync)
    Log(std::string("vsync is not available: ") + SDL_GetError());
  // The driver may grant a different number of samples than was asked for, so the real count is
  // read back.
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  w->samples_ = samples;
  w->UpdateSize();
  return w;
}

// The context goes before its window and video last. Either pointer may be null when Open() gave
// up halfway.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Asks whichever context is current; a string GL does not provide becomes "?".
std::string Window::glVersion() const {
  auto text = [](GLenum what) {
    const GLubyte* s = glGetString(what);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return text(GL_VERSION) + " | " + text(GL_RENDERER);
}

// The windowed size is left alone in full screen, so it keeps the last size from outside it. A
// drawable without pixels is not passed on, so Screen keeps its last usable size.
void Window::UpdateSize() {
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  if (!fullscreen_) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
  if (width_ > 0 && height_ > 0) Screen::SetSize(width_, height_);
}

Vec2 Window::MousePixels(int x, int y) const {
  // Window points to drawable pixels (they differ on high-density screens),
  // then the row is counted from the bottom; the centre of the pixel is given.
  int pointsW = 0, pointsH = 0;
  // With 800 x 600 points on 1600 x 1200 pixels both scales are 2, and the mouse at (0, 0) gives
  // (1, 1199). A window of zero points falls back to a scale of 1.
  SDL_GetWindowSize(window_, &pointsW, &pointsH);
  float sx = pointsW > 0 ? static_cast<float>(width_) / static_cast<float>(pointsW) : 1.0f;
  float sy = pointsH > 0 ? static_cast<float>(height_) / static_cast<float>(pointsH) : 1.0f;
  return {(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(height_) - (static_cast<float>(y) + 0.5f) * sy};
}

void Window::HandleEvent(const SDL_Event& e) {
  // SDL gives fingers as fractions from the top left: y = 0.25 on a drawable 1000 pixels high is
  // 750 from the bottom.
  auto fingerPixels = [this](float x, float y) {
    return Vec2(x * static_cast<float>(width_), (1.0f - y) * static_cast<float>(height_));
  };
  switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateSize(); break;
        // The release may go to another window once the focus is gone, which would leave a touch
        // held down.
        case SDL_WINDOWEVENT_FOCUS_LOST: touches_.CancelAll(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimized_ = true;
          if (onPause) onPause(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          // SDL also reports a restore when a maximised window returns to its normal size; only
          // one that follows a minimise ends a pause.
          if (minimized_ && onPause) onPause(false);
          minimized_ = false;
          break;
        default: break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      if (onPause) onPause(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (onPause) onPause(false);
      break;
    // Mouse events SDL makes up from touches would count every finger twice.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        touches_.Down(PointerTouches::kMouse, MousePixels(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        touches_.Move(PointerTouches::kMouse, MousePixels(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        touches_.Up(PointerTouches::kMouse, MousePixels(e.button.x, e.button.y));
      break;
    case SDL_KEYDOWN:
      // A held key counts as one press; the system's repeats are dropped.
      if (e.key.repeat) break;
      if (std::optional<Key> key = KeyOf(e.key.keysym)) {
        // F11 is handled here and still queued, so the game sees it as well.
        if (*key == Key::F11) SetFullscreen(!fullscreen_);
        keys_.push_back({*key, (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0});
      }
      break;
    case SDL_MOUSEWHEEL:
      // Undoes the flipped direction some systems report: -0.5 marked as flipped adds 0.5.
      // Fractions of a notch add up until PollWheel() takes them.
      if (e.wheel.which != SDL_TOUCH_MOUSEID)
        wheel_ += (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f) * e.wheel.preciseY;
      break;
    case SDL_FINGERDOWN: touches_.Down(e.tfinger.fingerId, fingerPixels(e.tfinger.x, e.tfinger.y)); break;
    case SDL_FINGERMOTION: touches_.Move(e.tfinger.fingerId, fingerPixels(e.tfinger.x, e.tfinger.y)); break;
    case SDL_FINGERUP: touches_.Up(e.tfinger.fingerId, fingerPixels(e.tfinger.x, e.tfinger.y)); break;
    default: break;
  }
}

void Window::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

// Draining the queue first lets the frame's touches include what arrived up to this call.
void Window::Poll(std::vector<TouchPoint>& out) {
  PumpEvents();
  touches_.EndFrame(Time::unscaledDeltaTime(), out);
}

void Window::PollKeys(std::vector<KeyPress>& out) {
  // The swap puts the caller's old contents into keys_, so the clear discards those and a press is
  // handed out once.
  out.swap(keys_);
  keys_.clear();
}

// Gives the travel gathered since the last call and starts again from zero.
float Window::PollWheel() {
  const float notches = wheel_;
  wheel_ = 0.0f;
  return notches;
}

void Window::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  // The desktop flavour of full screen keeps the desktop's resolution. On failure the flag stays
  // as it was, so the next toggle tries the same change again.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log(std::string("full screen is not available: ") + SDL_GetError());
    return;
  }
  // Set before UpdateSize(), which reads the flag to decide whether to store the windowed size.
  fullscreen_ = on;
  UpdateSize();
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }
void Window::MakeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

// Reads the back buffer, so it has to be called after drawing and before SwapBuffers().
bool Window::SaveScreenshotPng(const std::string& path, std::string& error) const {
  const int w = width_, h = height_;
  if (w <= 0 || h <= 0) {
    error = "the window has no pixels";
    return false;
  }
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  SDL_GL_MakeCurrent(window_, context_);  // this window's frame, whichever context was current
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Rows arrive without padding, which the index arithmetic below relies on.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "reading the frame failed (GL error " + std::to_string(e) + ")";
    return false;
  }
  // GL's rows start at the bottom; a picture's at the top.
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    // Flips the rows: with h = 3, picture row 0 comes from GL row 2. Source rows are w * 4 bytes
    // and target rows w * 3, as alpha is dropped.
    const uint8_t* src = &rgba[static_cast<size_t>(h - 1 - y) * w * 4];
    uint8_t* dst = &rgb[static_cast<size_t>(y) * w * 3];
    for (int x = 0; x < w; ++x) {
      dst[x * 3 + 0] = src[x * 4 + 0];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  // The surface borrows the pixels of `rgb` without copying them, so the vector must live until
  // the surface is freed.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), w, h, 24, w * 3, SDL_PIXELFORMAT_RGB24);
  if (!surface) {
    error = std::string("no surface for the picture: ") + SDL_GetError();
    return false;
  }
  // The result is kept so that the surface is freed on both outcomes.
  int rc = IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (rc != 0) {
    error = "could not write '" + path + "': " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace engine
