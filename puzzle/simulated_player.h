#pragma once
// A simple simulated player who does not search: at every turn it plays the
// move that, with the best tidy move after it (a hoop onto an empty post or
// onto its own colour: one move of look-ahead), leaves the fewest hoops out
// of place, never undoes the move it has just made, breaks ties at random
// and gives up after a patience of moves. Many seeded runs stand for how a
// person who plays by eye gets on with a level.
#include <cstdint>
#include <vector>

#include "puzzle/solver.h"

namespace hoopsort {

struct PlayerDef {
  int runs = 24;
  uint64_t seed = 1;   // run r plays with its own generator seeded from seed and r
  int patience = 0;    // moves before a run gives up; 0 = twice par and four more
  int par = 0;         // the level's optimal move count, for the default patience
};

struct PlayerOutcome {
  int runs = 0;        // runs played (fewer than asked when the deadline came first)
  int solved = 0;
  double successRate = 0;  // solved / runs
  double meanMoves = 0;    // over the solved runs; 0 when none solved
};

// Hoops out of place as the player judges them: every hoop above a hoop of
// another colour, and for each colour every hoop of its bottom runs but the
// longest (those posts cannot all end with that colour).
int HoopsOutOfPlace(const Puzzle& puzzle);

// The moves of run `run` of `def`, as SimulatePlayer plays it: to the
// sorted board, or as far as the player got before giving up.
std::vector<SolveMove> PlayedMoves(const Puzzle& start, const PlayerDef& def, int run);

// Plays the runs; stops early (with the runs played so far) once
// `deadlineSeconds` of wall-clock time have passed, when it is above 0.
PlayerOutcome SimulatePlayer(const Puzzle& start, const PlayerDef& def, double deadlineSeconds = 0);

}  // namespace hoopsort
