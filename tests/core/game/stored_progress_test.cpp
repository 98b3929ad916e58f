// Progress read from a store that holds values the game never writes: the
// game starts from the nearest sound progress, and counting on from the top
// of the range stops there.
#include <climits>

#include "tests/core/game/play_helpers.h"

namespace hoopsort::testing {
namespace {

TEST(StoredProgress, ALevelBelowOneAndNegativeGemsStartTheFirstLevelWithNoGems) {
  Started s(-3, -5000);
  s.Begin();
  Game& game = s.game();
  EXPECT_EQ(Shown(game, "level#"), "level 1");
  EXPECT_TRUE(TextActive(game, "tuttext")) << "level 1 shows its tutorial";
  EXPECT_EQ(Shown(game, "gemcount"), "0");
  EXPECT_EQ(s.h->prefs().GetInt("level", 0), 1);
  EXPECT_EQ(s.h->prefs().GetInt("gemcount", -1), 0);
  EXPECT_FALSE(Post::pool.empty());
}

TEST(StoredProgress, LevelAndGemsStopAtTheTopOfTheirRange) {
  Started s(INT_MAX, INT_MAX - 2);
  s.Begin();
  GameHarness& h = *s.h;
  Game& game = s.game();
  ASSERT_FALSE(Post::pool.empty()) << "a level past the last file plays some level";
  ASSERT_GT(Hoop::pool.size(), 2u);
  PlaySolution(h);
  ASSERT_TRUE(h.RunUntil([&] { return game.button("nextlevel").front()->activeInHierarchy(); }, 60 * 5));
  EXPECT_EQ(Util::Get(Keys::gemcount), INT_MAX);
  EXPECT_EQ(Shown(game, "gemcount"), "2,147,483,647");  // grouped the English way

  ASSERT_TRUE(h.PressButton("nextlevel"));
  h.Frames(2);
  EXPECT_EQ(Util::Get(Keys::level), INT_MAX);
  EXPECT_EQ(Shown(game, "level#"), "level " + std::to_string(INT_MAX));
  EXPECT_FALSE(game.completed);
  EXPECT_FALSE(Post::pool.empty());
}

}  // namespace
}  // namespace hoopsort::testing
