#pragma once
// Whether a level that decodes can be played: the one check the game runs on
// every level it loads, `hoopsort-levels check` runs on a folder and the
// level bridge runs on an upload, so all three refuse the same files with the
// same reasons.
//
// A level is playable when, in this order:
// - its structure is valid (ValidateLevel);
// - every post stands inside the board the camera shows, no taller than it
//   fits, and no two posts overlap (LayoutProblem);
// - it is not already sorted (it would pay for nothing);
// - a line known to sort it does (the one a level set records), or else the
//   solver proves it solvable within the limits given.
#include <optional>
#include <string>
#include <vector>

#include "puzzle/level_data.h"
#include "puzzle/solver.h"

namespace hoopsort {

// The budget the game gives the solver for a level it loads: a bound on
// states, not on time, so a level is accepted or refused alike on every
// machine.
inline constexpr SolveLimits kPlayableSolveLimits{};

struct PlayableVerdict {
  std::optional<std::string> problem;  // why the level cannot be played; nothing when it can
  SolveResult solve;                   // the solver's answer, when it got that far
  bool ok() const { return !problem; }
};

// With a `line` that sorts the level, `solve` is that line (not proven the
// fewest); a line that does not is passed over for the solver.
PlayableVerdict CheckPlayable(const Data& level, const SolveLimits& limits = kPlayableSolveLimits,
                              const std::vector<SolveMove>& line = {});

// The problem alone, for callers that only need the verdict (the game).
std::optional<std::string> WhyUnplayable(const Data& level, const std::vector<SolveMove>& line = {});

}  // namespace hoopsort
