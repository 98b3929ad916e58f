#include "services/preference_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace hoopsort {
namespace {

// The names the players' progress is stored under: renaming one would lose
// that part of every stored progress (and of every backup) on the next start.
TEST(PreferenceKeys, StoredNamesStayAsPlayersHaveThem) {
  struct Case {
    std::string_view key;
    std::string_view stored;
  };
  const Case cases[] = {
      {Keys::level.name, "level"},
      {Keys::gemcount.name, "gemcount"},
      {Keys::paperIndex.name, "paperIndex"},
      {Keys::unlock0.name, "unlock0"},
      {Keys::keptLevel.name, "keptLevel"},
      {Keys::keptFile.name, "keptFile"},
      {Keys::keptStart.name, "keptStart"},
      {Keys::keptMoves.name, "keptMoves"},
      {Keys::keptHints.name, "keptHints"},
      {Keys::keptUndos.name, "keptUndos"},
      {Keys::statMoves.name, "statMoves"},
      {Keys::statHints.name, "statHints"},
      {Keys::statUndos.name, "statUndos"},
      {Keys::statSeconds.name, "statSeconds"},
      {Keys::statGemsEarned.name, "statGemsEarned"},
      {Keys::statGemsSpent.name, "statGemsSpent"},
      {Keys::dailyLongest.name, "dailyLongest"},
      {Keys::windowWidth.name, "windowWidth"},
      {Keys::windowHeight.name, "windowHeight"},
      {Keys::sound.name, "sound"},
      {Keys::music.name, "music"},
      {Keys::haptics.name, "haptics"},
      {Keys::symbols.name, "symbols"},
      {Keys::bestQuality.name, "bestQuality"},
      {Keys::keyHintShown.name, "keyHintShown"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key, c.stored);
  // The families: a prefix and the number.
  EXPECT_EQ(Keys::unlock.Name(3), "unlock3");
  EXPECT_EQ(Keys::best.Name(12), "best12");
  EXPECT_EQ(Keys::drawn.Name(1201), "drawn1201");
  EXPECT_EQ(Keys::daily.Name(20822), "daily20822");
}

}  // namespace
}  // namespace hoopsort
