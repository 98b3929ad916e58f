// hoopsort-levels stats, run in-process on a small folder.
#include "levels/stats_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "puzzle/board_layout.h"
#include "puzzle/level_writer.h"
#include "tests/levels/command_outcome.h"
#include "tests/engine/prefs/temp_folder.h"

namespace hoopsort {
namespace {

namespace fs = std::filesystem;
using C = BallColor;
constexpr C _ = C::Null;

// Positions are laid out for the number of posts and the longest row. The layout result is
// dereferenced directly, so the rows must have counts that LayoutPosts can place.
Data Laid(std::vector<std::vector<BallColor>> rows) {
  Data d{std::move(rows), {}};
  size_t largest = 0;
  for (const auto& r : d.vialContents) largest = std::max(largest, r.size());
  d.vialPositions = *LayoutPosts(static_cast<int>(d.vialContents.size()), static_cast<int>(largest));
  return d;
}

void WriteLevel(const fs::path& p, const Data& d) {
  const std::vector<unsigned char> b = EncodeLevel(d);
  // Binary mode keeps newline bytes from being translated on platforms that do so. The stream is a
  // temporary that closes at the end of this statement, so the file is complete before a command
  // reads it.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

TEST(Stats, OneLinePerLevelWithTheNewElementsAndAPlot) {
  TempFolder dir;
  WriteLevel(dir.path() / "data1.bytes", Laid({{_, C::Red, C::Red}, {_, C::Blue, C::Blue}, {_, C::Red, C::Blue}}));
  // Green and the fourth place both appear here for the first time, after two colours on posts of
  // three, so this level's line must name two new elements.
  WriteLevel(dir.path() / "data2.bytes",
             Laid({{_, C::Red, C::Green, C::Blue}, {_, C::Blue, C::Red, C::Green},
                   {_, C::Green, C::Blue, C::Red}, {_, _, _, _}}));
  const fs::path svg = dir.path() / "curve.svg";
  const testing::Outcome o = testing::RunCommand(RunStats, {dir.path().string(), "--plot", svg.string()});
  ASSERT_EQ(o.code, 0) << o.err;
  std::istringstream lines(o.out);
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  // With position 0, rfind can match only at the start of the string, which makes this a prefix
  // check.
  EXPECT_EQ(first.rfind("data1 par=", 0), 0u) << first;
  EXPECT_NE(first.find(" score="), std::string::npos) << first;
  EXPECT_EQ(first.find("new="), std::string::npos) << "the first level is where the set begins";
  EXPECT_NE(second.find("new=\"3 colours\""), std::string::npos) << second;
  EXPECT_NE(second.find("new=\"capacity 4\""), std::string::npos) << second;

  std::ifstream in(svg);
  const std::string picture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(picture.find("<svg"), std::string::npos);
  EXPECT_NE(picture.find("3 colours, capacity 4"), std::string::npos) << "the element is named on the plot";
  EXPECT_NE(picture.find("difficulty score"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.path() / "curve.svg.partial"));
}

TEST(Stats, RefusesBadUsageAndBadFolders) {
  TempFolder dir;
  // Code 2 answers a bad call, here no folder at all or --plot without its file name. Code 1 below
  // answers a folder whose contents cannot be used.
  EXPECT_EQ(testing::RunCommand(RunStats, {}).code, 2);
  EXPECT_EQ(testing::RunCommand(RunStats, {dir.path().string(), "--plot"}).code, 2);
  const testing::Outcome empty = testing::RunCommand(RunStats, {dir.path().string()});
  EXPECT_EQ(empty.code, 1);
  EXPECT_NE(empty.err.find("no level files"), std::string::npos) << empty.err;
  // This temporary stream also closes at once, so the junk is on disk before the next run, whose
  // error must name the file.
  std::ofstream(dir.path() / "data1.bytes") << "not a level";
  const testing::Outcome junk = testing::RunCommand(RunStats, {dir.path().string()});
  EXPECT_EQ(junk.code, 1);
  EXPECT_NE(junk.err.find("data1.bytes"), std::string::npos) << junk.err;
}

}  // namespace
}  // namespace hoopsort
