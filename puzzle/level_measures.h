#pragma once
// What makes a level hard, measured: the optimal move count (par), how many
// positions the player can wander into, how many of them are dead ends, how
// many first moves keep the way open, the free places at the start, and how a
// simulated player who plays by eye gets on. One difficulty score sums them
// up (see DifficultyScore).
//
// Every move of this game can be undone (the hoop goes back onto the place it
// left), so no position reachable from a solvable start is ever truly lost.
// What traps a player is the position that tidy play cannot finish: a dead
// end here is a position from which no sequence of tidy moves (a hoop onto an
// empty post or onto a hoop of its own colour) sorts the level, so the player
// must bury a hoop under another colour, or undo, to get on.
#include <cstddef>
#include <optional>
#include <string>

#include "puzzle/level_data.h"
#include "puzzle/simulated_player.h"
#include "puzzle/solver.h"

namespace hoopsort {

struct MeasureLimits {
  // Positions visited from the start, nearest first. A level with more
  // positions than this is measured over the ones nearest its start.
  size_t maxPositions = 4'000;
  size_t tidyStates = 2'000;  // what one dead-end question may visit
  size_t deadEndSample = 400; // positions asked, spread evenly over those visited
  PlayerDef player;           // its par is filled in from the proof
  SolveLimits solve;
  int provenPar = -1;         // par the caller has proven already; the proof is not repeated
  double maxSeconds = 0;      // the whole measurement; 0 = no time limit
};

struct LevelMeasures {
  SolveStatus status = SolveStatus::Invalid;  // of the proof of par
  int par = -1;
  size_t reachable = 0;        // distinct positions (posts of one capacity interchangeable)
  bool reachableAll = false;   // false: there are more than `reachable`
  double deadEndShare = 0;     // of the positions asked whose question was answered
  size_t deadEndsAsked = 0;    // positions answered
  int firstMoves = 0;          // distinct first moves
  int openFirstMoves = 0;      // first moves that leave a position tidy play can finish
  int closedFirstMoves = 0;    // first moves into a dead end; a question left unanswered counts for neither
  int freePlaces = 0;
  double room = 0;             // free places over the largest capacity: room in posts
  PlayerOutcome player;
  double score = 0;
  bool complete = false;  // false: the time budget or a limit cut a measure short
  std::string detail;     // what was cut short, or why the level was not measured
};

// The measures and the score of one level. With limits.maxSeconds set, the
// whole measurement keeps to about that budget: what did not fit is left
// partial and `complete` is false.
LevelMeasures MeasureLevel(const Puzzle& start, const MeasureLimits& limits = {});
LevelMeasures MeasureLevel(const Data& level, const MeasureLimits& limits = {});

// Whether tidy moves alone sort `position` (true, false, or nothing when the
// question took more than `maxStates` positions).
std::optional<bool> TidySolvable(const Puzzle& position, size_t maxStates);

// The difficulty score, 0 (trivial) to 100, from the measures.
double DifficultyScore(const LevelMeasures& m);

}  // namespace hoopsort
