/*
 * Feeds hand-made SDL events to an off-screen window and checks the touches, key presses, wheel
 * turns and state changes that come out, then runs whole frame loops through GlApp. Pushed events
 * wait in SDL's queue until Poll or PumpEvents takes them; PollKeys and PollWheel then hand over
 * what has gathered. Tests of input therefore drain whatever was queued at start before pushing
 * their own. The GlApp tests watch frame times, quitting, adaptive quality and software drawing
 * through small behaviours and the renderer's state.
 */
#include "engine/platform/sdl/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/app/screen.h"
#include "engine/platform/sdl/gl_app.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"

namespace engine {
namespace {

// Returns null after recording a failure when no context can be made, since EXPECT lets the
// function go on. Callers must therefore assert on the result before using it.
std::unique_ptr<Window> OpenOffscreen(int w, int h) {
  WindowDef def;
  def.width = w;
  def.height = h;
  def.offscreen = true;
  def.vsync = false;
  std::string error;
  auto window = Window::Open(def, error);
  EXPECT_TRUE(window) << "could not create an off-screen OpenGL context: " << error;
  return window;
}

// SDL_Event is a union, so only the member that matches the type may be filled: motion for moves,
// button for presses and releases. Coordinates are window pixels from the top left, as SDL reports
// them.
void PushMouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

// Finger positions are fractions of the window, 0 to 1 from the top left, not pixels.
void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  SDL_PushEvent(&e);
}

TEST(Window, MouseAndFingersBecomeTouchesInPixelsFromTheBottomLeft) {
  auto window = OpenOffscreen(100, 200);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->width(), 100);
  EXPECT_EQ(Screen::height(), 200);
  std::vector<TouchPoint> touches;
  window->Poll(touches);  // whatever SDL queued at start

  PushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  PushMouse(SDL_MOUSEBUTTONDOWN, 50, 50, 0, SDL_BUTTON_RIGHT);   // other buttons are no touch
  PushMouse(SDL_MOUSEBUTTONDOWN, 70, 70, SDL_TOUCH_MOUSEID);      // made up from a finger
  window->Poll(touches);
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].fingerId, 0);
  EXPECT_EQ(touches[0].phase, TouchPhase::Began);
  // The touch sits at the pixel's centre, with y turned over: x is 10 + 0.5, and y is 200 - 20.5 =
  // 179.5.
  EXPECT_EQ(touches[0].position, Vec2(10.5f, 200 - 20.5f));

  // With no new event, a button still held is reported again, now as Stationary.
  window->Poll(touches);
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Stationary);

  PushMouse(SDL_MOUSEMOTION, 30, 40);
  PushFinger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
  window->Poll(touches);
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(touches[0].position, Vec2(30.5f, 200 - 40.5f));
  // SDL's finger id 77 comes out as 1, as 0 belongs to the mouse. The fractions scale by the
  // window: 0.5 * 100 = 50, and 200 - 0.25 * 200 = 150.
  EXPECT_EQ(touches[1].fingerId, 1);
  EXPECT_EQ(touches[1].phase, TouchPhase::Began);
  EXPECT_EQ(touches[1].position, Vec2(50, 150));

  PushMouse(SDL_MOUSEBUTTONUP, 30, 40);
  PushFinger(SDL_FINGERUP, 77, 0.5f, 0.25f);
  window->Poll(touches);
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
  EXPECT_EQ(touches[1].phase, TouchPhase::Ended);
  // An ended touch is reported by one poll and gone at the next.
  window->Poll(touches);
  EXPECT_TRUE(touches.empty());
}

// The scancode names the key's place on the keyboard and sym the character its layout prints
// there; the two are given apart so that tests can imitate other layouts.
void PushKey(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  SDL_PushEvent(&e);
}

// The number row by place (a layout that prints '&' on the first key still
// gives Num1), letters by what they print, Control as a flag; a held key's
// repeats and keys the game does not use are dropped.
TEST(Window, KeyPressesByPlaceAndByLetter) {
  auto window = OpenOffscreen(64, 64);
  ASSERT_TRUE(window);
  std::vector<TouchPoint> touches;
  std::vector<KeyPress> keys;
  // Poll takes the events off SDL's queue and PollKeys empties the key list, so that only the
  // presses below are compared.
  window->Poll(touches);
  window->PollKeys(keys);

  PushKey(SDL_SCANCODE_1, SDLK_AMPERSAND);
  PushKey(SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_NONE, /*repeat=*/true);
  PushKey(SDL_SCANCODE_EQUALS, SDLK_EQUALS);
  PushKey(SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET);
  PushKey(SDL_SCANCODE_Y, SDLK_z, KMOD_LCTRL);  // a layout with Z where Y is
  PushKey(SDL_SCANCODE_R, SDLK_r);
  PushKey(SDL_SCANCODE_Q, SDLK_q);
  PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  PushKey(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER);
  PushKey(SDL_SCANCODE_LEFT, SDLK_LEFT);
  window->Poll(touches);
  window->PollKeys(keys);
  // Ten presses go in and seven come out, in order. The repeat, Q and the left arrow are dropped,
  // and the keypad's Enter arrives as the plain Enter key.
  const std::vector<std::pair<Key, bool>> want = {{Key::Num1, false},   {Key::Equals, false},
                                                  {Key::RightBracket, false}, {Key::Z, true},
                                                  {Key::R, false},      {Key::Escape, false},
                                                  {Key::Enter, false}};
  std::vector<std::pair<Key, bool>> got;
  for (const KeyPress& k : keys) got.emplace_back(k.key, k.ctrl);
  EXPECT_EQ(got, want);

  // PollKeys hands presses over once; a second call without new events leaves the vector empty.
  window->PollKeys(keys);
  EXPECT_TRUE(keys.empty());
}

// The wheel's turns add up between polls, the way a frame sees them; a
// wheel set to scroll the other way (natural scrolling) turns the sign back.
TEST(Window, WheelTurnsAddUpUntilPolled) {
  auto window = OpenOffscreen(64, 64);
  ASSERT_TRUE(window);
  auto push = [](float y, Uint32 direction) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // The whole-number field cuts 0.5 down to 0, so the expected sum can only come from preciseY.
    e.wheel.y = static_cast<Sint32>(y);
    e.wheel.preciseY = y;
    e.wheel.direction = direction;
    SDL_PushEvent(&e);
  };
  window->PumpEvents();
  // Throws away any turns gathered so far, so that the sum below starts at zero.
  window->PollWheel();
  push(1.0f, SDL_MOUSEWHEEL_NORMAL);
  push(0.5f, SDL_MOUSEWHEEL_NORMAL);
  push(2.0f, SDL_MOUSEWHEEL_FLIPPED);
  window->PumpEvents();
  // 1 + 0.5 - 2 = -0.5, the flipped turn counting negative. Reading the sum also resets it, as the
  // next line checks.
  EXPECT_FLOAT_EQ(window->PollWheel(), -0.5f);
  EXPECT_FLOAT_EQ(window->PollWheel(), 0.0f);
}

TEST(Window, F11SwitchesFullScreenBothWays) {
  auto window = OpenOffscreen(64, 64);
  ASSERT_TRUE(window);
  std::vector<KeyPress> keys;
  PushKey(SDL_SCANCODE_F11, SDLK_F11);
  window->PumpEvents();
  window->PollKeys(keys);
  // The window switches by itself while pumping, and still passes the press on to the game.
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].key, Key::F11);
  EXPECT_TRUE(window->fullscreen());
  PushKey(SDL_SCANCODE_F11, SDLK_F11);
  window->PumpEvents();
  EXPECT_FALSE(window->fullscreen());
}

TEST(Window, QuitAndMinimiseReachTheMainLoop) {
  auto window = OpenOffscreen(64, 64);
  ASSERT_TRUE(window);
  std::vector<bool> pauses;
  // The callback records each change in order, so a doubled or missing pause would show in the
  // list.
  window->onPause = [&](bool paused) { pauses.push_back(paused); };
  std::vector<TouchPoint> touches;
  window->Poll(touches);
  EXPECT_FALSE(window->quitRequested());

  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  SDL_PushEvent(&e);
  window->PumpEvents();
  EXPECT_TRUE(window->minimized());
  e.window.event = SDL_WINDOWEVENT_RESTORED;
  SDL_PushEvent(&e);
  // Clears the window event's fields out of the union before the event is reused as a quit.
  e = SDL_Event{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  window->PumpEvents();
  EXPECT_FALSE(window->minimized());
  // Minimising and restoring arrive in separate pumps, and each calls back once: true, then false.
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_TRUE(window->quitRequested());
}

TEST(Window, ResizingSetsTheScreenSize) {
  auto window = OpenOffscreen(64, 64);
  ASSERT_TRUE(window);
  // The SDL handle is reached through the current GL context, so the window under test must be the
  // one that is current.
  SDL_Window* sdl = SDL_GL_GetCurrentWindow();
  ASSERT_NE(sdl, nullptr);
  SDL_SetWindowSize(sdl, 120, 90);
  window->PumpEvents();
  EXPECT_EQ(window->width(), 120);
  EXPECT_EQ(Screen::width(), 120);
  EXPECT_EQ(Screen::height(), 90);
}

// Keeps one unscaled frame time per Update, so the length of deltas is also the number of frames
// run.
struct FrameCounter : BehaviourOf<FrameCounter> {
  std::vector<float> deltas;
  bool quit = false;
  void Update() override { deltas.push_back(Time::unscaledDeltaTime()); }
  void OnApplicationQuit() override { quit = true; }
};

TEST(GlApp, RunsFramesWithTheRealFrameTimeUntilQuit) {
  WindowDef def;
  def.width = def.height = 32;
  def.offscreen = true;
  std::string error;
  auto gl = GlApp::Open(def, error);
  ASSERT_TRUE(gl) << "could not create an off-screen OpenGL context: " << error;
  Scene scene;
  Application app(scene);
  auto* counter = scene.CreateObject("counter")->AddComponent<FrameCounter>();
  // The second argument caps the frames, so the loop ends without a quit event; the application's
  // quit callback still runs.
  gl->Run(app, 4);
  ASSERT_EQ(counter->deltas.size(), 4u);
  for (float dt : counter->deltas) {
    EXPECT_GT(dt, 0.0f);
    // Frame times stay positive and at most a tenth of a second, even for the first frame.
    EXPECT_LE(dt, 0.1f);
  }
  EXPECT_TRUE(counter->quit);

  // A quit request ends the loop after the frame that saw it.
  Scene second;
  Application app2(second);
  auto* c2 = second.CreateObject("counter")->AddComponent<FrameCounter>();
  SDL_Event e{};
  e.type = SDL_QUIT;
  // The quit is already queued when Run starts, so the first frame sees it, finishes, and the
  // remaining 99 are not run.
  SDL_PushEvent(&e);
  gl->Run(app2, 100);
  EXPECT_EQ(c2->deltas.size(), 1u);
}

// Frames of 40 ms (a game too slow for its window): the loop steps the
// renderer's quality down, multisampling first, without touching the game's
// time; held at best quality it lowers nothing.
struct SlowFrames : BehaviourOf<SlowFrames> {
  std::vector<float> deltas;
  void Update() override {
    // Stored before the delay, so the 40 ms spent in one frame show up in the next frame's entry.
    deltas.push_back(Time::deltaTime());
    SDL_Delay(40);
  }
};

TEST(GlApp, SlowFramesLowerTheRenderersQualityUnlessBestIsHeld) {
  for (bool best : {false, true}) {
    SCOPED_TRACE(best ? "best quality held" : "adapting");
    WindowDef def;
    def.width = def.height = 32;
    def.offscreen = true;
    std::string error;
    auto gl = GlApp::Open(def, error);
    ASSERT_TRUE(gl) << "could not create an off-screen OpenGL context: " << error;
    // Set before Run, which consults it while adapting; the flag is captured by value for this
    // pass of the loop.
    gl->bestQuality = [best] { return best; };
    Scene scene;
    Application app(scene);
    auto* slow = scene.CreateObject("slow")->AddComponent<SlowFrames>();
    gl->Run(app, 50);  // two seconds
    if (best) {
      EXPECT_EQ(gl->quality().step(), 0);
      EXPECT_TRUE(gl->renderer().antiAliasing());
    } else {
      EXPECT_GE(gl->quality().step(), 1);
      EXPECT_FALSE(gl->renderer().antiAliasing()) << "the step reached the renderer";
      // The scale the quality steps chose must be the one the renderer is using, not just a number
      // kept beside it.
      EXPECT_FLOAT_EQ(gl->renderer().renderScale(), gl->quality().settings().renderScale);
    }
    // Starts at 1 because the first entry was taken before any delay had run. The bound is a
    // little under 40 ms to allow for timer rounding.
    for (size_t i = 1; i < slow->deltas.size(); ++i) EXPECT_GE(slow->deltas[i], 0.039f) << "the game's time is real time";
  }
}

// Under a software rasteriser a window asked to draw for one goes without
// multisampling and draws as the browser does; one not asked keeps what it
// had. On a hardware GL both draw alike.
TEST(GlApp, ASoftwareRasteriserDrawsSmoothedEdgesAndOnlyWhatChanged) {
  // Filled by the pass that does not ask for software drawing, which must come first: the second
  // pass compares its sample count with it on a hardware GL.
  int plainSamples = -1;
  for (bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "software drawing asked for" : "not asked for");
    WindowDef def;
    def.width = def.height = 32;
    def.offscreen = true;
    def.softwareDrawing = asked;
    std::string error;
    auto gl = GlApp::Open(def, error);
    ASSERT_TRUE(gl) << "could not create an off-screen OpenGL context: " << error;
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // The driver's own name tells a software rasteriser; these two are Mesa's.
    const bool software = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
    const bool changed = asked && software;
    if (!asked) plainSamples = gl->window().samples();
    // Zero samples are expected only when software drawing was both asked for and found. Otherwise
    // the count must equal the one from the plain window.
    EXPECT_EQ(gl->window().samples(), changed ? 0 : plainSamples) << renderer;
    EXPECT_EQ(gl->renderer().edgeSmoothing(), changed);
    EXPECT_EQ(gl->renderer().partialRedraw(), changed);
  }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// This machine has no display: a visible window is refused with the reason,
// unless the video driver was chosen on purpose.
TEST(Window, NoDisplayMeansNoVisibleWindow) {
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "a display is attached";
  const char* before = std::getenv("SDL_VIDEODRIVER");
  // Copied at once, because the pointer from getenv may no longer hold after the environment is
  // changed below.
  std::string saved = before ? before : "";
  unsetenv("SDL_VIDEODRIVER");
  WindowDef def;
  def.width = def.height = 32;
  std::string error;
  EXPECT_FALSE(Window::Open(def, error));
  EXPECT_NE(error.find("no display"), std::string::npos) << error;

  // Naming a driver outright lifts the refusal, although the definition still asks for a visible
  // window.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  EXPECT_TRUE(Window::Open(def, error)) << error;
  // Puts the variable back as it was, set or unset, as the environment is shared by later tests in
  // the process.
  if (before)
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace engine
