#pragma once
// The autoplay bot: plays levels through real touches into the frame loop.
// For each level it asks the solver for an optimal move list, taps the
// source and the destination post through the camera, waits for the
// flights, and presses "nextlevel" once it shows.
#include <cstdio>

#include "app/game_session.h"
#include "engine/input/input.h"

namespace hoopsort {

struct AutoplayDef {
  int levels = 1;
  bool shop = false;                 // buy skins in the store when affordable
  bool memory = false;               // each level's line also shows the memory held
  int frameBudgetPerLevel = 60 * 120;  // frames a level may take before the run fails
  std::FILE* out = stdout;
};

// Returns the process exit code: 0 when every level was solved in budget.
int RunAutoplay(GameSession& session, engine::ScriptedTouches& touches, const AutoplayDef& def);

}  // namespace hoopsort
