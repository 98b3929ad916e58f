// Level codes: every shipped level survives the trip through its code, codes
// stay short enough for a link, and a damaged or hostile code is refused with
// its reason while a well-formed code of a level that cannot be played is
// caught by the same check as any level file.
#include "puzzle/level_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/assets/resource_store.h"
#include "puzzle/board_layout.h"
#include "puzzle/deal.h"
#include "levels/level_commands.h"
#include "levels/level_files.h"
#include "puzzle/playable.h"
#include "levels/share_commands.h"
#include "tests/levels/command_outcome.h"

namespace hoopsort {
namespace {

using C = BallColor;
constexpr C _ = C::Null;

// An empty string passes, as all_of over nothing is true; the round trip in the caller rules that
// out.
bool UrlSafe(const std::string& code) {
  return std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

TEST(LevelCode, EveryShippedLevelRoundTripsInAShortCode) {
  const std::filesystem::path dir = engine::DefaultAssetsRoot() / "levels";
  std::vector<size_t> lengths;
  // Counts up from data1 and stops at the first number with no file, so a gap in the numbering
  // would hide every level after it.
  for (int n = 1;; ++n) {
    const std::filesystem::path file = dir / ("data" + std::to_string(n) + ".bytes");
    if (!std::filesystem::exists(file)) break;
    std::string error;
    std::optional<Data> level = ReadLevelFile(file, error);
    ASSERT_TRUE(level) << error;
    std::optional<std::string> code = LevelCode(*level);
    ASSERT_TRUE(code) << file;
    EXPECT_TRUE(UrlSafe(*code)) << *code;
    LevelCodeResult back = LevelFromCode(*code);
    ASSERT_TRUE(back.data) << file << ": " << back.error;
    EXPECT_EQ(*back.data, *level) << file;
    lengths.push_back(code->size());
  }
  // Catches a folder that is missing or ends early, where the loop would have checked little or
  // nothing. It has to be an ASSERT, because lengths.back() on an empty vector is undefined.
  ASSERT_GE(lengths.size(), 1000u);
  std::sort(lengths.begin(), lengths.end());
  EXPECT_LE(lengths.back(), 64u);
  std::cout << "codes of " << lengths.size() << " shipped levels: median " << lengths[lengths.size() / 2]
            << " characters, longest " << lengths.back() << "\n";
}

// The largest board the game plays: fourteen posts in three rows, 40 hoops,
// posts of two heights, so every part of the code is at its longest.
Data LargestBoard() {
  Puzzle p;
  LevelRng rng(3);
  for (int c = 0; c < 12; ++c) {
    // Colours 0 to 7 fill posts of three places and 8 to 11 posts of four: 8 * 3 + 4 * 4 = 40
    // hoops, each post full of one colour, which is the solved board.
    const int capacity = c < 8 ? 3 : 4;
    p.capacity.push_back(capacity);
    p.stacks.emplace_back(static_cast<size_t>(capacity), static_cast<C>(c));
  }
  // Two empty posts give the scramble room to move hoops. The resize brings the stacks to the same
  // 12 + 2 = 14 entries as the capacities.
  p.capacity.insert(p.capacity.end(), {3, 3});
  p.stacks.resize(14);
  PackedPosition walk(p.capacity, p.stacks);
  Scramble(walk, 200, rng);
  p.stacks = walk.Stacks();
  return LevelOf(ShufflePosts(p, rng));
}

TEST(LevelCode, KeepsEveryBoardExactly) {
  const Data largest = LargestBoard();
  ASSERT_EQ(largest.vialContents.size(), 14u);
  struct Case {
    const char* what;
    Data level;
    size_t longest;
  };
  // The last column is the most characters a code may take. The boards need not be playable: a
  // hoop over a free place and a post of no places must come back just as they went in.
  const std::vector<Case> cases = {
      {"the largest board", largest, 64},
      {"posts placed by hand", {{{_, C::Red, C::Blue}, {C::Blue, C::Red, C::Red}, {_, _, C::Blue}}, {{-2.5f, 0.25f}, {0, 1}, {3.125f, -2}}}, 80},
      {"a hoop above a free place", {{{C::Red, _, C::Blue}, {_, C::Blue, C::Red}}, {{-1, 0}, {1, 0}}}, 80},
      {"posts of one place and of many", {{{C::Pink}, std::vector<C>(32, C::DarkGrey), {}}, {{-4, 0}, {0, 0}, {4, 0}}}, 200},
  };
  for (const Case& c : cases) {
    std::optional<std::string> code = LevelCode(c.level);
    ASSERT_TRUE(code) << c.what;
    EXPECT_LE(code->size(), c.longest) << c.what << ": " << *code;
    LevelCodeResult back = LevelFromCode(*code);
    ASSERT_TRUE(back.data) << c.what << ": " << back.error;
    EXPECT_EQ(*back.data, c.level) << c.what;
  }
  EXPECT_FALSE(LevelCode(Data{})) << "a level without posts has no code";
}

TEST(LevelCode, RefusesDamagedAndHostileCodesWithTheReason) {
  const std::string good = *LevelCode(LargestBoard());
  std::string flipped = good;
  // The replacement always differs from the old character and is itself one a code may hold, so
  // the checksum has to catch it rather than the test for foreign characters.
  flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
  std::string otherVersion = good;
  // The first character tells the version. The rest still belongs to the old code, yet the
  // expected reason is the version and not the checksum.
  otherVersion[0] = 'C';
  struct Case {
    const char* what;
    std::string code;
    const char* reason;
  };
  // Cutting five characters leaves enough to check, so the checksum fails; three characters are
  // too few for that. The + replaces index 10 and is reported as character 11, so the message
  // counts from one.
  const std::vector<Case> cases = {
      {"empty", "", "empty"},
      {"cut short", good.substr(0, good.size() - 5), "checksum"},
      {"cut to its version", good.substr(0, 3), "too short"},
      {"one character changed", flipped, "checksum"},
      {"a later version", otherVersion, "version 2"},
      {"a character no code has", good.substr(0, 10) + "+" + good.substr(11), "character 11"},
      {"a space at the end", good + " ", "character"},
      {"far too long", std::string(kMaxLevelCodeLength + 1, 'B'), "at most"},
  };
  for (const Case& c : cases) {
    LevelCodeResult r = LevelFromCode(c.code);
    EXPECT_FALSE(r.data) << c.what;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
    EXPECT_EQ(r.error.rfind("bad level code: ", 0), 0u) << r.error;
  }
}

TEST(LevelCode, ACodeOfALevelThatCannotBePlayedIsRefusedByTheLevelCheck) {
  // Two full posts leave no place to move to, so the second board is unsolvable; in the third, two
  // posts stand only 0.5 apart, at -2 and -1.5.
  const std::vector<std::pair<Data, const char*>> cases = {
      {{{{C::Red, C::Red}, {C::Blue, C::Blue}, {_, _}}, {{-2, 0}, {0, 0}, {2, 0}}}, "already solved"},
      {{{{C::Red, C::Blue}, {C::Blue, C::Red}}, {{-2, 0}, {2, 0}}}, "unsolvable"},
      {{{{_, C::Red}, {C::Red, C::Blue}, {_, C::Blue}}, {{-2, 0}, {-1.5f, 0}, {2, 0}}}, "overlap"},
  };
  for (const auto& [level, reason] : cases) {
    const std::string code = *LevelCode(level);
    LevelCodeResult r = LevelFromCode(code);
    // Reading the code succeeds, since that judges form alone; WhyUnplayable refuses the level,
    // and the command has to give the same reason with exit 1 and nothing on its output.
    ASSERT_TRUE(r.data) << r.error;
    std::optional<std::string> problem = WhyUnplayable(*r.data);
    ASSERT_TRUE(problem) << reason;
    EXPECT_NE(problem->find(reason), std::string::npos) << *problem;
    const testing::Outcome out = testing::RunCommand(RunDecodeCode, {code});
    EXPECT_EQ(out.code, 1);
    EXPECT_NE(out.err.find(reason), std::string::npos) << out.err;
    EXPECT_EQ(out.out, "");
  }
}

TEST(LevelCode, TheToolPrintsAFilesCodeAndDecodesItAsDecodeDoes) {
  const std::string file = (engine::DefaultAssetsRoot() / "levels" / "data321.bytes").string();
  const testing::Outcome code = testing::RunCommand(RunCode, {file});
  ASSERT_EQ(code.code, 0) << code.err;
  ASSERT_FALSE(code.out.empty());
  const std::string text = code.out.substr(0, code.out.size() - 1);
  const testing::Outcome viaCode = testing::RunCommand(RunDecodeCode, {text});
  const testing::Outcome viaFile = testing::RunCommand(RunDecode, {file});
  ASSERT_EQ(viaCode.code, 0) << viaCode.err;
  EXPECT_EQ(viaCode.out, viaFile.out);
  // Exit 1 is for a code that was given but is bad, exit 2 for a missing argument.
  EXPECT_EQ(testing::RunCommand(RunDecodeCode, {"B"}).code, 1);
  EXPECT_EQ(testing::RunCommand(RunDecodeCode, {}).code, 2);
}

}  // namespace
}  // namespace hoopsort
