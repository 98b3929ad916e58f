/*
 * Packs stacks of colours into one word per post and keeps them as a position that checks its own
 * moves. PackStack builds the words without range checks, so a board must pass Packable before Of
 * or the constructor packs it. ApplyMove then edits the words in place, and Stacks turns them back
 * into colours. CapacityClasses reorders a caller's words, while CanonicalOrder only reports an
 * order of posts.
 */
#include "puzzle/packed_position.h"

#include <algorithm>
#include <numeric>

namespace hoopsort {

PostWord PackStack(std::span<const BallColor> bottomFirst) {
  PostWord w = 0;
  // Colours 2 then 0 become nibbles 3 and 1, the word 0x13; the added 1 keeps colour 0 apart from
  // a free place.
  for (size_t k = 0; k < bottomFirst.size(); ++k)
    w |= static_cast<PostWord>(static_cast<int>(bottomFirst[k]) + 1) << (4 * k);
  return w;
}

CapacityClasses::CapacityClasses(std::vector<int> sortedCap) : cap(std::move(sortedCap)) {
  const int n = static_cast<int>(cap.size());
  segBegin.resize(n);
  segEnd.resize(n);
  // Starts spread forwards and ends backwards between equal neighbours, which is why the
  // capacities must arrive sorted: {4, 4, 6} gives starts {0, 0, 2} and ends {2, 2, 3}.
  for (int i = 0; i < n; ++i) segBegin[i] = (i > 0 && cap[i - 1] == cap[i]) ? segBegin[i - 1] : i;
  for (int i = n - 1; i >= 0; --i) segEnd[i] = (i + 1 < n && cap[i + 1] == cap[i]) ? segEnd[i + 1] : i + 1;
}

void CapacityClasses::SortClass(std::span<PostWord> posts, int slot) const {
  std::sort(posts.begin() + segBegin[slot], posts.begin() + segEnd[slot]);
}

void CapacityClasses::Canonicalize(std::span<PostWord> posts) const {
  for (size_t k = 0; k < posts.size(); k = static_cast<size_t>(segEnd[k]))
    std::sort(posts.begin() + static_cast<std::ptrdiff_t>(k), posts.begin() + segEnd[k]);
}

PackedPosition::PackedPosition(std::vector<int> capacity, const std::vector<std::vector<BallColor>>& stacks)
    : capacity_(std::move(capacity)), posts_(capacity_.size(), 0) {
  // A post without a stack stays empty, and stacks beyond the last capacity are ignored.
  for (size_t i = 0; i < posts_.size() && i < stacks.size(); ++i) posts_[i] = PackStack(stacks[i]);
}

PackedPosition PackedPosition::Of(const Board& board) {
  return PackedPosition(std::vector<int>(board.capacity.begin(), board.capacity.end()), board.Stacks());
}

bool PackedPosition::Packable(const Board& board) {
  const std::vector<std::vector<BallColor>> stacks = board.Stacks();
  for (size_t i = 0; i < board.capacity.size(); ++i) {
    if (board.capacity[i] < 0 || board.capacity[i] > kPackedMaxCapacity) return false;
    if (i < stacks.size() && stacks[i].size() > static_cast<size_t>(kPackedMaxCapacity)) return false;
    for (BallColor c : i < stacks.size() ? stacks[i] : std::vector<BallColor>{})
      if (static_cast<int>(c) < 0 || static_cast<int>(c) >= kColorCount) return false;
  }
  return true;
}

bool PackedPosition::CanMove(BoardMove move) const {
  const int n = PostCount();
  // The range tests must come first, since the shared rule indexes both spans unchecked.
  return move.from >= 0 && move.from < n && move.to >= 0 && move.to < n &&
         hoopsort::CanMove(posts_, capacity_, move.from, move.to);
}

bool PackedPosition::ApplyMove(BoardMove move) {
  if (!CanMove(move)) return false;
  MoveTop(posts_[move.from], posts_[move.to]);
  return true;
}

std::vector<std::vector<BallColor>> PackedPosition::Stacks() const {
  std::vector<std::vector<BallColor>> out(posts_.size());
  for (size_t i = 0; i < posts_.size(); ++i)
    for (int k = 0; k < Height(posts_[i]); ++k) out[i].push_back(static_cast<BallColor>(NibbleAt(posts_[i], k) - 1));
  return out;
}

std::vector<int> PackedPosition::CanonicalOrder() const {
  std::vector<int> order(posts_.size());
  std::iota(order.begin(), order.end(), 0);
  // Capacities {6, 4, 4} with words {0, 5, 1} give {2, 1, 0}; stability keeps identical posts in
  // index order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (capacity_[a] != capacity_[b]) return capacity_[a] < capacity_[b];
    return posts_[a] < posts_[b];
  });
  return order;
}

}  // namespace hoopsort
