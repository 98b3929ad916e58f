// When progress cannot be saved the game says so once on screen, for a few
// seconds, and plays on.
#include "engine/prefs/memory_preferences.h"
#include "engine/prefs/sqlite_preferences.h"
#include "tests/engine/prefs/temp_folder.h"
#include "tests/support/failing_disk.h"
#include "tests/core/game/play_helpers.h"

namespace hoopsort::testing {
namespace {

// A store that keeps its values but cannot save them.
class UnsavedPreferences : public engine::MemoryPreferences {
 public:
  std::string WhyNotSaved() const override { return "the file is read-only"; }
};

TEST(SaveNotice, IsShownOnceAtTheStartWhenProgressCannotBeSaved) {
  Started s(4, 50);
  UnsavedPreferences unsaved;
  unsaved.SetInt("level", 4);
  unsaved.SetInt("gemcount", 50);
  engine::Preferences::SetCurrent(&unsaved);
  s.Begin(2);
  Game& game = s.game();
  EXPECT_TRUE(TextActive(game, "savenotice"));
  EXPECT_EQ(Shown(game, "savenotice"), "progress cannot be saved: the file is read-only");
  EXPECT_EQ(Shown(game, "level#"), "level 4");  // the stored progress is played
  s.h->Frames(60 * 9);
  EXPECT_FALSE(TextActive(game, "savenotice"));
  game.StartLevel();  // a new level does not bring it back
  s.h->Frames(2);
  EXPECT_FALSE(TextActive(game, "savenotice"));
  engine::Preferences::SetCurrent(&s.h->prefs());
}

// The disk fills during play: the level's reward is credited in memory, the
// next level starts, the player is told why once the game page is back, and
// the file keeps what it held.
TEST(SaveNotice, IsShownOnceWhenTheDiskFillsDuringPlay) {
  FailingDisk disk;
  TempFolder folder;
  const auto file = engine::SqlitePreferences::FileIn(folder.path());
  {
    engine::SqlitePreferences store(file);
    store.SetIntsTogether({{"level", 1}, {"gemcount", 5}});
    Started s(1);
    engine::Preferences::SetCurrent(&store);
    s.Begin();
    Game& game = s.game();
    GameHarness& h = *s.h;
    EXPECT_FALSE(TextActive(game, "savenotice"));

    disk.Fail();
    PlaySolution(h);
    const int hoops = static_cast<int>(Hoop::pool.size());
    ASSERT_TRUE(h.RunUntil([&] { return game.button("nextlevel").front()->activeInHierarchy(); }, 60 * 4));
    EXPECT_GT(disk.refused(), 0);
    EXPECT_EQ(Util::Get(Keys::gemcount), 5 + hoops) << "the reward is credited in memory";
    ASSERT_TRUE(h.PressButton("nextlevel"));
    h.Frames(2);
    EXPECT_EQ(Util::Get(Keys::level), 2);
    EXPECT_FALSE(game.completed);
    EXPECT_EQ(Shown(game, "level#"), "level 2");
    EXPECT_TRUE(TextActive(game, "savenotice"));
    EXPECT_EQ(Shown(game, "savenotice"), "progress cannot be saved: the disk is full");
    h.Frames(60 * 9);
    EXPECT_FALSE(TextActive(game, "savenotice"));
    game.StartLevel();
    h.Frames(2);
    EXPECT_FALSE(TextActive(game, "savenotice")) << "told once";
    engine::Preferences::SetCurrent(&s.h->prefs());
  }
  disk.Heal();
  engine::SqlitePreferences reopened(file);
  EXPECT_EQ(reopened.GetInt("level", 0), 1) << "what was on file stays";
  EXPECT_EQ(reopened.GetInt("gemcount", 0), 5);
}

TEST(SaveNotice, StaysHiddenWhenProgressIsSaved) {
  Started s(2);
  s.Begin(2);
  EXPECT_FALSE(TextActive(s.game(), "savenotice"));
}

}  // namespace
}  // namespace hoopsort::testing
