// Instanced draws against each object drawn alone: the real game plays a
// move frame by frame, and every frame is drawn by two renderers alike but
// for instancing; the two pictures must be the same pixel for pixel. Both
// draw the same state of the same frame, so the moving water is the same in
// both and any difference is the renderer's.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/platform/sdl/window.h"
#include "engine/random/random.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/ui_pass.h"
#include "services/preference_keys.h"
#include "services/settings.h"
#include "services/util.h"
#include "tests/support/game_harness.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/shipped_levels.h"

namespace hoopsort::testing {
namespace {

std::vector<uint8_t> ReadFrame(int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

// How the renderer is set up: as on the desktop (multisampled), or as in a
// browser (vertex lighting, edge smoothing, partial redraw).
struct Drawing {
  const char* name;
  int level;  // 0: the level with the most hoops
  int skin;
  bool symbols;
  bool browser;
};

// Draws every frame with each object alone, then instanced, onto the
// window, and keeps count of the pixels where the two differ.
class BothWays : public engine::FrameRenderer {
 public:
  BothWays(int width, int height, bool browser) : width_(width), height_(height) {
    alone_.SetInstancing(false);
    for (auto [renderer, ui] : {std::pair{&alone_, &aloneUi_}, std::pair{&instanced_, &instancedUi_}}) {
      renderer->SetVertexLighting(browser);
      renderer->SetEdgeSmoothing(browser);
      renderer->SetPartialRedraw(browser);
      renderer->AddPass(engine::PassStage::AfterTransparent, ui);
    }
  }
  ~BothWays() override {
    alone_.RemovePass(&aloneUi_);
    instanced_.RemovePass(&instancedUi_);
  }

  void Render(engine::Scene& scene) override {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    alone_.Render(scene);
    const std::vector<uint8_t> alone = ReadFrame(width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    instanced_.Render(scene);
    const std::vector<uint8_t> instanced = ReadFrame(width_, height_);
    ++frames;
    aloneDraws = std::max(aloneDraws, alone_.stats().drawCalls);
    instancedDraws = std::max(instancedDraws, instanced_.stats().drawCalls);
    for (size_t i = 0; i < alone.size(); i += 4) {
      int d = 0;
      for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(alone[i + c]) - int(instanced[i + c])));
      if (d == 0) continue;
      if (differing++ == 0)
        firstDifference = "frame " + std::to_string(frames) + " at (" + std::to_string(i / 4 % width_) + ", " +
                          std::to_string(i / 4 / width_) + ") from the bottom left, off by " + std::to_string(d);
      worst = std::max(worst, d);
    }
  }

  int frames = 0, aloneDraws = 0, instancedDraws = 0, worst = 0;
  int64_t differing = 0;
  std::string firstDifference;

 private:
  int width_, height_;
  engine::GlRenderer alone_, instanced_;
  engine::UiPass aloneUi_, instancedUi_;
};

class InstancedDraws : public ::testing::TestWithParam<Drawing> {};

TEST_P(InstancedDraws, DrawTheSamePictureAsEachObjectAlone) {
  const Drawing drawing = GetParam();
  constexpr int kWidth = 540, kHeight = 960;
  engine::SetLogEcho(false);
  engine::Random::Seed(7);
  engine::WindowDef def;
  def.width = kWidth;
  def.height = kHeight;
  def.offscreen = true;
  def.vsync = false;
  def.resizable = false;
  def.msaaSamples = drawing.browser ? 0 : 4;
  std::string error;
  std::unique_ptr<engine::Window> window = engine::Window::Open(def, error);
  ASSERT_TRUE(window) << engine::testing::kNoGlContext << error;
  window->MakeCurrent();

  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  const int level = drawing.level ? drawing.level : LevelWithMostHoops();
  Util::Set(Keys::level, level);
  Util::Set(Keys::paperIndex, drawing.skin);
  Settings::Set(Setting::Symbols, drawing.symbols);
  h.Frames(30);  // the board stands and the stacks settle
  BothWays drawn(kWidth, kHeight, drawing.browser);
  h.session().app().SetRenderer(&drawn);
  h.Frames(2);
  // A hoop lifted, flown to another post and landed.
  Game& game = h.game();
  int from = -1, to = -1;
  for (int p = 0; p < game.board.PostCount() && from < 0; ++p)
    if (game.board.CanLift(p)) from = p;
  for (int p = 0; p < game.board.PostCount() && to < 0; ++p)
    if (p != from && !game.board.Full(p)) to = p;
  ASSERT_GE(from, 0);
  ASSERT_GE(to, 0);
  h.TapPost(from);
  h.Frames(6);
  h.TapPost(to);
  h.Frames(10);
  h.session().app().SetRenderer(nullptr);
  EXPECT_EQ(game.MovesMade(), 1);

  EXPECT_EQ(drawn.differing, 0) << "over " << drawn.frames << " frames, at most off by " << drawn.worst
                                << "; the first: " << drawn.firstDifference;
  EXPECT_LT(drawn.instancedDraws, drawn.aloneDraws);
  if (drawing.level == 0 && drawing.skin == 0 && !drawing.browser) {
    EXPECT_LE(drawn.instancedDraws, 60) << "level " << level;
  }
  std::printf("%s (level %d): %d frames, at most %d draw calls instanced, %d alone\n", drawing.name, level,
              drawn.frames, drawn.instancedDraws, drawn.aloneDraws);
}

// Skins 2 and 4 are built of parts of their own (a can with rims and a pull
// tab lying on its top; a skull: ball, jaw, teeth, eyes).
INSTANTIATE_TEST_SUITE_P(Game, InstancedDraws,
                         ::testing::Values(Drawing{"FirstLevel", 1, 0, false, false},
                                           Drawing{"MostHoops", 0, 0, true, false},
                                           Drawing{"MostHoopsCan", 0, 2, true, false},
                                           Drawing{"MostHoopsSkull", 0, 4, true, false},
                                           Drawing{"MostHoopsInABrowser", 0, 0, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hoopsort::testing
