/*
 * Checks how a post keeps its two lists: hoops at rest on it, with the top one last, and hoops
 * still flying to it, in the order they were sent. The cases build a post through a fixture, read
 * or change its top, then compare both lists. The fixture owns the hoops because the post holds
 * plain pointers to them. The last case works on the static pools instead, so it empties them
 * before and after.
 */
#include "core/post.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hoopsort {
namespace {

using C = BallColor;

// A post built from colours (bottom first) plus hoops still flying to it.
struct PostCase {
  std::string name;
  int capacity;
  std::vector<C> resting;
  std::vector<C> flying;
};

class PostFixture {
 public:
  // Resting hoops go straight into the list, while flying ones go through Project, the same way a
  // hoop is sent in play.
  explicit PostFixture(const PostCase& c) : post(c.capacity) {
    for (C color : c.resting) post.hoops.push_back(&Make(color));
    for (C color : c.flying) post.Project(&Make(color));
  }
  // The reference stays valid as the store grows: the vector moves its unique_ptrs, not the hoops
  // they own.
  Hoop& Make(C color) { return *store.emplace_back(std::make_unique<Hoop>(color)); }

  std::vector<std::unique_ptr<Hoop>> store;
  Post post;
};

TEST(Post, PeekPrefersTheLastFlyingHoopOnlyWhenAsked) {
  PostFixture f({"", 4, {C::Red, C::Blue}, {C::Green, C::Pink}});
  EXPECT_EQ(f.post.Peek(true)->color, C::Pink);
  EXPECT_EQ(f.post.Peek(false)->color, C::Blue);

  PostFixture resting({"", 4, {C::Red, C::Blue}});
  EXPECT_EQ(resting.post.Peek(true)->color, C::Blue);

  // A flying hoop must not stand in for a resting one, so Peek(false) gives null here although a
  // hoop is on its way.
  PostFixture onlyFlying({"", 4, {}, {C::Green}});
  EXPECT_EQ(onlyFlying.post.Peek(false), nullptr);
  Post empty(4);
  EXPECT_EQ(empty.Peek(true), nullptr);
  EXPECT_EQ(empty.Peek(false), nullptr);
}

TEST(Post, PopTakesTheTopRestingHoopAndNothingElse) {
  PostFixture f({"", 4, {C::Red, C::Blue}, {C::Green}});
  Hoop* top = f.post.hoops.back();
  EXPECT_EQ(f.post.Pop(), top);
  ASSERT_EQ(f.post.hoops.size(), 1u);
  EXPECT_EQ(f.post.hoops[0]->color, C::Red);
  EXPECT_EQ(f.post.projectedHoops.size(), 1u);  // a flying hoop is never popped

  PostFixture onlyFlying({"", 4, {}, {C::Green}});
  EXPECT_EQ(onlyFlying.post.Pop(), nullptr);
  EXPECT_EQ(onlyFlying.post.projectedHoops.size(), 1u);
  Post empty(3);
  EXPECT_EQ(empty.Pop(), nullptr);
}

TEST(Post, PushAndPutBackLandOnlyTheGivenHoop) {
  for (bool putBack : {false, true}) {
    PostFixture f({"", 5, {C::Red}, {C::Green, C::Pink}});
    Hoop* first = f.post.projectedHoops[0];
    Hoop* second = f.post.projectedHoops[1];
    // The hoops may land out of send order; each leaves only its own entry.
    if (putBack) f.post.PutBack(second); else f.post.Push(second);
    EXPECT_EQ(f.post.hoops.back(), second);
    EXPECT_EQ(f.post.projectedHoops, std::vector<Hoop*>{first});

    // A hoop that was never sent here simply lands on top.
    Hoop& stray = f.Make(C::Blue);
    if (putBack) f.post.PutBack(&stray); else f.post.Push(&stray);
    EXPECT_EQ(f.post.hoops.back(), &stray);
    EXPECT_EQ(f.post.projectedHoops, std::vector<Hoop*>{first});
    // Red, Pink and Blue rest here now; Green is still flying and does not count.
    EXPECT_EQ(f.post.hoops.size(), 3u);
  }
}

TEST(Post, PoolsOwnRecordsInCreationOrder) {
  Post::pool.clear();
  Hoop::pool.clear();
  Post& a = Post::Create(3);
  Post& b = Post::Create(4);
  Hoop& h = Hoop::Create(C::Purple);
  a.hoops.push_back(&h);
  ASSERT_EQ(Post::pool.size(), 2u);
  EXPECT_EQ(Post::pool[0].get(), &a);
  EXPECT_EQ(Post::pool[1].get(), &b);
  EXPECT_EQ(b.capacity, 4);
  ASSERT_EQ(Hoop::pool.size(), 1u);
  EXPECT_EQ(Hoop::pool[0]->color, C::Purple);
  EXPECT_EQ(h.go, engine::Ref<engine::SceneObject>{});  // a pure record has no scene object
  Post::pool.clear();
  Hoop::pool.clear();
}

}  // namespace
}  // namespace hoopsort
