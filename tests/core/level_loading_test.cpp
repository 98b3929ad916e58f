// The level count scan and which file a level number plays.
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "puzzle/level_file.h"
#include "core/level_loading.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "puzzle/level_writer.h"
#include "tests/engine/prefs/temp_folder.h"

namespace hoopsort {
namespace {

// A level that tells which file it came from: its post stands at x = n.
Data LevelNumbered(int n) { return {{{BallColor::Red}}, {{static_cast<float>(n), 0}}}; }

// A throwaway folder laid out as the game's resources. Files are written first, and the store over
// them is opened afterwards, on the first call to Store().
class LevelFolder {
 public:
  void Write(const std::string& file, const std::vector<unsigned char>& bytes) {
    std::ofstream(folder_.path() / file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Writes data1.bytes up to the given count, each holding the level that carries its own number,
  // so a loaded level shows which file was opened.
  void WriteLevels(int count) {
    for (int n = 1; n <= count; ++n) Write("levels/data" + std::to_string(n) + ".bytes", EncodeLevel(LevelNumbered(n)));
  }
  engine::ResourceStore& Store() {
    if (!store_) store_.emplace(folder_.path());
    return *store_;
  }
  LevelFolder() { std::filesystem::create_directories(folder_.path() / "levels"); }

 private:
  TempFolder folder_;
  std::optional<engine::ResourceStore> store_;
};

// -1 stands for no level and cannot clash with a real one, as the written levels start at 1.
int PlayedNumber(const std::optional<Data>& d) { return d ? static_cast<int>(d->vialPositions[0].x) : -1; }

TEST(LevelLoading, CountsAssetsNamedDataExactly) {
  LevelFolder f;
  f.WriteLevels(30);
  f.Write("dat.bytes", {1});
  f.Write("Data31.bytes", {1});
  f.Write("readme.txt", {1});
  f.Write("picture.png", {1});
  engine::LogCapture log{engine::DebugLines::kKeep};
  EXPECT_EQ(CountLevels(f.Store()), 30);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"-----------------", "-----------------"}));

  // Only level names count: a file named "data" with junk after it would
  // stand in the place of a level the count says is there.
  LevelFolder g;
  g.WriteLevels(2);
  for (const char* junk : {"levels/data.txt", "levels/data-1.bytes", "levels/data-0.bytes", "levels/data07.bytes",
                           "levels/data3x.bytes"})
    g.Write(junk, {1});
  EXPECT_EQ(CountLevels(g.Store()), 2);

  LevelFolder none;
  EXPECT_EQ(CountLevels(none.Store()), 0);
}

TEST(LevelLoading, NumbersUpToTheCountPlayTheirOwnFileTheLastOneToo) {
  LevelFolder f;
  f.WriteLevels(30);
  auto noDraw = [](int, int) -> int { ADD_FAILURE() << "no draw expected"; return 1; };
  for (int n = 1; n <= 30; ++n) EXPECT_EQ(PlayedNumber(GetData(f.Store(), n, 30, noDraw)), n);
}

TEST(LevelLoading, NumbersPastTheCountPlayARandomLevelOfAllTheFiles) {
  LevelFolder f;
  f.WriteLevels(30);
  std::vector<std::pair<int, int>> draws;
  auto draw = [&](int lo, int hi) {
    draws.emplace_back(lo, hi);
    return 17;
  };
  EXPECT_EQ(PlayedNumber(GetData(f.Store(), 31, 30, draw)), 17);
  EXPECT_EQ(PlayedNumber(GetData(f.Store(), 500, 30, draw)), 17);
  EXPECT_EQ(draws, (std::vector<std::pair<int, int>>{{1, 31}, {1, 31}}));

  // The engine's own draw: every pick is one of the levels 1 to 30, the
  // last among them, and they vary.
  engine::Random::Seed(7);
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) {
    int n = PlayedNumber(GetData(f.Store(), 31 + i, 30));
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 30);
    seen.insert(n);
  }
  EXPECT_GT(seen.size(), 20u);
  EXPECT_TRUE(seen.count(30)) << "the last file is drawn too";
}

TEST(LevelLoading, UnreadableOrMissingFilesAreLoggedAndGiveNothing) {
  LevelFolder f;
  f.WriteLevels(2);
  std::vector<unsigned char> bad = EncodeLevel(LevelNumbered(3));
  // One overwritten byte and three missing ones at the end make the file undecodable. Number 3
  // lies below the count of 4, so its own file is opened.
  bad[bad.size() / 2] = 0x2a;
  bad.resize(bad.size() - 3);
  f.Write("levels/data3.bytes", bad);
  engine::LogCapture log;
  EXPECT_FALSE(GetData(f.Store(), 3, 4));
  // The expected text comes from the decoder itself, so the test does not depend on its wording.
  std::string error = DecodeLevel(bad).error;
  ASSERT_FALSE(error.empty());
  EXPECT_EQ(log.Count("error deserializing: " + error), 1) << (log.Lines().empty() ? "" : log.Lines().back());

  log.Clear();
  // 7 is below 9, so the draw is not used, and the missing data7 is reported rather than replaced
  // by level 1.
  EXPECT_FALSE(GetData(f.Store(), 7, 9, [](int, int) { return 1; }));
  EXPECT_TRUE(log.Contains("no level file data7"));
  // With no level files at all, a draw over an empty range still finds nothing.
  LevelFolder empty;
  EXPECT_FALSE(GetData(empty.Store(), 1, 0));
}

}  // namespace
}  // namespace hoopsort
