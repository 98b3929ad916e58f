#pragma once
// Board: the puzzle state of one level as a plain value. Posts by index
// (0-based, the level's rows in order), hoops by id (0-based, in the order the
// level creates them), the hoop held by the player, the hoops on their way to
// a post, and the moves made. The move rules are defined here for play; the
// game plays through them and tests use them without a scene. The searches
// (solver, measures, simulated player, generator) move packed positions by
// the same rules (puzzle/packed_position.h), held to these by a property test.
//
// Callers may rely on: hoops.size() + projectedHoops.size() <= capacity for
// every post as long as hoops are sent only where TapDrop or ReleaseDrop
// say; a hoop id is in at most one list of one post, or held.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "puzzle/level_data.h"

namespace hoopsort {

using HoopId = int32_t;
inline constexpr int kNoPost = -1;
inline constexpr HoopId kNoHoop = -1;

// How a dropped hoop travels to its destination.
enum class FlightKind {
  ShortPutBack,   // set back down onto the post it came from
  DropFromAbove,  // flown over the destination and dropped onto it
};

struct DropTarget {
  int destination = kNoPost;
  FlightKind flight = FlightKind::DropFromAbove;
  bool operator==(const DropTarget&) const = default;
};

// One move: the top hoop of post `from` onto post `to`.
struct BoardMove {
  int from = 0;
  int to = 0;
  bool operator==(const BoardMove&) const = default;
};

// The completion rule of one post, over the colours of its resting hoops
// bottom first (`colourAt(k)` for k < resting): none, or exactly `capacity`
// hoops of one colour.
template <class ColourAt>
bool StackComplete(int32_t capacity, size_t resting, ColourAt colourAt) {
  if (resting == 0) return true;
  if (static_cast<int64_t>(resting) != capacity) return false;
  for (size_t k = 1; k < resting; ++k)
    if (colourAt(k) != colourAt(0)) return false;
  return true;
}

struct Board {
  std::vector<int32_t> capacity;                    // per post, fixed
  std::vector<std::vector<HoopId>> hoops;           // resting, index 0 the bottom
  std::vector<std::vector<HoopId>> projectedHoops;  // sent and still flying, in send order
  std::vector<BallColor> colors;                    // by hoop id
  HoopId held = kNoHoop;                            // lifted and not yet sent
  int activePost = kNoPost;                         // the post the held hoop came from
  int receivingPost = kNoPost;                      // destination of the latest send; none once any hoop lands
  std::vector<BoardMove> moves;                     // moves made and not undone, in order

  // Rows run from the top place down; Null places are skipped. Hoop ids
  // follow the rows in order, each row from its top place down, as a level
  // start creates them.
  static Board FromData(const Data& level);
  // Capacities and stacks of colours (bottom first); ids in that order.
  static Board FromColors(std::vector<int32_t> capacity,
                          const std::vector<std::vector<BallColor>>& stacks);

  int PostCount() const { return static_cast<int>(capacity.size()); }
  bool ValidPost(int post) const { return post >= 0 && post < PostCount(); }
  BallColor ColorOf(HoopId hoop) const { return colors.at(static_cast<size_t>(hoop)); }

  // Resting plus flying hoops fill every place.
  bool Full(int post) const;
  // No resting and no flying hoops.
  bool Empty(int post) const;
  // No resting hoops, or every place holds a resting hoop of the bottom
  // hoop's colour. Flying hoops do not count.
  bool Complete(int post) const;
  // Every post complete (so a board without posts is complete).
  bool LevelComplete() const;
  // Nothing held and nothing flying.
  bool Settled() const;

  // --- the move rules ---
  // True when `post` may give up its top hoop: nothing is flying to it, it
  // has a resting hoop, and it is not the receiving post.
  bool CanLift(int post) const;
  // Where the held hoop goes when `tapped` is tapped: back onto its own post
  // (short put-back) when that post or a full one is tapped, otherwise onto
  // `tapped` from above.
  DropTarget TapDrop(int tapped) const;
  // Where a dragged hoop goes when let go over the posts `found` (in the
  // order found): the last one that is its origin or has room, else its
  // origin. The flight is always a drop from above. Entries that are not
  // posts are skipped.
  int ReleaseDrop(std::span<const int> found) const;

  // --- the steps of a move ---
  // Takes the top resting hoop of `post` into the hand; kNoHoop (and no
  // change) when a hoop is already held or CanLift says no.
  HoopId Lift(int post);
  // The held hoop starts flying to `destination`, which becomes the
  // receiving post. A hoop sent to another post than its own is a move.
  // False (and no change) when nothing is held or `destination` is full and
  // not the hoop's own post.
  bool Send(int destination);
  // A flying hoop arrives: it goes on top of its destination's resting
  // hoops, and no post is receiving any more. False for a hoop not in flight.
  bool Land(HoopId hoop);
  // The post `hoop` is flying to; kNoPost when it is not in flight.
  int DestinationOf(HoopId hoop) const;

  // --- undo ---
  // A move can be taken back: one was made, the board is settled and the
  // level is not solved.
  bool CanUndo() const;
  struct Undoing {
    HoopId hoop = kNoHoop;
    BoardMove move;  // the move being taken back: the hoop flies from move.to to move.from
  };
  // Takes back the latest move: its hoop leaves the top of move.to and flies
  // back to move.from (land it with Land). Nothing when CanUndo says no.
  std::optional<Undoing> BeginUndo();

  // --- whole moves on a position (solver, generator, tests) ---
  // Lifts, sends and lands at once if the rules allow a move from `from` to
  // another post `to` with room; false and no change otherwise.
  bool ApplyMove(BoardMove move);
  // The position the board comes to rest in: every flying hoop landed, the
  // held hoop back on its post; the moves made are kept.
  Board Position() const;
  // The colours of each post's hoops at rest, bottom first (of Position()).
  std::vector<std::vector<BallColor>> Stacks() const;

  // A hash of everything above except the colours (fixed for a level).
  uint64_t Hash() const;

  bool operator==(const Board&) const = default;
};

}  // namespace hoopsort
