/*
 * Decides whether a level may be played, from its data through its layout to a full solve. The
 * first check to object ends the run and leaves its reason in problem; an empty problem means
 * playable.
 */
#include "levels/playable.h"

#include "core/level_file.h"
#include "levels/board_layout.h"

namespace hoopsort {

PlayableVerdict CheckPlayable(const Data& level, const SolveLimits& limits) {
  PlayableVerdict verdict;
  // The assignment stores the reason and tests it in one step. On these early returns
  // verdict.solve keeps its default value.
  if ((verdict.problem = ValidateLevel(level))) return verdict;
  if ((verdict.problem = LayoutProblem(level))) return verdict;
  const Puzzle puzzle = PuzzleFromData(level);
  if (IsSorted(puzzle)) {
    verdict.problem = "already solved: every post is empty or full of one colour";
    return verdict;
  }
  verdict.solve = Solve(puzzle, limits);
  switch (verdict.solve.status) {
    case SolveStatus::Solved:
      break;
    case SolveStatus::Unsolvable:
      verdict.problem = "unsolvable: no sequence of moves sorts it";
      break;
    case SolveStatus::LimitExceeded:
      verdict.problem = "not proven solvable within the solver's budget: " + verdict.solve.detail;
      break;
    case SolveStatus::Invalid:
      verdict.problem = "cannot be solved: " + verdict.solve.detail;
      break;
  }
  return verdict;
}

std::optional<std::string> WhyUnplayable(const Data& level) { return CheckPlayable(level).problem; }

}  // namespace hoopsort
