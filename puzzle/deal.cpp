/*
 * Makes the random choices behind a level and turns a finished puzzle into level data. Scramble
 * and the shuffling draw through Below, so a seed repeats its result only while the number and
 * order of draws stay the same. LevelOf comes last and draws nothing.
 */
#include "puzzle/deal.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "puzzle/board_layout.h"

namespace hoopsort {
namespace {

// Rows list places from the top down; free places come first.
std::vector<BallColor> RowOf(const std::vector<BallColor>& bottomFirst, int capacity) {
  // The stack must not be longer than the capacity: the subtraction is unsigned and would wrap.
  std::vector<BallColor> row(capacity - bottomFirst.size(), BallColor::Null);
  row.insert(row.end(), bottomFirst.rbegin(), bottomFirst.rend());
  return row;
}

}  // namespace

int Below(LevelRng& rng, int n) {
  const uint64_t bound = static_cast<uint64_t>(n);
  // A multiple of n; draws at or above it are repeated, since they would favour the small
  // remainders. For n = 10 the last six 64-bit values are redrawn. n must be above zero.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  uint64_t x = rng();
  while (x >= limit) x = rng();
  return static_cast<int>(x % bound);
}

uint64_t Mix(uint64_t x) {
  // Each step can be undone, so different inputs give different outputs; the addition keeps 0 from
  // mapping to 0.
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

void Scramble(PackedPosition& position, int moves, LevelRng& rng) {
  const int posts = position.PostCount();
  std::vector<BoardMove> legal;
  // Equals no move on the board, so the first draw excludes nothing.
  BoardMove back{-1, -1};
  for (int m = 0; m < moves; ++m) {
    legal.clear();
    for (int from = 0; from < posts; ++from)
      for (int to = 0; to < posts; ++to)
        if (const BoardMove move{from, to}; move != back && position.CanMove(move)) legal.push_back(move);
    // Also reached when the one legal move left is the move straight back, so fewer than `moves`
    // may be made.
    if (legal.empty()) return;
    const BoardMove move = legal[Below(rng, static_cast<int>(legal.size()))];
    position.ApplyMove(move);
    back = {move.to, move.from};
  }
}

Puzzle ShufflePosts(Puzzle p, LevelRng& rng) {
  std::vector<size_t> order(p.capacity.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  Shuffle(order, rng);
  Puzzle shuffled;
  // One index moves both capacity and stack, so a post keeps its own balls.
  for (size_t i : order) {
    shuffled.capacity.push_back(p.capacity[i]);
    shuffled.stacks.push_back(std::move(p.stacks[i]));
  }
  return shuffled;
}

Data LevelOf(const Puzzle& p) {
  Data level;
  int maxCapacity = 0;
  for (size_t i = 0; i < p.stacks.size(); ++i) {
    level.vialContents.push_back(RowOf(p.stacks[i], p.capacity[i]));
    maxCapacity = std::max(maxCapacity, p.capacity[i]);
  }
  std::optional<std::vector<V2>> layout = LayoutPosts(static_cast<int>(p.stacks.size()), maxCapacity);
  // LayoutPosts gives nothing for a puzzle that does not fit, and the next line needs a layout, so
  // the caller must have settled the fit.
  assert(layout && "only puzzles that fit the board are laid out");
  level.vialPositions = std::move(*layout);
  return level;
}

}  // namespace hoopsort
