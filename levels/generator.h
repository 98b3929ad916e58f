#pragma once
// The level generator: levels dealt at random, kept only when the solver
// proves them solvable within a state budget, and shaped by a difficulty curve
// that grows in colours, posts and tightness over the set. The random
// generator is passed in, so a seed always gives the same levels.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/level_data.h"
#include "levels/solver.h"

namespace hoopsort {

using LevelRng = std::mt19937_64;

// What one level of the curve looks like. Every colour fills exactly one
// post of `capacity` places; `spare` more posts start with room only.
struct LevelShape {
  int colours = 2;
  int capacity = 3;
  int spare = 2;
  bool dealAcross = false;  // deal hoops over every post, not colours first
  int minMoves = 1;         // fewer optimal moves than this is too easy
  size_t stateBudget = 20'000;  // what the solver may spend proving it
};

// The curve spans this many levels; later levels keep its last stage.
inline constexpr int kCurveLevels = 300;

// The shape of level `levelNumber` (1-based); the same in a set of any size.
// Level 1 is the one-move tutorial (see TutorialLevel).
LevelShape ShapeFor(int levelNumber);

struct GeneratedLevel {
  Data data;
  int moves = 0;  // optimal move count, proven by the solver
  LevelShape shape;
  SolveStats stats;
};

// The first level: three posts of three places, one move from sorted.
GeneratedLevel TutorialLevel();

// One level of `shape`: of up to `candidates` deals that the solver proves
// within the budget, the one needing the most moves. Nothing when none does.
std::optional<GeneratedLevel> GenerateLevel(const LevelShape& shape, LevelRng& rng,
                                            int candidates = 8, int maxDeals = 400);

struct GeneratedSet {
  std::vector<GeneratedLevel> levels;  // level n is levels[n - 1]
  std::string error;  // set when some level of the curve could not be made
};

// Levels 1 to `count` of the curve; level 1 is the tutorial.
GeneratedSet GenerateSet(int count, LevelRng& rng);

}  // namespace hoopsort
