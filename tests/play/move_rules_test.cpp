/*
 * Checks lifting, dropping and completion on Post and Hoop objects, where posts are told apart by
 * address instead of by index. The fixture owns the hoops and the posts only point to them. Tests
 * set up resting hoops with Stack and flying ones with Project, then call the free rule functions.
 * The last test also uses the shared Post::pool, which it has to empty before and after use.
 */
#include "play/move_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace hoopsort {
namespace {

using C = BallColor;

// Three posts of capacity 4 over hoops owned by the fixture.
class MoveRules : public ::testing::Test {
 protected:
  // The pointer stays valid as the store grows, because the vector moves the unique_ptrs and not
  // the hoops.
  Hoop* Make(C c) { return store.emplace_back(std::make_unique<Hoop>(c)).get(); }
  // Adds on top of what the post already holds, so a second call can fill it up.
  void Stack(Post& p, std::vector<C> bottomFirst) {
    for (C c : bottomFirst) p.hoops.push_back(Make(c));
  }

  // Declared before the posts, so it is destroyed after them and their hoop pointers do not
  // outlive the hoops.
  std::vector<std::unique_ptr<Hoop>> store;
  Post a{4}, b{4}, c{4};
};

TEST_F(MoveRules, CanLiftNeedsARestingHoopNothingInboundAndNotTheReceivingPost) {
  Stack(a, {C::Red});
  EXPECT_TRUE(CanLift(a, nullptr));
  EXPECT_TRUE(CanLift(a, &b));
  EXPECT_FALSE(CanLift(a, &a)) << "the post receiving the latest drop";
  EXPECT_FALSE(CanLift(b, nullptr)) << "an empty post";

  a.Project(Make(C::Blue));
  EXPECT_FALSE(CanLift(a, nullptr)) << "a hoop is flying to it";
  c.Project(Make(C::Blue));
  EXPECT_FALSE(CanLift(c, nullptr)) << "only a flying hoop";
}

TEST_F(MoveRules, TapDropGoesToTheTappedPostUnlessItIsFullOrTheOrigin) {
  Stack(a, {C::Red, C::Red, C::Red});  // the origin, after its hoop was popped
  Stack(b, {C::Red, C::Red, C::Red});
  DropTarget onB = TapDrop(b, a);
  EXPECT_EQ(onB.destination, &b) << "three reds take a hoop of any colour";
  EXPECT_EQ(onB.flight, FlightKind::DropFromAbove);

  // Three resting and one flying reach the capacity of four.
  b.Project(Make(C::Blue));  // b is now full counting the hoop in flight
  DropTarget full = TapDrop(b, a);
  EXPECT_EQ(full.destination, &a);
  EXPECT_EQ(full.flight, FlightKind::ShortPutBack);

  Stack(a, {C::Red});  // the origin itself is full: tapping it still puts back
  DropTarget self = TapDrop(a, a);
  EXPECT_EQ(self.destination, &a);
  EXPECT_EQ(self.flight, FlightKind::ShortPutBack);

  DropTarget empty = TapDrop(c, a);
  EXPECT_EQ(empty.destination, &c);
  EXPECT_EQ(empty.flight, FlightKind::DropFromAbove);
}

TEST_F(MoveRules, ReleaseDropTakesTheLastPostWithRoomElseTheOrigin) {
  Stack(a, {C::Red});
  Stack(b, {C::Red, C::Blue, C::Green, C::Pink});  // full
  struct Case {
    const char* name;
    std::vector<Post*> found;
    Post* expected;
  };
  // Traced for {&c, &b, &a}: c has room, b is full and is passed over, then the origin a qualifies
  // and wins as the last.
  const Case cases[] = {
      {"nothing under the hoop", {}, &a},
      {"only a full post", {&b}, &a},
      {"its own origin", {&a}, &a},
      {"an empty post", {&c}, &c},
      {"later qualifying post wins", {&c, &b, &a}, &a},
      {"full post after one with room", {&c, &b}, &c},
      {"a null entry is skipped", {&c, nullptr}, &c},
  };
  for (const Case& k : cases) {
    // ReleaseDrop returns a reference; taking its address checks which post was chosen, not what
    // it holds.
    EXPECT_EQ(&ReleaseDrop(a, k.found), k.expected) << k.name;
  }
  // The origin counts even when it is full.
  Stack(a, {C::Red, C::Red, C::Red});
  std::vector<Post*> overOrigin{&b, &a};
  EXPECT_EQ(&ReleaseDrop(a, overOrigin), &a);
}

TEST_F(MoveRules, LevelCompleteWhenEveryPostIsEmptyOrFullOfOneColour) {
  // Holding the posts by unique_ptr keeps the references p and q valid when the vector grows.
  std::vector<std::unique_ptr<Post>> posts;
  EXPECT_TRUE(LevelComplete(posts)) << "a level without posts";
  auto& p = *posts.emplace_back(std::make_unique<Post>(3));
  auto& q = *posts.emplace_back(std::make_unique<Post>(3));
  EXPECT_TRUE(LevelComplete(posts));
  Stack(p, {C::Green, C::Green});
  EXPECT_FALSE(LevelComplete(posts)) << "fewer than capacity hoops of one colour";
  Stack(p, {C::Green});
  EXPECT_TRUE(LevelComplete(posts));
  Stack(q, {C::Blue, C::Blue});
  q.Project(Make(C::Blue));
  EXPECT_FALSE(LevelComplete(posts)) << "the last hoop is still flying";
  // Push brings the flying hoop to rest, which completes the post.
  q.Push(q.projectedHoops.back());
  EXPECT_TRUE(LevelComplete(posts));

  Post::pool.clear();
  // Create puts the post in the pool. It is full at two of two, but its colours differ.
  Post::Create(2).hoops = {Make(C::Red), Make(C::Orange)};
  EXPECT_FALSE(LevelComplete()) << "the pool form reads Post::pool";
  // The pool outlives the test while the hoops belong to the fixture, so the post must go before
  // they do.
  Post::pool.clear();
  EXPECT_TRUE(LevelComplete());
}

}  // namespace
}  // namespace hoopsort
