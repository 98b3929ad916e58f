#pragma once
// Stars of a solved level, from its best move count against its par: three in
// par, two up to a quarter over par (and never fewer than two moves over),
// one for any other solution. Nothing solved or no par known gives none.
namespace hoopsort {

inline constexpr int kMaxStars = 3;

// The most moves over par that still earn two stars.
constexpr int TwoStarAllowance(int par) { return par / 4 > 2 ? par / 4 : 2; }

// best: the fewest moves the level was solved in (0 = not solved);
// par: its optimal move count (< 0 = unknown). An unknown par gives a solved
// level one star: it was solved, and nothing says how well.
constexpr int StarsFor(int best, int par) {
  if (best <= 0) return 0;
  if (par < 0) return 1;
  if (best <= par) return 3;
  if (best - par <= TwoStarAllowance(par)) return 2;
  return 1;
}

}  // namespace hoopsort
