#pragma once
// FlyingMoves: keeps hoops in the air on a level, for benchmarks of a busy
// frame. Each Next() sends the next move of a solution through taps once the
// last one has been sent, and starts the level again when it is solved.
#include <cstddef>

#include "puzzle/solver.h"

namespace hoopsort::testing {

class GameHarness;

class FlyingMoves {
 public:
  // The harness's game is already playing `level`.
  FlyingMoves(GameHarness& h, int level);
  void Next();

 private:
  GameHarness& h_;
  int level_;
  SolveResult plan_;
  size_t next_ = 0;
};

}  // namespace hoopsort::testing
