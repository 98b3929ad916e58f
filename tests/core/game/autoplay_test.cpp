#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "app/autoplay.h"
#include "puzzle/level_file.h"
#include "engine/assets/resource_store.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "tests/support/game_harness.h"

namespace hoopsort::testing {
namespace {

int HoopsOfLevel(int n) {
  auto asset = engine::ResourceStore::Default().Load("data" + std::to_string(n));
  if (!asset) return -1;
  LevelDecodeResult r = DecodeLevel(asset->bytes);
  if (!r.data) return -1;
  int hoops = 0;
  for (const auto& row : r.data->vialContents)
    for (BallColor c : row) hoops += c != BallColor::Null;
  return hoops;
}

// The first twenty shipped levels, played from a fresh install by the bot
// through real touches: every level is solved, the stored level moves on to
// 21 and every hoop paid one gem.
TEST(Autoplay, FirstTwentyLevelsFromAFreshInstall) {
  engine::SetLogEcho(false);
  engine::Random::Seed(11);
  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  int expectedGems = 0;
  for (int n = 1; n <= 20; ++n) {
    int hoops = HoopsOfLevel(n);
    ASSERT_GT(hoops, 0) << "level file data" << n;
    expectedGems += hoops;
  }
  std::FILE* out = std::tmpfile();
  AutoplayDef def;
  def.levels = 20;
  def.out = out;
  ASSERT_EQ(RunAutoplay(h.session(), h.touches(), def), 0);
  EXPECT_EQ(h.prefs().GetInt("level", 0), 21);
  EXPECT_EQ(h.prefs().GetInt("gemcount", 0), expectedGems);

  std::rewind(out);
  char line[256];
  std::string last;
  int lines = 0;
  while (std::fgets(line, sizeof line, out)) {
    last = line;
    ++lines;
  }
  std::fclose(out);
  EXPECT_EQ(lines, 21);
  EXPECT_EQ(last, "level=21 gemcount=" + std::to_string(expectedGems) + "\n");
}

// At the top of the level count the next level is the same number again.
TEST(Autoplay, PlaysOnFromTheLastLevelNumber) {
  engine::SetLogEcho(false);
  engine::Random::Seed(11);
  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  h.prefs().SetInt("level", INT_MAX);
  std::FILE* out = std::tmpfile();
  AutoplayDef def;
  def.levels = 2;
  def.out = out;
  EXPECT_EQ(RunAutoplay(h.session(), h.touches(), def), 0);
  std::fclose(out);
  EXPECT_EQ(h.prefs().GetInt("level", 0), INT_MAX);
}

// The bot follows the game's own hints: over the first fifty levels every
// line shows the moves made against par, and every level is solved in par.
TEST(Autoplay, FollowingTheHintsSolvesTheFirstFiftyLevelsInPar) {
  engine::SetLogEcho(false);
  engine::Random::Seed(12);
  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  std::FILE* out = std::tmpfile();
  AutoplayDef def;
  def.levels = 50;
  def.out = out;
  ASSERT_EQ(RunAutoplay(h.session(), h.touches(), def), 0);
  std::rewind(out);
  char line[256];
  int levels = 0;
  while (std::fgets(line, sizeof line, out)) {
    int level = 0, moves = -1, par = -1;
    if (std::sscanf(line, "level %d: moves=%d par=%d", &level, &moves, &par) != 3) continue;
    ++levels;
    EXPECT_EQ(level, levels);
    EXPECT_GT(par, 0) << line;
    EXPECT_EQ(moves, par) << line;
  }
  std::fclose(out);
  EXPECT_EQ(levels, 50);
}

}  // namespace
}  // namespace hoopsort::testing
