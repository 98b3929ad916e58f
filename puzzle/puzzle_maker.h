#pragma once
// Puzzles made on the device: the daily puzzle, the same for everyone on a
// given day (UTC), and puzzles of the player's own choosing. Both are the
// sorted board scrambled by random moves and proven by the solver, which
// gives their par and an optimal line.
//
// The daily is a function of the date alone: the seed comes from the day
// number, every draw is an integer one (Below on a 64-bit Mersenne twister)
// and the solver's proof is held to a number of states, never to time, so
// every device and build makes the same level from the same date.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/level_data.h"
#include "puzzle/solver.h"

namespace hoopsort {

// A day of the calendar (proleptic Gregorian).
struct CivilDate {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  bool operator==(const CivilDate&) const = default;
};

// Days since 1970-01-01 and back.
int64_t DaysFromCivil(const CivilDate& d);
CivilDate CivilFromDays(int64_t days);
// 0 Monday .. 6 Sunday.
int Weekday(const CivilDate& d);
int DaysInMonth(int year, int month);
// "2027-01-04"; ParseDate refuses anything else, and days that do not exist.
std::string DateText(const CivilDate& d);
std::optional<CivilDate> ParseDate(std::string_view text);
// The UTC day of a Unix time.
CivilDate UtcDate(int64_t unixSeconds);

// What a player may choose on the custom page.
struct PuzzleChoice {
  int colours = 4;
  int capacity = 4;  // places per post
  int spare = 2;     // posts that start empty
  bool operator==(const PuzzleChoice&) const = default;
};
inline constexpr int kChoiceColoursMin = 2, kChoiceColoursMax = 12;
inline constexpr int kChoiceCapacityMin = 3, kChoiceCapacityMax = 6;
inline constexpr int kChoiceSpareMin = 1, kChoiceSpareMax = 3;
// Why a choice cannot be made (out of range, or too many posts of that
// height for the board), or nothing.
std::optional<std::string> ChoiceProblem(const PuzzleChoice& choice);

// How a puzzle is made: the walk from the sorted board, the fewest optimal
// moves that count as a puzzle, the proofs kept to choose from (the one with
// the most moves wins, the first of equals), the deals tried, and the
// solver's states for each proof.
struct PuzzleRecipe {
  PuzzleChoice choice;
  int walk = 0;
  int minMoves = 2;
  int candidates = 1;
  int deals = 6;
  size_t stateBudget = 60'000;
};

struct MadePuzzle {
  Data level;
  int par = 0;                  // optimal, proven when made
  std::vector<BoardMove> line;  // one line of par moves
};

struct MakeResult {
  std::optional<MadePuzzle> puzzle;
  std::string problem;                  // why none was made
  std::optional<PuzzleChoice> smaller;  // a choice to offer instead, when none was
};

MakeResult MakePuzzle(const PuzzleRecipe& recipe, uint64_t seed);

// The custom page's recipe for a choice, and the next smaller choice (one
// colour fewer, else shorter posts), when there is one.
PuzzleRecipe CustomRecipe(const PuzzleChoice& choice);
std::optional<PuzzleChoice> SmallerChoice(const PuzzleChoice& choice);

// The daily puzzle: gentle on Monday, hardest on Sunday.
PuzzleRecipe DailyRecipe(const CivilDate& date);
uint64_t DailySeed(const CivilDate& date);
MakeResult MakeDaily(const CivilDate& date);

}  // namespace hoopsort
