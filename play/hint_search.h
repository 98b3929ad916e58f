#pragma once
// The game's hint policy: which searches answer a hint or the dead-end check,
// in what order and within what limits, on a solver it is given.
#include <cstdint>
#include <vector>

#include "puzzle/board.h"
#include "puzzle/solver.h"

namespace hoopsort {

// The search behind a hint. A hint is the first move of a proven optimal
// solution whenever one is known:
// - a position on the latest proven line (a suffix of an optimal solution is
//   optimal) is answered at once, so following hints, or the line of the
//   level's start, costs nothing;
// - otherwise A* within kHintLimits, with the stronger bound, proves the
//   fewest moves, or stops with a lower bound; a weighted search then finds
//   a solution, which is optimal too when it is no longer than that bound.
// When neither proves it, the answer says so (`optimal == false`): the hint is
// then a move of a good solution, not always of the best. An Unsolvable
// answer is always a proof. Runs a slice at a time on the solver it is given.
// The state counts are the working limits (the same answer on every
// machine); the times only guard a slow one.
inline constexpr SolveLimits kHintLimits{
    .maxStates = 20'000, .maxBytes = Solver::kRetainBytes, .maxSeconds = 0.5, .strongBound = true};
inline constexpr SolveLimits kHintFallbackLimits{
    .maxStates = 200'000, .maxBytes = Solver::kRetainBytes, .maxSeconds = 1.0, .weight = 3};

// The dead-end check: any way out of a position (a weighted search; the
// moves it finds are not the fewest), or a proof that there is none.
inline constexpr SolveLimits kWayOutLimits = kHintFallbackLimits;

// A level's start whose fewest moves are known (its par) and whose line was
// not recorded with it is checked for no shorter line and then searched for
// a line of that length, each within these limits; the answer is then
// proven here, not taken on trust. (A recorded line is proven by the level
// tool's check of the set and replayed on the board before it is taken.)
inline constexpr SolveLimits kKnownFewestLimits{
    .maxStates = 100'000, .maxBytes = Solver::kRetainBytes, .maxSeconds = 1.0};

class HintSearch {
 public:
  explicit HintSearch(Solver& solver) : solver_(solver) {}
  // `fewest`, when known (the level's par for its start), lets the search
  // rule out anything shorter and take the first line of that length.
  void Start(const Board& position, int fewest = -1);
  // The dead-end check alone (kWayOutLimits): Solved or Unsolvable, never
  // a hint to show.
  void StartWayOut(const Board& position);
  // Searches for at most `seconds`; true once done.
  bool Continue(double seconds);
  bool Done() const { return done_; }
  const SolveResult& result() const { return answer_; }
  // The whole search at once.
  const SolveResult& Run(const Board& position);
  // Drops the proven line (a new level).
  void Forget();
  // Takes `line` as the proven line from `position` (a level set records an
  // optimal line of each level, proven when the set was checked) when it
  // sorts the board; false, and nothing kept, when it does not.
  bool AdoptLine(const Board& position, const std::vector<SolveMove>& line);
  // The answer came from the proven line, without a search.
  bool FromLine() const { return fromLine_; }
  // The position was one move off the proven line and answered from there.
  bool NearLine() const { return nearLineAnswer_; }

 private:
  enum class Stage { NearShorter, NearAsLong, Below, Known, Proof, Fallback, WayOut };
  void Begin(Stage stage, const SolveLimits& limits);
  void Finish(SolveResult r);
  void KeepLine(const Board& from, const std::vector<SolveMove>& line);
  bool AnswerFromLine();
  bool NextToLine();

  Solver& solver_;
  Board position_;
  SolveResult answer_;
  int proven_ = 0;  // the first stage's lower bound
  int known_ = -1;  // the fewest moves the caller knows of
  Stage stage_ = Stage::Proof;
  bool fromLine_ = false;
  bool nearLineAnswer_ = false;
  bool done_ = true;
  // The latest proven optimal line: the positions it passes (colours per
  // post) and the move taken from each.
  std::vector<int32_t> lineCapacity_;
  std::vector<std::vector<std::vector<BallColor>>> linePositions_;
  std::vector<SolveMove> lineMoves_;
  std::vector<SolveMove> nearLine_;  // one move back onto the line, then the line
};

}  // namespace hoopsort
