/*
 * Answers each question from the posts passed in and keeps nothing between calls; posts are
 * compared by address, so callers must pass the very objects of the pool and not copies.
 */
#include "play/move_rules.h"

#include <algorithm>

namespace hoopsort {

bool CanLift(const Post& post, const Post* receivingPost) {
  return post.projectedHoops.empty() && !post.hoops.empty() && receivingPost != &post;
}

DropTarget TapDrop(Post& tapped, Post& activePost) {
  if (&tapped == &activePost) return {&activePost, FlightKind::ShortPutBack};
  if (!tapped.Full()) return {&tapped, FlightKind::DropFromAbove};
  return {&activePost, FlightKind::ShortPutBack};
}

Post& ReleaseDrop(Post& originPost, std::span<Post* const> found) {
  Post* destination = &originPost;
  for (Post* p : found) {
    if (!p) continue;
    // With B and D having room and C full, found {B, C} gives B and {B, D} gives D.
    if (p == &originPost || p->Empty() || !p->Full()) destination = p;
  }
  return *destination;
}

bool LevelComplete(std::span<const std::unique_ptr<Post>> posts) {
  return std::all_of(posts.begin(), posts.end(),
                     [](const std::unique_ptr<Post>& p) { return p->Complete(); });
}

bool LevelComplete() { return LevelComplete(Post::pool); }

}  // namespace hoopsort
