// The one naming rule of level files and which file a level number plays.
#include "puzzle/level_name.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace hoopsort {
namespace {

TEST(LevelName, OnlyDataAndAPlainDecimalNumberIsALevelName) {
  struct Case {
    const char* name;
    std::optional<int> number;
  };
  const Case cases[] = {
      {"data1", 1},       {"data9", 9},        {"data250", 250},   {"data999999", 999999},
      {"data", {}},       {"data0", {}},       {"data00", {}},     {"data07", {}},
      {"data-1", {}},     {"data-0", {}},      {"data+3", {}},     {"data 3", {}},
      {"data3x", {}},     {"data3.bytes", {}}, {"Data3", {}},      {"DATA3", {}},
      {"data1000000", {}}, {"data4294967297", {}}, {"dat3", {}},   {"", {}},
      {"xdata3", {}},     {"data\xd9\xa3", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LevelNumberOfName(c.name), c.number) << c.name;
    if (c.number) EXPECT_EQ(LevelName(*c.number), c.name);
  }
  for (const char* name : {"data1", "DATA1", "Data-0", "data", "datafile"}) EXPECT_TRUE(LooksLikeLevelName(name)) << name;
  for (const char* name : {"dat", "", "edit1", "manifest"}) EXPECT_FALSE(LooksLikeLevelName(name)) << name;
}

TEST(LevelName, EveryFileUpToTheCountPlaysItselfAndLaterLevelsDrawFromAllFiles) {
  std::vector<std::pair<int, int>> draws;
  auto draw = [&](int lo, int hi) {
    draws.emplace_back(lo, hi);
    return hi - 1;
  };
  for (int n = 1; n <= 30; ++n) EXPECT_EQ(LevelFileFor(n, 30, draw), n);
  EXPECT_TRUE(draws.empty());
  // The last file is among those drawn from: the range ends after it.
  EXPECT_EQ(LevelFileFor(31, 30, draw), 30);
  EXPECT_EQ(LevelFileFor(5000, 2, draw), 2);
  EXPECT_EQ(LevelFileFor(2, 1, draw), 1);
  EXPECT_EQ(draws, (std::vector<std::pair<int, int>>{{1, 31}, {1, 3}, {1, 2}}));
  // No files: nothing to draw from.
  EXPECT_EQ(LevelFileFor(4, 0, draw), 4);
  EXPECT_EQ(draws.size(), 3u);
}

}  // namespace
}  // namespace hoopsort
