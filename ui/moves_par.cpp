// Moves against par: the game page counts the moves made (undone ones do not
// count) beside the level's par; the ending page shows both, a mark when the
// level was solved in par, the hints and undos used and the best count,
// which is kept per level in the preferences.
#include <algorithm>
#include <string>

#include "core/game.h"
#include "services/util.h"

namespace hoopsort {

void Game::UpdateMoveTexts() {
  text("moves", "moves " + std::to_string(MovesMade()));
  text("par", par >= 0);
  if (par >= 0) text("par", "par " + std::to_string(par));
}

void Game::ShowMovesOnEnding() {
  const int moves = MovesMade();
  // Kept at the solve (PassLevel), this solve's count among them.
  const int best = Util::Get(Keys::best, level);
  std::string result = "moves " + std::to_string(moves);
  if (par >= 0) result += " · par " + std::to_string(par);
  text("result", result);
  text("inpar", par >= 0 && moves <= par);
  text("assists", "hints " + std::to_string(hints) + " · undos " + std::to_string(undos));
  text("best", "best " + std::to_string(best == 0 ? moves : std::min(best, moves)));
}

}  // namespace hoopsort
