// Lighting the water per vertex against per pixel: the real game's frame
// drawn both ways in the same state must look the same.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/platform/sdl/window.h"
#include "engine/random/random.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/ui_pass.h"
#include "services/preference_keys.h"
#include "services/util.h"
#include "tests/support/game_harness.h"
#include "tests/support/offscreen_gl.h"

namespace hoopsort::testing {
namespace {

constexpr int kWidth = 360, kHeight = 640;

std::vector<uint8_t> ReadFrame() {
  std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

// Draws every frame per pixel, then per vertex, and keeps the largest
// difference of a channel and the pixels that differ at all.
class BothWays : public engine::FrameRenderer {
 public:
  BothWays() { renderer_.AddPass(engine::PassStage::AfterTransparent, &ui_); }
  ~BothWays() override { renderer_.RemovePass(&ui_); }

  void Render(engine::Scene& scene) override {
    renderer_.SetVertexLighting(false);
    renderer_.Render(scene);
    perPixelDraws += renderer_.stats().vertexLitDraws;
    const std::vector<uint8_t> perPixel = ReadFrame();
    renderer_.SetVertexLighting(true);
    renderer_.Render(scene);
    perVertexDraws += renderer_.stats().vertexLitDraws;
    const std::vector<uint8_t> perVertex = ReadFrame();
    for (size_t i = 0; i < perPixel.size(); i += 4) {
      int d = 0;
      for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(perPixel[i + c]) - int(perVertex[i + c])));
      if (d > 0) ++differing;
      largest = std::max(largest, d);
    }
    ++frames;
  }

  int frames = 0, largest = 0, perPixelDraws = 0, perVertexDraws = 0;
  int64_t differing = 0;

 private:
  engine::GlRenderer renderer_;
  engine::UiPass ui_;
};

TEST(VertexLighting, TheWaterLooksTheSameLitPerVertex) {
  engine::SetLogEcho(false);
  engine::Random::Seed(5);
  std::string error;
  std::unique_ptr<engine::Window> window = engine::testing::OpenOffscreenWindow(kWidth, kHeight, error);
  ASSERT_TRUE(window) << engine::testing::kNoGlContext << error;

  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  Util::Set(Keys::level, 1);
  h.Frames(20);
  BothWays drawn;
  h.session().app().SetRenderer(&drawn);
  // The waves at a few moments, a second apart.
  for (int i = 0; i < 4; ++i) {
    h.Frames(1);
    h.session().app().SetRenderer(nullptr);
    h.Frames(59);
    h.session().app().SetRenderer(&drawn);
  }
  h.session().app().SetRenderer(nullptr);

  ASSERT_EQ(drawn.frames, 4);
  EXPECT_EQ(drawn.perPixelDraws, 0);
  EXPECT_EQ(drawn.perVertexDraws, drawn.frames) << "the water alone is lit per vertex";
  // Rounding tips a channel by one at scattered pixels; a lighting term
  // that differs moves the whole water.
  EXPECT_LE(drawn.largest, 1) << drawn.differing << " pixels differ";
  EXPECT_LT(drawn.differing, int64_t(drawn.frames) * kWidth * kHeight / 200);
}

}  // namespace
}  // namespace hoopsort::testing
