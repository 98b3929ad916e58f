#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "puzzle/solver.h"
#include "motion/scene_object_extension.h"
#include "tests/support/game_harness.h"

namespace hoopsort::testing {
namespace {

// The whole first level through real touches: lift, drop, land, the ending
// and the next level.
TEST(FirstLevel, OneMoveSolvesItAndTheNextLevelButtonAdvances) {
  engine::SetLogEcho(false);
  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  h.Frames(2);
  ASSERT_FALSE(Post::pool.empty());
  Game& game = h.game();
  EXPECT_TRUE(game.page("game")->activeSelf());
  EXPECT_TRUE(game.image("tutfinger").front()->activeSelf());

  int hoops = static_cast<int>(Hoop::pool.size());
  SolveResult plan = Solve(game.board);
  ASSERT_EQ(plan.moves, 1) << "level 1 is the one-move tutorial";
  int from = plan.path[0].from, to = plan.path[0].to;

  h.TapPost(from);
  EXPECT_EQ(game.activePost(), Post::pool[from].get());
  h.TapPost(to);
  EXPECT_EQ(game.activePost(), nullptr);
  ASSERT_TRUE(h.RunUntil([&] { return game.completed; }, 120));
  EXPECT_EQ(h.attribution().events.size(), 1u);
  ASSERT_TRUE(h.RunUntil([&] { return game.button("nextlevel").front()->activeInHierarchy(); }, 60 * 10));
  EXPECT_EQ(h.prefs().GetInt("gemcount", 0), hoops);
  ASSERT_TRUE(h.PressButton("nextlevel"));
  EXPECT_EQ(h.prefs().GetInt("level", 0), 2);
  EXPECT_FALSE(game.completed);
  EXPECT_FALSE(game.image("tutfinger").front()->activeSelf());
}

// The tutorial's hand on the first level points from under the post to lift
// from, and once its hoop is held, moves on to under the post it goes to,
// never over the held hoop.
TEST(FirstLevel, TheTutorialsHandMovesFromThePostToLiftToThePostToDropOn) {
  engine::SetLogEcho(false);
  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  h.Frames(30);
  Game& game = h.game();
  engine::SceneObject* hand = game.image("tutfinger").front();
  ASSERT_TRUE(hand->activeInHierarchy());
  const SolveResult plan = Solve(game.board);
  ASSERT_EQ(plan.moves, 1);
  const int from = plan.path[0].from, to = plan.path[0].to;
  const engine::Camera& cam = *engine::Camera::main();
  // The hand's box on screen, from its fingertip down.
  auto handBox = [&](engine::Vec2& lo, engine::Vec2& hi) {
    engine::Vec3 corners[4];
    hand->GetComponent<engine::Graphic>()->WorldCorners(corners);
    lo = engine::Vec2(1e9f), hi = engine::Vec2(-1e9f);
    for (const engine::Vec3& c : corners) {
      lo = glm::min(lo, engine::Vec2(cam.WorldToScreenPoint(c)));
      hi = glm::max(hi, engine::Vec2(cam.WorldToScreenPoint(c)));
    }
  };
  auto under = [&](int post) {
    engine::Vec2 lo, hi;
    handBox(lo, hi);
    const engine::Vec2 foot(cam.WorldToScreenPoint(SceneObjectExtension::Bottom(Post::pool[post]->go.Get())));
    return foot.x > lo.x && foot.x < hi.x && hi.y > foot.y - 20.0f && hi.y < foot.y + 20.0f;
  };
  EXPECT_TRUE(under(from)) << "under the post to lift from";
  EXPECT_FALSE(under(to));

  h.TapPost(from);
  h.Frames(30);
  ASSERT_NE(game.heldHoop(), nullptr);
  EXPECT_TRUE(under(to)) << "moved on to under the post to drop on";
  engine::Vec2 lo, hi;
  handBox(lo, hi);
  const engine::Vec2 held(cam.WorldToScreenPoint(game.heldHoop()->go->position()));
  EXPECT_FALSE(held.x > lo.x && held.x < hi.x && held.y > lo.y && held.y < hi.y) << "the hand over the held hoop";
}

}  // namespace
}  // namespace hoopsort::testing
