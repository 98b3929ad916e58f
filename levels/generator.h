#pragma once
// The level generator: levels dealt at random, kept only when the solver
// proves them, measured, and chosen along a difficulty curve. The curve runs
// in stretches; each stretch brings one new element (another colour, taller
// posts, mixed capacities, one free post, a third row), its first level shows
// the element gently, and within a stretch the levels climb in tens with a
// rest level after each climb. Boards with one free post, mixed posts or many
// hoops are scrambled from the sorted board by random moves rather than
// dealt, so the solver can prove them in good time. A seed always gives the
// same levels, on any number of threads.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/level_data.h"
#include "puzzle/level_measures.h"
#include "puzzle/deal.h"
#include "puzzle/solver.h"

namespace hoopsort {

// What a stretch of the curve brings: more colours, taller posts, posts of
// two capacities, one free post or a third row.
struct LevelElement {
  enum class Kind { None, Colours, Capacity, MixedCapacities, OneFreePost, ThreeRows };
  Kind kind = Kind::None;
  int count = 0;  // how many colours, or the capacity, that Colours or Capacity brings

  // The name the level manifest and the map give it ("3 colours",
  // "capacity 4", "mixed capacities", "one free post", "three rows"); empty
  // for None.
  std::string Name() const;
  explicit operator bool() const { return kind != Kind::None; }
  bool operator==(const LevelElement&) const = default;
};

// What one level of the curve looks like. Every colour fills exactly one
// post: `colours - tallColours` of them posts of `capacity` places, the other
// `tallColours` posts of `capacity + 1`. `spare` more posts of `capacity`
// start with room only.
struct LevelShape {
  int colours = 2;
  int capacity = 3;
  int tallColours = 0;
  int spare = 2;
  bool dealAcross = false;  // deal hoops over every post, not posts filled in turn
  // Above 0: instead of a deal, the sorted board scrambled by this many
  // random moves (see Deal in generator.cpp).
  int scramble = 0;
  int minMoves = 2;         // fewer optimal moves than this is too easy
  size_t stateBudget = 20'000;  // what the solver may spend proving a deal
  double hardness = 0.5;    // which candidate to keep: 0 the easiest, 1 the hardest by score
  int candidates = 4;       // proven deals to choose from
  LevelElement element;     // the element this level brings first, if any

  int Posts() const { return colours + spare; }
  int LargestCapacity() const { return tallColours > 0 ? capacity + 1 : capacity; }
};

// The curve's new elements, by the level that brings each.
struct CurveElement {
  int level;
  LevelElement element;
};
const std::vector<CurveElement>& CurveElements();

// The shape of level `levelNumber` (1-based). Level 1 is the one-move
// tutorial (see TutorialLevel); later levels past the curve's end keep its
// last stretch.
LevelShape ShapeFor(int levelNumber);

struct GeneratedLevel {
  Data data;
  int moves = 0;  // optimal move count, proven by the solver
  std::vector<BoardMove> line;  // one line of that many moves
  LevelShape shape;
  LevelMeasures measures;
};

// The first level: three posts of three places, one move from sorted.
GeneratedLevel TutorialLevel();

// Up to `candidates` deals of `shape` that the solver proves within the
// budget with at least the shape's fewest moves, each measured; at most
// `maxDeals` deals are tried.
std::vector<GeneratedLevel> GenerateCandidates(const LevelShape& shape, LevelRng& rng, int candidates = 4,
                                               int maxDeals = 80);
// The candidate the shape's hardness asks for, or nothing when no deal was
// proven.
std::optional<GeneratedLevel> GenerateLevel(const LevelShape& shape, LevelRng& rng, int candidates = 4);

struct GeneratedSet {
  std::vector<GeneratedLevel> levels;  // level n is levels[n - 1]
  std::string error;  // set when some level of the curve could not be made
};

// Levels 1 to `count` of the curve, made on `threads` threads (0: one per
// core). Level n is dealt from its own generator seeded from `seed` and n, so
// the set does not depend on the threads; a level that repeats an earlier one
// (up to colours and post order) is dealt again.
// `made`, when given, hears of every level as it is finished (from the
// thread that made it): its number and the seconds it took.
GeneratedSet GenerateSet(int count, uint64_t seed, unsigned threads = 0,
                         const std::function<void(int level, double seconds)>& made = {});

}  // namespace hoopsort
