// The hint on the largest board as the player sees it: the tutorial's hand
// on the hoop to lift, then over the post to drop it on.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/game.h"
#include "core/post.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "motion/scene_object_extension.h"
#include "services/preference_keys.h"
#include "services/util.h"
#include "tests/support/shipped_levels.h"
#include "tests/ui/render/game_picture.h"

namespace hoopsort::testing {
namespace {

// Pixels of the hand's pale skin in the box the hand covers when its
// fingertip is at `tip` (screen pixels from the bottom left): the hand hangs
// below its fingertip.
int HandPixels(const Picture& p, engine::Vec2 tip) {
  int skin = 0;
  for (int x = static_cast<int>(tip.x) - 25; x <= static_cast<int>(tip.x) + 35; ++x)
    for (int y = static_cast<int>(tip.y) - 100; y <= static_cast<int>(tip.y) - 5; ++y) {
      if (!p.Inside(x, y)) continue;
      const Picture::Rgb c = p.At(x, y);
      if (c.r > 230 && c.g > 220 && c.b > 200 && c.r - c.b < 45) ++skin;
    }
  return skin;
}

TEST(HintHand, OnTheLargestBoardItPointsAtTheHoopAndThenAtThePost) {
  engine::SetLogEcho(false);
  engine::Random::Seed(5);
  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  Util::Set(Keys::level, LevelWithMostHoops());
  h.Frames(40);  // the board stands and the stacks settle
  Game& game = h.game();
  game.Hint();
  ASSERT_TRUE(h.RunUntil([&] { return game.shownHint.has_value(); }, 120));
  // From the level's start the hint is proven: a move of a line of par moves.
  ASSERT_NE(game.Analysis(), nullptr);
  EXPECT_TRUE(game.Analysis()->optimal);
  EXPECT_EQ(game.Analysis()->moves, game.par);
  const engine::Camera& cam = *game.camera;
  const BoardMove hint = *game.shownHint;
  // The hand points from under the foot of each post, hanging below it.
  const engine::Vec2 hoop(cam.WorldToScreenPoint(SceneObjectExtension::Bottom(Post::pool[hint.from]->go.Get())));
  const engine::Vec2 post(cam.WorldToScreenPoint(SceneObjectExtension::Bottom(Post::pool[hint.to]->go.Get())));
  ASSERT_GT(glm::distance(hoop, post), 70.0f) << "the hint's two ends lie apart on screen";

  Picture lift, drop;
  std::string error;
  ASSERT_TRUE(DrawGame(h, 540, 960, "hints-lift.png", lift, error, 2)) << error;
  h.Frames(85);  // past the glide, resting on the post
  ASSERT_TRUE(DrawGame(h, 540, 960, "hints-drop.png", drop, error, 2)) << error;

  // Resting on the post to drop on, the hand hides none of its hoops.
  engine::Vec3 corners[4];
  game.image("tutfinger").front()->GetComponent<engine::Graphic>()->WorldCorners(corners);
  engine::Vec2 lo(1e9f), hi(-1e9f);
  for (const engine::Vec3& c : corners) {
    lo = glm::min(lo, engine::Vec2(cam.WorldToScreenPoint(c)));
    hi = glm::max(hi, engine::Vec2(cam.WorldToScreenPoint(c)));
  }
  ASSERT_TRUE(game.HintHandTip());
  hi.y = cam.WorldToScreenPoint(*game.HintHandTip()).y;  // nothing of the picture shows above its fingertip
  for (const Hoop* hoop : Post::pool[hint.to]->hoops) {
    const engine::Bounds b = SceneObjectExtension::Bounds(hoop->go.Get());
    const engine::Vec2 top(cam.WorldToScreenPoint(b.center + engine::Vec3(0, b.extents.y, 0)));
    const engine::Vec2 bottom(cam.WorldToScreenPoint(b.center - engine::Vec3(0, b.extents.y, 0)));
    const bool covered = bottom.y < hi.y && top.y > lo.y && top.x > lo.x && top.x < hi.x;
    EXPECT_FALSE(covered) << "the hand over a hoop of the post to drop on";
  }

  // Where the hand is in one picture it is not in the other.
  EXPECT_GT(HandPixels(lift, hoop), HandPixels(drop, hoop) + 300) << lift.path;
  EXPECT_GT(HandPixels(drop, post), HandPixels(lift, post) + 300) << drop.path;
  std::printf("hint hand: %s, %s\n", lift.path.c_str(), drop.path.c_str());
}

}  // namespace
}  // namespace hoopsort::testing
