#pragma once
// The random pieces every maker of levels shares: draws that give the same
// numbers with every standard library (the generator's level set, the daily
// puzzle on every device), the scramble of a sorted board, and a puzzle
// written as a level laid out by the board's rule.
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "puzzle/level_data.h"
#include "puzzle/packed_position.h"
#include "puzzle/solver.h"

namespace hoopsort {

using LevelRng = std::mt19937_64;

// A uniform draw in [0, n): rejection sampling on the raw 64-bit output.
int Below(LevelRng& rng, int n);

template <class T>
void Shuffle(std::vector<T>& v, LevelRng& rng) {
  for (int i = static_cast<int>(v.size()) - 1; i > 0; --i) std::swap(v[i], v[Below(rng, i + 1)]);
}

// A 64-bit finaliser, for seeds made of other seeds.
uint64_t Mix(uint64_t x);

// Scrambles a sorted position with `moves` random moves, never straight
// back. Every move can be taken back, so the position stays solvable however
// far it goes.
void Scramble(PackedPosition& position, int moves, LevelRng& rng);

// The posts in a random order.
Puzzle ShufflePosts(Puzzle p, LevelRng& rng);

// The puzzle as a level, its posts laid out by the board's rule (LayoutPosts);
// the puzzle must fit the board.
Data LevelOf(const Puzzle& p);

}  // namespace hoopsort
