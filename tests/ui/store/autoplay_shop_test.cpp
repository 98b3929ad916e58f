/*
 * Runs the autoplay bot through a loaded game with its report going to a temporary file, then
 * checks that report against the state the game is left in. The purchase lines yield the prize
 * numbers in buying order, and the later checks of the stored values, the closing line and the
 * hoops' names all build on them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "app/autoplay.h"
#include "tests/support/game_harness.h"

namespace hoopsort::testing {
namespace {

std::vector<std::string> Lines(std::FILE* f) {
  // The bot's writes leave the position at the end of the file, so reading has to start over from
  // the top.
  std::rewind(f);
  std::vector<std::string> lines;
  char line[256];
  while (std::fgets(line, sizeof line, f)) lines.emplace_back(line);
  // Each line keeps its newline, which the patterns and comparisons below count on; one over 255
  // characters would arrive in pieces.
  return lines;
}

// With 600 gems to start, the shopping bot buys twice after level 1, closes
// the store through the prize, plays on, and level 3 starts in the last
// prize's skin.
TEST(AutoplayShop, BuysWhatTheGemsPayForAndPlaysOnWithThePrize) {
  engine::SetLogEcho(false);
  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  h.prefs().SetInt("gemcount", 600);
  std::FILE* out = std::tmpfile();
  AutoplayDef def;
  def.levels = 2;
  def.shop = true;
  def.out = out;
  ASSERT_EQ(RunAutoplay(h.session(), h.touches(), def), 0);
  std::vector<std::string> lines = Lines(out);
  // Closing deletes the temporary file, so the lines are read first.
  std::fclose(out);

  std::vector<int> prizes;
  std::smatch m;
  static const std::regex kPurchase(R"(store: unlocked item ([1-8]), gems (\d+) -> (\d+)\n)");
  for (const std::string& line : lines)
    if (std::regex_match(line, m, kPurchase)) {
      prizes.push_back(std::stoi(m[1]));
      EXPECT_EQ(std::stoi(m[2]) - std::stoi(m[3]), 300);
    }
  ASSERT_EQ(prizes.size(), 2u);
  EXPECT_NE(prizes[0], prizes[1]);
  // Two matched purchases guarantee at least two lines, so this index is in range.
  EXPECT_TRUE(lines[1].starts_with("store:")) << "bought right after level 1";

  int gems = h.prefs().GetInt("gemcount", 0);
  EXPECT_LT(gems, 300);
  // Item 0 is owned without a purchase. The closing line lists items in ascending order, so prizes
  // 5 then 2 give "0,2,5"; prizes itself stays in buying order for the checks of the last one.
  std::vector<int> owned{0, prizes[0], prizes[1]};
  std::sort(owned.begin(), owned.end());
  std::string list;
  for (int i : owned) list += (list.empty() ? "" : ",") + std::to_string(i);
  EXPECT_EQ(lines.back(), "level=3 gemcount=" + std::to_string(gems) + " unlocked=" + list + "\n");

  EXPECT_EQ(h.prefs().GetInt("paperIndex", 0), prizes[1]);
  EXPECT_FALSE(h.game().page("store")->activeSelf());
  ASSERT_FALSE(Hoop::pool.empty());
  for (const auto& hoop : Hoop::pool)
    EXPECT_EQ(hoop->go->name, std::string(Hoop::kTemplateNames[prizes[1]]) + "(Clone)");
}

}  // namespace
}  // namespace hoopsort::testing
