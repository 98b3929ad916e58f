/*
 * Makes sorting puzzles by scrambling a sorted board until a deal meets its recipe, and does the
 * calendar arithmetic that turns a day into a recipe and a seed. DailyRecipe and CustomRecipe fix
 * sizes and limits; MakePuzzle checks the choice, deals, solves and keeps the hardest proven deal,
 * or reports a problem with a smaller choice. The functions share no mutable state: one generator,
 * local to MakePuzzle, feeds every draw in order, so an added or moved draw changes the puzzles
 * that existing seeds give.
 */
#include "puzzle/puzzle_maker.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "puzzle/board_layout.h"
#include "puzzle/deal.h"

namespace hoopsort {

// Days from civil and back: whole-number arithmetic on eras of 400 years.
int64_t DaysFromCivil(const CivilDate& d) {
  // Years run from March here, so a leap day falls at the end of its year and shifts no later
  // month. 1970-01-01 counts as year 1969, month index 10, day 306 of that year, and comes out as
  // 0.
  const int64_t y = static_cast<int64_t>(d.year) - (d.month <= 2 ? 1 : 0);
  // Division truncates towards zero, so negative years are shifted first: year -1 lands in era -1
  // with yoe 399, never a negative yoe.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (d.month + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The last term matters on one day only: for doe 146096 the quotient would be 400 without it,
  // and it must be 399.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

int Weekday(const CivilDate& d) {
  // 1970-01-01 was a Thursday.
  const int64_t w = (DaysFromCivil(d) + 3) % 7;
  // The remainder is negative for days before 1969-12-29: day -4 gives -1, which becomes 6, a
  // Sunday.
  return static_cast<int>(w < 0 ? w + 7 : w);
}

int DaysInMonth(int year, int month) {
  static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[static_cast<size_t>(month - 1)] + (month == 2 && leap ? 1 : 0);
}

std::string DateText(const CivilDate& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

std::optional<CivilDate> ParseDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto number = [&](size_t from, size_t count, int& out) {
    // from_chars accepts a minus sign and stops early at a stray character, so each place must be
    // a digit first.
    for (size_t i = from; i < from + count; ++i)
      if (text[i] < '0' || text[i] > '9') return false;
    return std::from_chars(text.data() + from, text.data() + from + count, out).ec == std::errc{};
  };
  CivilDate d;
  if (!number(0, 4, d.year) || !number(5, 2, d.month) || !number(8, 2, d.day)) return std::nullopt;
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month)) return std::nullopt;
  return d;
}

CivilDate UtcDate(int64_t unixSeconds) {
  // Rounds down before 1970 too: second -1 belongs to day -1, not day 0.
  const int64_t days = unixSeconds >= 0 ? unixSeconds / 86400 : -((-unixSeconds + 86399) / 86400);
  return CivilFromDays(days);
}

std::optional<std::string> ChoiceProblem(const PuzzleChoice& c) {
  auto range = [](const char* what, int v, int lo, int hi) -> std::optional<std::string> {
    if (v >= lo && v <= hi) return std::nullopt;
    return std::string(what) + " " + std::to_string(v) + " is not " + std::to_string(lo) + " to " + std::to_string(hi);
  };
  if (auto p = range("colours", c.colours, kChoiceColoursMin, kChoiceColoursMax)) return p;
  if (auto p = range("places per post", c.capacity, kChoiceCapacityMin, kChoiceCapacityMax)) return p;
  if (auto p = range("empty posts", c.spare, kChoiceSpareMin, kChoiceSpareMax)) return p;
  // Asked last, so the layout sees only values already in range.
  if (!LayoutPosts(c.colours + c.spare, c.capacity)) {
    return std::to_string(c.colours + c.spare) + " posts of " + std::to_string(c.capacity) +
           " places do not fit the board";
  }
  return std::nullopt;
}

MakeResult MakePuzzle(const PuzzleRecipe& recipe, uint64_t seed) {
  MakeResult out;
  const PuzzleChoice& c = recipe.choice;
  if (std::optional<std::string> problem = ChoiceProblem(c)) {
    out.problem = *problem;
    out.smaller = SmallerChoice(c);
    return out;
  }
  LevelRng rng(Mix(seed));
  std::vector<BallColor> palette;
  for (int i = 0; i < kColorCount; ++i) palette.push_back(static_cast<BallColor>(i));
  Shuffle(palette, rng);

  Solver solver;
  SolveLimits limits;
  limits.maxStates = recipe.stateBudget;
  int proven = 0, unproven = 0;
  for (int deal = 0; deal < recipe.deals && proven < recipe.candidates; ++deal) {
    Puzzle p;
    p.capacity.assign(static_cast<size_t>(c.colours + c.spare), c.capacity);
    p.stacks.assign(p.capacity.size(), {});
    for (int i = 0; i < c.colours; ++i) {
      p.stacks[static_cast<size_t>(i)].assign(static_cast<size_t>(c.capacity), palette[static_cast<size_t>(i)]);
    }
    PackedPosition walk(p.capacity, p.stacks);
    Scramble(walk, recipe.walk, rng);
    p.stacks = walk.Stacks();
    p = ShufflePosts(std::move(p), rng);
    // The walk can end back on a sorted board; that deal is used up but not counted as unproven.
    if (LevelComplete(p)) continue;
    SolveResult r = solver.Solve(BoardOf(p), limits);
    if (r.status != SolveStatus::Solved) {
      ++unproven;
      continue;
    }
    if (r.moves < recipe.minMoves) continue;
    ++proven;
    // The level and the solver's path come from the same shuffled posts, so the path's post
    // numbers fit the level. The strict comparison keeps the second of pars 9, 11, 11.
    if (!out.puzzle || r.moves > out.puzzle->par) out.puzzle = MadePuzzle{LevelOf(p), r.moves, std::move(r.path)};
  }
  if (!out.puzzle) {
    // One unproven deal is enough for this message, even when others were merely too easy.
    out.problem = unproven > 0 ? "no puzzle of this size could be proven in time"
                               : "no puzzle of this size came out hard enough";
    out.smaller = SmallerChoice(c);
  }
  return out;
}

std::optional<PuzzleChoice> SmallerChoice(const PuzzleChoice& c) {
  PuzzleChoice s = c;
  if (s.colours > kChoiceColoursMin) {
    --s.colours;
  } else if (s.capacity > kChoiceCapacityMin) {
    --s.capacity;
  } else {
    return std::nullopt;
  }
  s.colours = std::min(s.colours, kChoiceColoursMax);
  // The smaller choice must itself fit the board.
  while (ChoiceProblem(s) && s.colours > kChoiceColoursMin) --s.colours;
  // The empty posts are never changed, so a count of them out of range ends here with nothing.
  if (ChoiceProblem(s)) return std::nullopt;
  return s;
}

PuzzleRecipe CustomRecipe(const PuzzleChoice& choice) {
  PuzzleRecipe r;
  r.choice = choice;
  const int hoops = choice.colours * choice.capacity;
  // Four colours of four places give 16 hoops, a walk of 24 and at least 4 moves.
  r.walk = hoops * 3 / 2;
  r.minMoves = std::max(2, hoops / 4);
  r.candidates = 1;
  r.deals = 4;
  r.stateBudget = 60'000;
  return r;
}

namespace {

// The week's boards, Monday first: the sizes the level curve asks for
// between its three hundredth and six hundredth levels, from its gentler
// to its harder ones.
constexpr std::array<PuzzleChoice, 7> kWeek{{
    {5, 4, 2}, {6, 4, 2}, {6, 5, 2}, {7, 4, 2}, {7, 5, 2}, {8, 4, 2}, {8, 5, 2},
}};

}  // namespace

PuzzleRecipe DailyRecipe(const CivilDate& date) {
  const int wd = Weekday(date);
  PuzzleRecipe r;
  r.choice = kWeek[static_cast<size_t>(wd)];
  const int hoops = r.choice.colours * r.choice.capacity;
  // Monday's 20 hoops give a walk of 24 and at least 6 moves; Sunday's 40 give 96 and 19. Changing
  // these numbers changes the daily puzzles.
  r.walk = hoops * (12 + 2 * wd) / 10;
  r.minMoves = hoops / 3 + wd;
  r.candidates = wd >= 5 ? 3 : 2;
  r.deals = 10;
  r.stateBudget = 60'000;
  return r;
}

uint64_t DailySeed(const CivilDate& date) {
  // Days before 1970 are negative and wrap in the cast, which is well defined, so they get a seed
  // too.
  return Mix(static_cast<uint64_t>(DaysFromCivil(date)) ^ 0xDA11D0057ull);
}

MakeResult MakeDaily(const CivilDate& date) { return MakePuzzle(DailyRecipe(date), DailySeed(date)); }

}  // namespace hoopsort
