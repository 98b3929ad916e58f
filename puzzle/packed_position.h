#pragma once
// A position packed for searching: one 64-bit word per post, nibble k holding
// (colour + 1) of the hoop at height k, bottom first, 0 a free place. Hoops
// fill a post from the bottom, so a post's height is the number of nibbles in
// use, and a post holds at most 16 hoops.
//
// Board's rules on words, written once for every search: the solver, the
// level measures, the simulated player and the generator's scramble move and
// test positions through these functions. Their hot loops keep posts in
// arrays of their own and call the word and span functions; PackedPosition
// is the same position as a value, with its capacities beside it.
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "puzzle/board.h"
#include "puzzle/level_data.h"

namespace hoopsort {

using PostWord = uint64_t;

inline constexpr int kPackedMaxCapacity = 16;

// --- one post ---
constexpr int Height(PostWord w) { return (std::bit_width(w) + 3) / 4; }
constexpr int NibbleAt(PostWord w, int k) { return static_cast<int>((w >> (4 * k)) & 0xF); }
// The top hoop's nibble; 0 on an empty post.
constexpr int TopNibble(PostWord w) {
  const int h = Height(w);
  return h == 0 ? 0 : NibbleAt(w, h - 1);
}
// How many hoops from the bottom up share the bottom hoop's colour, for a post
// of `height` hoops (0 when empty).
constexpr int BottomRun(PostWord w, int height) {
  if (height == 0) return 0;
  const PostWord spread = (w & 0xF) * 0x1111111111111111ull;
  const PostWord used = height >= 16 ? ~PostWord{0} : (PostWord{1} << (4 * height)) - 1;
  const PostWord differ = (w ^ spread) & used;
  return differ == 0 ? height : std::countr_zero(differ) / 4;
}
constexpr int BottomRun(PostWord w) { return BottomRun(w, Height(w)); }

// A post's completion rule: no hoops, or `capacity` hoops of one colour.
constexpr bool PostComplete(int height, int bottomRun, int capacity) {
  return height == 0 || (height == capacity && bottomRun == height);
}
constexpr bool PostComplete(PostWord w, int capacity) {
  const int h = Height(w);
  return PostComplete(h, BottomRun(w, h), capacity);
}

// A stack of colours, bottom first.
PostWord PackStack(std::span<const BallColor> bottomFirst);

// --- a position: posts' words beside their capacities ---
// The move rule: the top hoop of a post that has one onto another post with a
// free place. Colour never restricts a move.
constexpr bool CanMove(std::span<const PostWord> posts, std::span<const int> capacity, int from, int to) {
  return from != to && posts[from] != 0 && Height(posts[to]) < capacity[to];
}
// Makes the move CanMove allows (unchecked).
constexpr void MoveTop(PostWord& from, PostWord& to) {
  const int h = Height(from);
  const PostWord top = (from >> (4 * (h - 1))) & 0xF;
  from &= ~(PostWord{0xF} << (4 * (h - 1)));
  to |= top << (4 * Height(to));
}
// Every post complete (a position without posts too).
constexpr bool LevelComplete(std::span<const PostWord> posts, std::span<const int> capacity) {
  for (size_t i = 0; i < posts.size(); ++i)
    if (!PostComplete(posts[i], capacity[i])) return false;
  return true;
}

// Slots of posts in ascending capacity, where posts of one capacity are
// interchangeable: a position laid out in them is canonical when the words of
// each capacity class ascend, so equal positions have equal words.
struct CapacityClasses {
  std::vector<int> cap;
  std::vector<int> segBegin;  // first slot of the slot's capacity class
  std::vector<int> segEnd;    // one past its last slot

  CapacityClasses() = default;
  explicit CapacityClasses(std::vector<int> sortedCap);
  // Sorts the class of `slot`.
  void SortClass(std::span<PostWord> posts, int slot) const;
  // Sorts every class: the canonical form.
  void Canonicalize(std::span<PostWord> posts) const;
};

class PackedPosition {
 public:
  PackedPosition() = default;
  // Capacities and stacks of colours, bottom first. Capacities above 16
  // cannot be packed: check Packable first.
  PackedPosition(std::vector<int> capacity, const std::vector<std::vector<BallColor>>& stacks);
  // The board's resting position (Board::Position).
  static PackedPosition Of(const Board& board);
  // Whether a board's posts fit in words: capacities 0..16, at most that many
  // hoops on each post, and colours of the palette.
  static bool Packable(const Board& board);

  int PostCount() const { return static_cast<int>(posts_.size()); }
  const std::vector<int>& capacity() const { return capacity_; }
  const std::vector<PostWord>& posts() const { return posts_; }

  bool CanMove(BoardMove move) const;
  // Moves the top hoop of move.from onto move.to when CanMove; false and no
  // change otherwise.
  bool ApplyMove(BoardMove move);
  bool Complete(int post) const { return PostComplete(posts_[post], capacity_[post]); }
  bool LevelComplete() const { return hoopsort::LevelComplete(posts_, capacity_); }

  // The colours of each post, bottom first.
  std::vector<std::vector<BallColor>> Stacks() const;

  // The order posts take in a canonical position, where posts of the same
  // capacity are interchangeable: by capacity, then by word. Slot k holds
  // post order[k].
  std::vector<int> CanonicalOrder() const;

  bool operator==(const PackedPosition&) const = default;

 private:
  std::vector<int> capacity_;
  std::vector<PostWord> posts_;
};

}  // namespace hoopsort
