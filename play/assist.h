#pragma once
// Assist: what the game knows of the level's positions for its hints and
// its dead-end check. It reads the board, never changes it, and holds no
// scene: the game shows what it answers (the marks, the hand, the notice).
//
// The resting position is searched a slice at a time (Analyse, once a
// frame). Every move can be taken straight back, so once one position of a
// level is proven solvable every position reached from it is too: from then
// on a position is searched only when a hint is asked for.
#include <memory>
#include <vector>

#include "play/hint_search.h"
#include "puzzle/board.h"
#include "puzzle/solver.h"

namespace hoopsort {

class Assist {
 public:
  // A level start: nothing known of its positions, nothing asked.
  void Start();
  // Takes the level set's optimal `line` of the start `board` as the proven
  // line, when it sorts the board; false when it does not.
  bool AdoptLine(const Board& board, const std::vector<SolveMove>& line);
  // A hint is asked for the position now; TakeHintAnswer gives the answer.
  void AskHint() { hintWanted_ = true; }

  struct Step {
    bool moved = false;         // another resting position than the last step's
    bool answered = false;      // the search answered in this step
    bool firstDeadEnd = false;  // and found no way out, the first time this level
    int par = -1;               // and proved the fewest moves of the level's start
  };
  // A slice of at most `seconds` of the search on the resting position of
  // `board`; `par` is the level's (-1 unknown: the start's search finds it).
  Step Analyse(const Board& board, int par, double seconds);
  // What the search knows of the position now; null while it runs.
  const SolveResult* Analysis() const;
  // The answer to the hint asked for, once there is one (given once); null
  // before.
  const SolveResult* TakeHintAnswer();
  // The position now has no way out (proven).
  bool deadEnd() const { return deadEnd_; }

 private:
  // Room for the searches of the largest shipped levels from the first
  // level on, so a long session does not grow as its levels do.
  static constexpr size_t kTableStates = 40'000;
  static constexpr size_t kTableKeyBytes = 40;

  std::shared_ptr<Solver> solver_;
  std::shared_ptr<HintSearch> search_;
  uint64_t analysedKey_ = 0;      // the resting position of the last step; 0 = none
  uint64_t searchedKey_ = 0;      // the position the search holds
  bool searchedForHint_ = false;  // searched for the fewest moves, not only a way out
  bool provenSolvable_ = false;   // a position of this level has a solution
  bool hintWanted_ = false;
  bool deadEnd_ = false;
  bool deadEndSaid_ = false;
};

}  // namespace hoopsort
