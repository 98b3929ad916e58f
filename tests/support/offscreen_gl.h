#pragma once
// Off-screen drawing for the tests that look at pixels: one hidden window
// whose GL context serves a whole test suite, and reading back what a frame
// drew. Header-only, so that only the test programs that draw (their folder
// holds a needs_gl marker) link OpenGL.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/app/screen.h"
#include "engine/math/math.h"
#include "engine/platform/sdl/window.h"

namespace engine::testing {

inline constexpr const char* kNoGlContext =
    "could not create an off-screen OpenGL context; scripts/setup installs what it needs "
    "(libegl1, libegl-mesa0, libgl1-mesa-dri): ";

struct Rgb {
  int r, g, b;
};

// A pixel of what the last frame drew into the window, counted from the
// bottom left.
inline Rgb ReadPixel(int x, int y) {
  uint8_t p[4] = {0, 0, 0, 0};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

inline Rgb ReadPixel(Vec2 at) { return ReadPixel(static_cast<int>(at.x), static_cast<int>(at.y)); }

inline void ExpectNear(Rgb got, Rgb want, int tolerance, const char* where) {
  EXPECT_NEAR(got.r, want.r, tolerance) << where;
  EXPECT_NEAR(got.g, want.g, tolerance) << where;
  EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

// A hidden window of its own, single-sampled, for a test that draws at a
// size of its own: its context current and the screen at its size; null,
// with `error` set, when no context opens.
inline std::unique_ptr<Window> OpenOffscreenWindow(int width, int height, std::string& error) {
  WindowDef def;
  def.width = width;
  def.height = height;
  def.offscreen = true;
  def.vsync = false;
  def.resizable = false;
  def.msaaSamples = 0;
  std::unique_ptr<Window> window = Window::Open(def, error);
  if (!window) return nullptr;
  window->MakeCurrent();
  Screen::SetSize(width, height);
  return window;
}

// A suite whose tests draw into one off-screen window, kSize pixels square,
// opened once for the whole suite. Each test finds its context current and
// the screen at the window's size. A suite's own SetUp starts with
//   OffscreenGlTest::SetUp();
//   if (HasFatalFailure()) return;
template <int kSize, int kMsaaSamples = 0>
class OffscreenGlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WindowDef def;
    def.width = def.height = kSize;
    def.offscreen = true;
    def.vsync = false;
    def.msaaSamples = kMsaaSamples;
    window_ = Window::Open(def, *error_).release();
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }
  void SetUp() override {
    if (!window_) FAIL() << kNoGlContext << *error_;
    window_->MakeCurrent();
    Screen::SetSize(kSize, kSize);
  }

 private:
  static inline Window* window_ = nullptr;
  static inline std::string* error_ = new std::string;
};

}  // namespace engine::testing
