#pragma once
// Boards and checks the search tests share.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "puzzle/board.h"
#include "puzzle/solver.h"

namespace hoopsort {

// Replays a path through the model's own rules and says whether it sorts.
inline bool PathSorts(Board p, const std::vector<SolveMove>& path) {
  for (SolveMove m : path) {
    if (!p.ApplyMove(m)) return false;
  }
  return p.LevelComplete();
}

// A deal of `colours` colours of `perColour` hoops each over `posts` posts
// of `capacity` places, filled post by post.
inline Board Dealt(int posts, int capacity, int colours, int perColour, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<BallColor> hoops;
  for (int c = 0; c < colours; ++c) hoops.insert(hoops.end(), perColour, static_cast<BallColor>(c % kColorCount));
  std::shuffle(hoops.begin(), hoops.end(), rng);
  std::vector<std::vector<BallColor>> stacks(posts);
  for (size_t k = 0; k < hoops.size(); ++k) stacks[k / capacity].push_back(hoops[k]);
  return Board::FromColors(std::vector<int32_t>(posts, capacity), stacks);
}

}  // namespace hoopsort
