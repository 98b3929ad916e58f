/*
 * Judges a level by a chain of checks that stops at the first problem, running the solver's search
 * last. The verdict carries the problem's text, or none when the level passes, and the solve
 * result once a line or the solver has supplied one.
 */
#include "puzzle/playable.h"

#include "puzzle/level_file.h"
#include "puzzle/board_layout.h"

namespace hoopsort {

PlayableVerdict CheckPlayable(const Data& level, const SolveLimits& limits, const std::vector<SolveMove>& line) {
  PlayableVerdict verdict;
  // The assignment stores the answer and tests whether it holds a problem, so later steps see only
  // levels that passed validation.
  if ((verdict.problem = ValidateLevel(level))) return verdict;
  if ((verdict.problem = LayoutProblem(level))) return verdict;
  const Puzzle puzzle = PuzzleFromData(level);
  if (LevelComplete(puzzle)) {
    verdict.problem = "already solved: every post is empty or full of one colour";
    return verdict;
  }
  // A line that sorts the level spares the search, but nothing shows it is the shortest, so
  // optimal stays false.
  if (!line.empty() && LineSorts(Board::FromData(level), line)) {
    verdict.solve.status = SolveStatus::Solved;
    verdict.solve.path = line;
    verdict.solve.moves = static_cast<int>(line.size());
    verdict.solve.optimal = false;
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

std::optional<std::string> WhyUnplayable(const Data& level, const std::vector<SolveMove>& line) {
  return CheckPlayable(level, kPlayableSolveLimits, line).problem;
}

}  // namespace hoopsort
