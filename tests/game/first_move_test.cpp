/*
 * Solves level 1 with the solver's own move, tapped in through the harness, then checks the saved
 * gems and level number around the press of the next-level button.
 */
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "levels/solver.h"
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

  // One gem is paid per hoop, so this count is also the final gem total of a fresh install.
  int hoops = static_cast<int>(Hoop::pool.size());
  SolveResult plan = Solve(game.board);
  // Stops the test before path[0] is read from a plan that may be empty.
  ASSERT_EQ(plan.moves, 1) << "level 1 is the one-move tutorial";
  int from = plan.path[0].from, to = plan.path[0].to;

  h.TapPost(from);
  EXPECT_EQ(game.activePost(), Post::pool[from].get());
  h.TapPost(to);
  EXPECT_EQ(game.activePost(), nullptr);
  ASSERT_TRUE(h.RunUntil([&] { return game.completed; }, 120));
  EXPECT_EQ(h.attribution().events.size(), 1u);
  // The button appears only with the last gem, so the total checked next is final.
  ASSERT_TRUE(h.RunUntil([&] { return game.button("nextlevel").front()->activeInHierarchy(); }, 60 * 10));
  EXPECT_EQ(h.prefs().GetInt("gemcount", 0), hoops);
  ASSERT_TRUE(h.PressButton("nextlevel"));
  EXPECT_EQ(h.prefs().GetInt("level", 0), 2);
  EXPECT_FALSE(game.completed);
  EXPECT_FALSE(game.image("tutfinger").front()->activeSelf());
}

}  // namespace
}  // namespace hoopsort::testing
