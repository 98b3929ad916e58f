// Partial redraw against the whole frame: the real game plays frame by
// frame with partial redraw on, and after every frame the same state is
// drawn again whole; the two pictures must be the same pixel for pixel.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/hoop.h"
#include "core/post.h"
#include "engine/log/log.h"
#include "engine/platform/sdl/window.h"
#include "engine/random/random.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/ui_pass.h"
#include "engine/render/mesh_renderer.h"
#include "services/preference_keys.h"
#include "services/util.h"
#include "tests/support/game_harness.h"
#include "tests/support/offscreen_gl.h"

namespace hoopsort::testing {
namespace {

std::vector<uint8_t> ReadFrame(int width, int height, GLuint framebuffer = 0) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

// A software rasteriser sets a triangle up for the area it may draw into,
// so a surface drawn under a small scissor can round a channel the other
// way at a few pixels. Where glass meets the board (it brightens by how
// close the surface behind it is) that can tip the edge smoothing at a
// single pixel further. A stale picture differs at many pixels.
constexpr int kTolerance = 2;
constexpr int kStrayPixels = 4;  // beyond the tolerance, in any one frame

// Draws every frame twice: as partial redraw would, then whole, and keeps
// count of where they differ. With `keptTarget` the partial frames go onto
// a target that keeps its pixels, which gets only what was drawn again;
// the whole ones are drawn by a second renderer onto a framebuffer of
// their own.
class TwiceDrawn : public engine::FrameRenderer {
 public:
  TwiceDrawn(int width, int height, bool smoothing, bool keptTarget)
      : width_(width), height_(height) {
    renderer_.SetEdgeSmoothing(smoothing);
    renderer_.SetPartialRedraw(true);
    renderer_.SetTargetKeepsPixels(keptTarget);
    renderer_.AddPass(engine::PassStage::AfterTransparent, &ui_);
    if (keptTarget) {
      reference_ = std::make_unique<engine::GlRenderer>();
      reference_->SetEdgeSmoothing(smoothing);
      reference_->SetPartialRedraw(true);
      reference_->AddPass(engine::PassStage::AfterTransparent, &referenceUi_);
      glGenRenderbuffers(1, &wholeColour_);
      glBindRenderbuffer(GL_RENDERBUFFER, wholeColour_);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
      glGenFramebuffers(1, &wholeFbo_);
      glBindFramebuffer(GL_FRAMEBUFFER, wholeFbo_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, wholeColour_);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
  }
  ~TwiceDrawn() override {
    renderer_.RemovePass(&ui_);
    if (reference_) reference_->RemovePass(&referenceUi_);
    if (wholeFbo_) glDeleteFramebuffers(1, &wholeFbo_);
    if (wholeColour_) glDeleteRenderbuffers(1, &wholeColour_);
  }

  void Render(engine::Scene& scene) override {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer_.Render(scene);
    const engine::RenderStats& s = renderer_.stats();
    ++frames;
    if (!s.wholeFrame) ++partialFrames;
    if (!s.wholeFrame) partialPixels += s.redrawPixels;
    const std::vector<uint8_t> partial = ReadFrame(width_, height_);
    engine::GlRenderer& whole = reference_ ? *reference_ : renderer_;
    whole.ForceFullRedraw();
    glBindFramebuffer(GL_FRAMEBUFFER, wholeFbo_);
    whole.Render(scene);
    const std::vector<uint8_t> wholePixels = ReadFrame(width_, height_, wholeFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    int differing = 0;
    for (size_t i = 0; i < wholePixels.size(); i += 4) {
      int d = 0;
      for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(partial[i + c]) - int(wholePixels[i + c])));
      if (d > 0 && d <= kTolerance) ++offByOne;
      if (d <= kTolerance) continue;
      if (++differing == 1) {
        const size_t pixel = i / 4;
        firstDifference = "frame " + std::to_string(frames) + " at (" + std::to_string(pixel % width_) + ", " +
                          std::to_string(pixel / width_) + ") from the bottom left, off by " + std::to_string(d);
      }
    }
    if (differing > 0) ++framesDiffering;
    if (differing > worstFrame) {
      worstFrame = differing;
      worstDifference = firstDifference;
    }
    firstDifference.clear();
    differingPixels += differing;
  }

  engine::GlRenderer& renderer() { return renderer_; }

  int frames = 0, partialFrames = 0, framesDiffering = 0, worstFrame = 0;
  int64_t differingPixels = 0, partialPixels = 0, offByOne = 0;
  std::string firstDifference, worstDifference;

 private:
  int width_, height_;
  GLuint wholeFbo_ = 0, wholeColour_ = 0;
  engine::GlRenderer renderer_;
  engine::UiPass ui_;
  std::unique_ptr<engine::GlRenderer> reference_;
  engine::UiPass referenceUi_;
};

struct Frames {
  const char* name;
  int width, height;
  bool smoothing;
  bool keptTarget;
};

class PartialRedraw : public ::testing::TestWithParam<Frames> {};

TEST_P(PartialRedraw, EveryFrameOfPlayMatchesTheWholeFrame) {
  const Frames setup = GetParam();
  engine::SetLogEcho(false);
  engine::Random::Seed(11);
  std::string error;
  std::unique_ptr<engine::Window> window = engine::testing::OpenOffscreenWindow(setup.width, setup.height, error);
  ASSERT_TRUE(window) << engine::testing::kNoGlContext << error;

  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  Util::Set(Keys::level, 12);  // a board of several moves: a move does not end it
  {
    TwiceDrawn drawn(setup.width, setup.height, setup.smoothing, setup.keptTarget);
    h.session().app().SetRenderer(&drawn);
    h.Frames(30);  // the board stands, the water moves
    const int settledFrames = drawn.frames;

    // The hint button: its press, then the tutorial's hand over the hoop.
    ASSERT_TRUE(h.PressButton("hint"));
    Game& game = h.game();
    ASSERT_TRUE(h.RunUntil([&] { return game.shownHint.has_value(); }, 120));
    const BoardMove move = *game.shownHint;
    h.Frames(20);
    // The hoop lifted, flown across and dropped; the moves text changes.
    h.TapPost(move.from);
    h.Frames(25);
    h.TapPost(move.to);
    h.Frames(60);
    EXPECT_EQ(game.MovesMade(), 1);
    // Taken back through the undo button.
    ASSERT_TRUE(h.PressButton("undo"));
    h.Frames(60);
    // A resting hoop of a post the moves left alone takes another colour,
    // as a new skin would give it.
    Post* still = nullptr;
    for (size_t i = 0; i < Post::pool.size(); ++i)
      if (static_cast<int>(i) != move.from && static_cast<int>(i) != move.to && !Post::pool[i]->hoops.empty())
        still = Post::pool[i].get();
    ASSERT_NE(still, nullptr);
    engine::MeshRenderer* ring = nullptr;
    for (engine::MeshRenderer* r : still->hoops.front()->go->GetComponentsInChildren<engine::MeshRenderer>())
      if (r->enabled && !ring) ring = r;
    ASSERT_NE(ring, nullptr);
    ring->material()->color = engine::Color(0.9f, 0.5f, 0.1f, 1.0f);
    h.Frames(3);
    h.session().app().SetRenderer(nullptr);

    EXPECT_LE(drawn.worstFrame, kStrayPixels)
        << drawn.differingPixels << " pixels differ over " << drawn.framesDiffering
        << " frames; the worst frame has " << drawn.worstFrame << ", the first of them " << drawn.worstDifference;
    // Rounding shows at a handful of pixels a frame, not along whole edges.
    EXPECT_LT(drawn.offByOne, int64_t(drawn.frames) * setup.width * setup.height / 2000);
    // Most frames of play were drawn in part, and in a small part.
    const int played = drawn.frames - settledFrames;
    EXPECT_GT(drawn.partialFrames, played / 2) << "of " << played;
    ASSERT_GT(drawn.partialFrames, 0);
    const double share = static_cast<double>(drawn.partialPixels) / drawn.partialFrames /
                         (static_cast<double>(setup.width) * setup.height);
    EXPECT_LT(share, 0.4);
    std::printf("%s: %d frames, %d in part (%.0f%% of the screen on average), %lld pixels off by rounding\n",
                setup.name, drawn.frames, drawn.partialFrames, share * 100.0, static_cast<long long>(drawn.offByOne));
  }
}

INSTANTIATE_TEST_SUITE_P(Game, PartialRedraw,
                         ::testing::Values(Frames{"Smoothed", 360, 640, true, false}, Frames{"Sharp", 360, 640, false, false},
                                           Frames{"SmoothedOntoKeptTarget", 360, 640, true, true},
                                           Frames{"SharpOntoKeptTarget", 360, 640, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hoopsort::testing
