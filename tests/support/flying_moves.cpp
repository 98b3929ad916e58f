/*
 * Replays a solver's path as taps, at most one move per call, and solves afresh after each
 * restart.
 */
#include "tests/support/flying_moves.h"

#include "services/preference_keys.h"
#include "services/util.h"
#include "tests/support/game_harness.h"

namespace hoopsort::testing {

FlyingMoves::FlyingMoves(GameHarness& h, int level) : h_(h), level_(level), plan_(Solve(h.game().board)) {}

void FlyingMoves::Next() {
  Game& game = h_.game();
  // If a hoop is held or the post can't lift, next_ stays put and a later call retries.
  if (game.board.held == kNoHoop && next_ < plan_.path.size() && game.board.CanLift(plan_.path[next_].from)) {
    h_.TapPost(plan_.path[next_].from);
    h_.TapPost(plan_.path[next_].to);
    ++next_;
  }
  if (game.completed || next_ == plan_.path.size()) {
    Util::Set(Keys::level, level_);
    game.StartLevel();
    h_.Frames(60);
    plan_ = Solve(game.board);
    next_ = 0;
  }
}

}  // namespace hoopsort::testing
