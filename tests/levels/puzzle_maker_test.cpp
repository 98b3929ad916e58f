// Puzzles made on the device: dates, the daily puzzle of a day (the same on
// every run, proven with its par, harder through the week) and the custom
// page's choices.
#include "puzzle/puzzle_maker.h"

#include <gtest/gtest.h>

#include <set>

#include "puzzle/level_code.h"
#include "puzzle/playable.h"
#include "levels/share_commands.h"
#include "tests/levels/command_outcome.h"

namespace hoopsort {
namespace {

// Day numbers count from 1970-01-01 as 0 and run negative before it; weekdays run from Monday 0 to
// Sunday 6. The dates before 1970 matter because C++ division and remainder round toward zero,
// which would put negative days on the wrong date or weekday.
TEST(CivilDates, CountDaysAndWeekdaysAndReadOnlyRealDays) {
  EXPECT_EQ(DaysFromCivil({1970, 1, 1}), 0);
  EXPECT_EQ(DaysFromCivil({2000, 3, 1}), 11017);
  EXPECT_EQ(DaysFromCivil({1969, 12, 31}), -1);
  EXPECT_EQ(Weekday({2027, 1, 4}), 0);   // a Monday
  EXPECT_EQ(Weekday({2027, 1, 10}), 6);  // a Sunday
  EXPECT_EQ(Weekday({1969, 12, 28}), 6);
  // The round trip samples every 37th day from 1967 to about 2380, so it passes over 2100, 2200
  // and 2300, which are not leap years.
  for (int64_t d = -800; d < 150'000; d += 37) EXPECT_EQ(DaysFromCivil(CivilFromDays(d)), d);
  // 1'799'020'800 is 20822 * 86400, exactly midnight UTC, so one second less still belongs to the
  // day before.
  EXPECT_EQ(UtcDate(1'799'020'799), (CivilDate{2027, 1, 3}));
  EXPECT_EQ(UtcDate(1'799'020'800), (CivilDate{2027, 1, 4}));
  EXPECT_EQ(UtcDate(-1), (CivilDate{1969, 12, 31}));

  EXPECT_EQ(ParseDate("2024-02-29"), (CivilDate{2024, 2, 29}));
  EXPECT_EQ(DateText({2027, 1, 4}), "2027-01-04");
  // The bad texts cover leap years (2100 divides by 100 but not by 400), month and day ranges,
  // missing leading zeros, other separators, and a sign that has the right length but is no digit.
  for (const char* bad : {"2027-02-29", "2100-02-29", "2027-13-01", "2027-00-10", "2027-04-31", "2027-1-04",
                          "27-01-04", "2027/01/04", "2027-01-0x", "+027-01-04", ""}) {
    EXPECT_FALSE(ParseDate(bad)) << bad;
  }
}

// One week from a Monday: each day's puzzle as the game makes it.
class DailyWeek : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so the seven puzzles are made a single time and
  // shared. Index d is also the weekday: 0 is Monday, 6 is Sunday.
  static void SetUpTestSuite() {
    for (int d = 0; d < 7; ++d) week().push_back(MakeDaily(CivilFromDays(DaysFromCivil({2027, 1, 4}) + d)));
  }
  static std::vector<MakeResult>& week() {
    static std::vector<MakeResult> w;
    return w;
  }
};

TEST_F(DailyWeek, EveryDayIsProvenWithItsPar) {
  for (const MakeResult& made : week()) {
    // Fatal, because the next line dereferences the puzzle.
    ASSERT_TRUE(made.puzzle) << made.problem;
    const MadePuzzle& p = *made.puzzle;
    EXPECT_FALSE(WhyUnplayable(p.level));
    // Solved again from the level alone, so the recorded par is held against an independent
    // result. A line that sorts the board in exactly par moves is then a shortest one.
    const SolveResult fresh = Solve(p.level);
    ASSERT_EQ(fresh.status, SolveStatus::Solved);
    EXPECT_EQ(fresh.moves, p.par) << "par is the fewest moves";
    EXPECT_EQ(static_cast<int>(p.line.size()), p.par);
    EXPECT_TRUE(LineSorts(Board::FromData(p.level), p.line));
  }
}

TEST_F(DailyWeek, IsTheSameLevelEveryTimeAndAnotherEachDay) {
  std::set<std::string> codes;
  for (int d = 0; d < 7; ++d) {
    const CivilDate date = CivilFromDays(DaysFromCivil({2027, 1, 4}) + d);
    const MakeResult again = MakeDaily(date);
    ASSERT_TRUE(again.puzzle);
    EXPECT_EQ(again.puzzle->level, week()[static_cast<size_t>(d)].puzzle->level) << DateText(date);
    // Equal codes collapse in the set, so a size of 7 after the loop means that no two days share
    // a level.
    codes.insert(*LevelCode(again.puzzle->level));
  }
  EXPECT_EQ(codes.size(), 7u);
  // Pinned, so a change that would give players on different versions
  // different dailies is seen.
  EXPECT_EQ(*LevelCode(week()[0].puzzle->level), "BGiCxEURQyI0dOgpCcAKAufCY");
}

// Only the two ends are compared strictly. The days between may rise and fall, as long as each par
// stays within Monday's and Sunday's.
TEST_F(DailyWeek, GrowsFromAGentleMondayToTheHardestSunday) {
  auto hoops = [](const MadePuzzle& p) {
    int n = 0;
    for (const auto& row : p.level.vialContents)
      for (BallColor c : row) n += c != BallColor::Null;
    return n;
  };
  const MadePuzzle& monday = *week().front().puzzle;
  const MadePuzzle& sunday = *week().back().puzzle;
  EXPECT_LT(hoops(monday), hoops(sunday));
  EXPECT_LT(monday.par, sunday.par);
  for (const MakeResult& made : week()) {
    EXPECT_GE(made.puzzle->par, monday.par);
    EXPECT_LE(made.puzzle->par, sunday.par);
  }
}

TEST(DailyCommand, PrintsTheDaysLevelAsTheCodeDecodes) {
  const testing::Outcome out = testing::RunCommand(RunDaily, {"2027-01-04"});
  ASSERT_EQ(out.code, 0) << out.err;
  const MakeResult made = MakeDaily({2027, 1, 4});
  const testing::Outcome viaCode = testing::RunCommand(RunDecodeCode, {*LevelCode(made.puzzle->level)});
  // The level goes to the output and the par to the error stream; a par line mixed into the output
  // would break this equality.
  EXPECT_EQ(out.out, viaCode.out);
  EXPECT_NE(out.err.find("par: " + std::to_string(made.puzzle->par)), std::string::npos) << out.err;
  EXPECT_EQ(testing::RunCommand(RunDaily, {"2027-02-30"}).code, 2);
}

TEST(CustomPuzzle, EveryChoiceInTheTableIsSolvableInItsPar) {
  const std::vector<PuzzleChoice> choices = {
      {2, 3, 1}, {2, 6, 3}, {3, 3, 1}, {4, 4, 2}, {5, 5, 1}, {6, 6, 2}, {8, 4, 2}, {10, 3, 3}, {12, 3, 2}, {10, 4, 2},
  };
  for (const PuzzleChoice& c : choices) {
    const std::string what = std::to_string(c.colours) + " colours, " + std::to_string(c.capacity) + " places, " +
                             std::to_string(c.spare) + " empty";
    // gtest evaluates the streamed text only when the assertion fails, so the problem is
    // dereferenced only when there is one.
    ASSERT_FALSE(ChoiceProblem(c)) << what << ": " << *ChoiceProblem(c);
    const MakeResult made = MakePuzzle(CustomRecipe(c), 99);
    ASSERT_TRUE(made.puzzle) << what << ": " << made.problem;
    const MadePuzzle& p = *made.puzzle;
    EXPECT_FALSE(WhyUnplayable(p.level)) << what;
    // Each colour accounts for one post and the spares come on top: {10, 3, 3} gives 13 posts of 3
    // places.
    EXPECT_EQ(p.level.vialContents.size(), static_cast<size_t>(c.colours + c.spare)) << what;
    EXPECT_EQ(p.level.vialContents.front().size(), static_cast<size_t>(c.capacity)) << what;
    EXPECT_EQ(static_cast<int>(p.line.size()), p.par) << what;
    EXPECT_TRUE(LineSorts(Board::FromData(p.level), p.line)) << what;
    EXPECT_EQ(Solve(p.level).moves, p.par) << what;
  }
}

TEST(CustomPuzzle, AChoiceThatCannotBeMadeSaysWhyAndOffersASmallerOne) {
  // Out of range, and more posts of that height than the board has room for.
  for (const PuzzleChoice& c : {PuzzleChoice{1, 4, 2}, PuzzleChoice{4, 7, 2}, PuzzleChoice{4, 4, 0},
                                PuzzleChoice{12, 6, 3}}) {
    EXPECT_TRUE(ChoiceProblem(c));
    // The maker must refuse such a choice by itself, without relying on the caller to have asked
    // ChoiceProblem first.
    EXPECT_FALSE(MakePuzzle(CustomRecipe(c), 1).puzzle);
  }
  const MakeResult tooTall = MakePuzzle(CustomRecipe({12, 6, 3}), 1);
  EXPECT_NE(tooTall.problem.find("do not fit the board"), std::string::npos) << tooTall.problem;
  ASSERT_TRUE(tooTall.smaller);
  EXPECT_FALSE(ChoiceProblem(*tooTall.smaller));

  // A proof that does not finish within its states.
  PuzzleRecipe starved = CustomRecipe({10, 5, 1});
  // Fifty states are too few to finish the proof, so the choice is within range and still fails,
  // by the other path.
  starved.stateBudget = 50;
  const MakeResult unproven = MakePuzzle(starved, 7);
  EXPECT_FALSE(unproven.puzzle);
  EXPECT_NE(unproven.problem.find("proven in time"), std::string::npos) << unproven.problem;
  ASSERT_TRUE(unproven.smaller);
  // The step down takes one colour away and keeps the height and the spare posts. At {2, 3, 1}
  // nothing smaller is left to offer.
  EXPECT_EQ(*unproven.smaller, (PuzzleChoice{9, 5, 1}));
  EXPECT_FALSE(SmallerChoice({2, 3, 1}));
}

}  // namespace
}  // namespace hoopsort
