#pragma once
// The level solver: the fewest moves that sort a level, and one move list
// that does it. A move takes the top hoop of one post onto any other post with
// a free place; colour never restricts a move. A level is sorted when every
// post is empty or holds exactly `capacity` hoops of one colour.
//
// The search is A* over states in which posts of the same capacity are
// interchangeable (they are sorted before hashing), with a lower bound that
// never overestimates, so the move count it reports is optimal. Memory is
// and time are bounded by `SolveLimits`; a search that reaches a bound says so.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/level_data.h"

namespace hoopsort {

struct Post;

// The solver's view of a level: per post its capacity and its hoops, bottom
// first. Post indices are those of the level's rows.
struct Puzzle {
  std::vector<int> capacity;
  std::vector<std::vector<BallColor>> stacks;
  bool operator==(const Puzzle&) const = default;
};

// Rows run from the top place down and Null places are skipped, as the level
// start stacks them.
Puzzle PuzzleFromData(const Data& level);
// The resting hoops of live posts (hoops in flight are not counted).
Puzzle PuzzleFromPosts(std::span<const std::unique_ptr<Post>> posts);

// Every post empty or full of one colour.
bool IsSorted(const Puzzle& puzzle);

struct SolveMove {
  int from = 0;  // 0-based post index
  int to = 0;
  bool operator==(const SolveMove&) const = default;
};

// Plays one move if the model allows it (a hoop on `from`, a free place on
// `to`, two different posts); returns false and changes nothing otherwise.
bool ApplyMove(Puzzle& puzzle, SolveMove move);

enum class SolveStatus {
  Solved,         // `moves` is optimal and `path` plays it
  Unsolvable,     // no move sequence sorts the level
  LimitExceeded,  // the search stopped at one of the SolveLimits
  Invalid,        // the puzzle is malformed or too large to represent
};

struct SolveLimits {
  size_t maxStates = 2'000'000;   // distinct states kept
  size_t maxBytes = 256u << 20;   // memory of the search tables (big levels have big states)
  double maxSeconds = 0;          // wall-clock time; 0 = no time limit
};

struct SolveStats {
  size_t statesExpanded = 0;
  size_t statesStored = 0;
  size_t peakBytes = 0;  // memory held by the search tables at their largest
};

struct SolveResult {
  SolveStatus status = SolveStatus::Invalid;
  int moves = -1;  // optimal move count when Solved
  std::vector<SolveMove> path;
  SolveStats stats;
  std::string detail;  // why, for Invalid and LimitExceeded
};

SolveResult Solve(const Puzzle& puzzle, const SolveLimits& limits = {});
SolveResult Solve(const Data& level, const SolveLimits& limits = {});

// Posts up to this capacity, and up to this many posts, can be searched.
inline constexpr int kSolverMaxCapacity = 16;
inline constexpr int kSolverMaxPosts = 255;

}  // namespace hoopsort
