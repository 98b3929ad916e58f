// When progress cannot be saved the game says so once on screen, for a few
// seconds, and plays on.
#include "engine/prefs/memory_preferences.h"
#include "tests/game/play_helpers.h"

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

TEST(SaveNotice, StaysHiddenWhenProgressIsSaved) {
  Started s(2);
  s.Begin(2);
  EXPECT_FALSE(TextActive(s.game(), "savenotice"));
}

}  // namespace
}  // namespace hoopsort::testing
