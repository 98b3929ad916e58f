#pragma once
// The decisions of the move engine, apart from touches and animation: whether
// a tapped post gives up its top hoop, where a held hoop goes, and when the
// level is solved. They read the post model only and change nothing.
#include <memory>
#include <span>

#include "core/post.h"

namespace hoopsort {

// How a dropped hoop travels to its destination.
enum class FlightKind {
  ShortPutBack,   // set back down onto the post it came from
  DropFromAbove,  // flown over the destination and dropped onto it
};

struct DropTarget {
  Post* destination = nullptr;
  FlightKind flight = FlightKind::DropFromAbove;
};

// True when `post` may give up its top hoop: nothing is flying to it, it has
// a resting hoop, and it is not the post receiving the latest drop.
bool CanLift(const Post& post, const Post* receivingPost);

// Where a held hoop from `activePost` goes when `tapped` is tapped: back onto
// its own post (short put-back) when that post or a full one is tapped,
// otherwise onto `tapped` from above.
DropTarget TapDrop(Post& tapped, Post& activePost);

// Where a dragged hoop goes when let go over the posts `found` (in the order
// found): the last one that is its origin or has room, else its origin. The
// flight is always a drop from above. Null entries are skipped.
Post& ReleaseDrop(Post& originPost, std::span<Post* const> found);

// True when every post is complete (so a level without posts is complete).
bool LevelComplete(std::span<const std::unique_ptr<Post>> posts);
bool LevelComplete();  // over Post::pool

}  // namespace hoopsort
