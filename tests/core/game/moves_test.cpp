// Moves played frame by frame through real touches on the real board.
#include "tests/core/game/play_helpers.h"

#include "motion/scene_object_extension.h"
#include "tests/support/shipped_levels.h"

namespace hoopsort::testing {
namespace {

class Moves : public BoardWithAMove {
 protected:
  // Down on post `post`, one Moved frame at each platform point, and up at
  // the last one when `release`.
  void Drag(int post, const std::vector<engine::Vec3>& points, bool release) {
    h().Touch(h().PostPoint(post), engine::TouchPhase::Began);
    h().Frames(1);
    for (engine::Vec3 p : points) {
      h().Touch(p, engine::TouchPhase::Moved);
      h().Frames(1);
    }
    if (release) {
      h().Touch(points.back(), engine::TouchPhase::Ended);
      h().Frames(1);
    }
  }
  // Platform points from `start` to `start + delta`, then held there long
  // enough for the hoop to catch up.
  static std::vector<engine::Vec3> Path(engine::Vec3 start, engine::Vec3 delta) {
    std::vector<engine::Vec3> points;
    for (int i = 0; i <= 10; ++i) points.push_back(start + delta * (i / 10.0f));
    for (int i = 0; i < 15; ++i) points.push_back(start + delta);
    return points;
  }
};

TEST_F(Moves, LiftThenTapTheSamePostPutsTheHoopBackOnTop) {
  Post* post = P(from);
  Hoop* hoop = post->hoops.back();
  const size_t stacked = post->hoops.size();
  const engine::Vec3 resting = hoop->go->position();

  h().TapPost(from);
  EXPECT_EQ(game().activePost(), post);
  EXPECT_EQ(game().heldHoop(), hoop);
  EXPECT_EQ(post->hoops.size(), stacked - 1);
  EXPECT_TRUE(Lifted(hoop));
  h().Frames(10);
  EXPECT_FALSE(hoop->rising);
  EXPECT_TRUE(Lifted(hoop));
  // Held over its own post, clear of its tube and of the hoops left in it,
  // at the depth it rested at (so its shadow falls under it).
  const engine::Bounds held = SceneObjectExtension::Bounds(hoop->go.Get());
  const engine::Bounds tube = SceneObjectExtension::Bounds(SceneObjectExtension::Child(SceneObjectExtension::Child(post->go.Get(), "obj"), "vis"));
  EXPECT_NEAR(hoop->go->position().x, post->go->position().x, 1e-3f);
  EXPECT_NEAR(hoop->go->position().z, resting.z, 1e-3f);
  EXPECT_GT(held.Min().y, tube.Max().y);
  for (const Hoop* under : post->hoops) EXPECT_GT(held.Min().y, SceneObjectExtension::Bounds(under->go.Get()).Max().y);

  const size_t pulses = h().haptics().pulses.size();
  h().TapPost(from);
  EXPECT_EQ(game().activePost(), nullptr);
  EXPECT_EQ(game().heldHoop(), nullptr);
  EXPECT_TRUE(hoop->transfering);
  EXPECT_EQ(post->projectedHoops, std::vector<Hoop*>{hoop});
  // The short flight: 0.1 s straight into its slot, without a pulse.
  ASSERT_TRUE(h().RunUntil([&] { return !hoop->transfering; }, 6));
  EXPECT_EQ(h().haptics().pulses.size(), pulses);
  EXPECT_NEAR(glm::distance(hoop->go->position(), resting), 0.0f, 0.1f);
  EXPECT_EQ(post->hoops.size(), stacked);
  EXPECT_EQ(post->hoops.back(), hoop);
  EXPECT_TRUE(post->projectedHoops.empty());
  EXPECT_EQ(game().receivingPost(), nullptr);
  EXPECT_TRUE(Physical(hoop));
  EXPECT_FALSE(Spinning(hoop));

  h().Frames(60);  // it rests where it was taken from
  EXPECT_NEAR(glm::distance(hoop->go->position(), resting), 0.0f, 0.1f);
}

TEST_F(Moves, TapOnAnotherPostDropsTheHoopDownItsTubeOntoTheStack) {
  Post* source = P(from);
  Post* dest = P(to);
  Hoop* hoop = source->hoops.back();
  const engine::Vec3 previousTop = dest->hoops.back()->go->position();
  ASSERT_GE(source->hoops.size(), 2u);
  const float spacing = source->hoops[1]->go->position().y - source->hoops[0]->go->position().y;
  const size_t destStacked = dest->hoops.size();
  const size_t pulses = h().haptics().pulses.size();

  h().TapPost(from);
  h().TapPost(to);
  EXPECT_EQ(game().activePost(), nullptr);
  EXPECT_EQ(game().receivingPost(), dest);
  EXPECT_EQ(dest->projectedHoops, std::vector<Hoop*>{hoop});
  EXPECT_TRUE(hoop->transfering);
  EXPECT_EQ(h().haptics().pulses.size(), pulses + 2) << "one pulse for the lift, one for the drop";
  EXPECT_FALSE(game().board.CanLift(Index(dest))) << "a post with a hoop on its way gives none up";

  ASSERT_TRUE(h().RunUntil([&] { return !hoop->transfering; }, 40));
  EXPECT_EQ(dest->hoops.size(), destStacked + 1);
  EXPECT_EQ(dest->hoops.back(), hoop);
  EXPECT_TRUE(dest->projectedHoops.empty());
  EXPECT_EQ(game().receivingPost(), nullptr);
  EXPECT_TRUE(Physical(hoop));

  h().Frames(120);  // falls down the rod and comes to rest on the stack
  const engine::Vec3 rest = hoop->go->position();
  const engine::Vec3 axis = dest->go->position();
  EXPECT_NEAR(rest.x, axis.x, 0.1f);
  EXPECT_NEAR(rest.z, axis.z, 0.1f);
  EXPECT_NEAR(rest.y, previousTop.y + spacing, 0.1f) << "on the previous top, one hoop higher";
  EXPECT_NEAR(glm::distance(dest->hoops[destStacked - 1]->go->position(), previousTop), 0.0f, 0.05f)
      << "the stack below stays put";
}

TEST_F(Moves, TwoDropsOntoOnePostInFlightTogetherStackInTheOrderTheyLand) {
  // Level 10 opens with posts 0, 1 and 2 holding 3, 1 and 1 hoops of three places.
  ASSERT_EQ(P(0)->hoops.size(), 3u);
  ASSERT_EQ(P(1)->hoops.size(), 1u);
  ASSERT_EQ(P(2)->hoops.size(), 1u);
  ASSERT_EQ(P(2)->capacity, 3);
  Post* dest = P(2);
  Hoop* first = P(0)->hoops.back();
  Hoop* second = P(1)->hoops.back();
  h().TapPost(0);
  h().TapPost(2);
  EXPECT_FALSE(game().board.CanLift(Index(dest)));
  h().TapPost(1);
  EXPECT_EQ(game().activePost(), P(1)) << "another post still gives up its hoop";
  h().TapPost(2);
  EXPECT_EQ(dest->projectedHoops, (std::vector<Hoop*>{first, second}));
  EXPECT_EQ(dest->hoops.size() + dest->projectedHoops.size(), 3u);

  ASSERT_TRUE(h().RunUntil(AllLanded, 40));
  ASSERT_EQ(dest->hoops.size(), 3u);
  EXPECT_EQ(dest->hoops[1], first);
  EXPECT_EQ(dest->hoops[2], second);
  EXPECT_EQ(game().receivingPost(), nullptr);
  h().Frames(120);
  EXPECT_LT(dest->hoops[0]->go->position().y, first->go->position().y);
  EXPECT_LT(first->go->position().y, second->go->position().y);
  EXPECT_NEAR(second->go->position().x, dest->go->position().x, 0.1f);
}

TEST_F(Moves, DragReleasedOverAPostDropsThereAndOverEmptyBoardFliesBack) {
  Post* source = P(from);
  Post* dest = P(to);
  Hoop* first = source->hoops.back();
  const engine::Vec3 a = source->go->position();
  const engine::Vec3 b = dest->go->position();
  const engine::Vec3 start = PlatformPoint(a.x, a.y);

  Drag(from, Path(start, b - a), true);
  EXPECT_TRUE(first->hasMoved);
  EXPECT_EQ(game().receivingPost(), dest);
  EXPECT_EQ(dest->projectedHoops, std::vector<Hoop*>{first});
  ASSERT_TRUE(h().RunUntil(AllLanded, 40));
  EXPECT_EQ(dest->hoops.back(), first);

  // The next one goes off below the board, where no post stands, and comes
  // back with the drop flight: to just under its own post's top.
  ASSERT_TRUE(game().board.CanLift(Index(source)));
  Hoop* second = source->hoops.back();
  const engine::Vec3 taken = source->HeldHoopPos(second);  // where it is held once lifted
  const size_t left = source->hoops.size() - 1;
  Drag(from, Path(start, engine::Vec3(0, -6, 0)), false);
  EXPECT_NEAR(second->go->position().y, taken.y - 6, 0.05f) << "the hoop follows the finger";
  EXPECT_NEAR(second->go->position().x, taken.x, 0.05f);
  h().Touch(start + engine::Vec3(0, -6, 0), engine::TouchPhase::Ended);
  h().Frames(1);
  EXPECT_EQ(source->projectedHoops, std::vector<Hoop*>{second});
  EXPECT_EQ(game().receivingPost(), source);
  ASSERT_TRUE(h().RunUntil([&] { return !second->transfering; }, 40));
  const engine::Vec3 top = SceneObjectExtension::Top(source->go.Get());
  EXPECT_NEAR(second->go->position().x, top.x, 0.006f);
  EXPECT_NEAR(second->go->position().y, top.y - 0.7f, 0.05f);
  ASSERT_TRUE(h().RunUntil(AllLanded, 40));
  EXPECT_EQ(source->hoops.size(), left + 1);
  EXPECT_EQ(source->hoops.back(), second);
  EXPECT_TRUE(Physical(second));
}

TEST_F(Moves, ADragMustGoBeyondFourTenthsOfAUnitToMoveTheHoop) {
  Post* source = P(from);
  Hoop* hoop = source->hoops.back();
  const engine::Vec3 a = source->HeldHoopPos(hoop);  // where it is held once lifted
  const engine::Vec3 start = PlatformPoint(a.x, hoop->go->position().y);

  // 0.35 across the platform: lifted, not moved; letting go keeps it held.
  Drag(from, {start, start + engine::Vec3(0.35f, 0, 0), start + engine::Vec3(0, 0.35f, 0)}, true);
  h().Frames(10);
  EXPECT_FALSE(hoop->hasMoved);
  EXPECT_EQ(game().activePost(), source);
  EXPECT_NE(game().heldHoop(), nullptr);
  EXPECT_NEAR(hoop->go->position().x, a.x, 1e-4f);
  EXPECT_NEAR(hoop->go->position().y, a.y, 1e-4f);
  EXPECT_TRUE(source->projectedHoops.empty());

  // The held hoop is dragged again from wherever the finger goes down (here
  // on empty board), measured from the first drag point recorded.
  const engine::Vec3 far = start + engine::Vec3(0.45f, 0, 0);
  h().Touch(PlatformPoint(a.x, a.y - 8), engine::TouchPhase::Began);
  h().Frames(1);
  h().Touch(far, engine::TouchPhase::Moved);
  h().Frames(1);
  EXPECT_TRUE(hoop->hasMoved);
  EXPECT_GT(hoop->go->position().x, a.x + 0.1f);
  EXPECT_EQ(game().activePost(), source);
}

TEST_F(Moves, OnlyTheFirstFingerPlays) {
  auto touch = [&](engine::Vec3 world, int finger) {
    engine::TouchPoint t;
    t.fingerId = finger;
    t.position = h().ToScreen(world);
    t.phase = engine::TouchPhase::Began;
    return t;
  };
  const engine::Vec3 board = PlatformPoint(P(from)->go->position().x, P(from)->go->position().y - 8);

  // A second finger on a post while the first is on empty board.
  h().touches().PushFrame({touch(board, 0), touch(h().PostPoint(from), 1)});
  h().Frames(2);
  EXPECT_EQ(game().activePost(), nullptr);
  EXPECT_EQ(game().heldHoop(), nullptr);

  // The first finger lifts; a second one on another post in the same frame
  // and the next does not drop it.
  h().touches().PushFrame({touch(h().PostPoint(from), 0), touch(h().PostPoint(to), 1)});
  h().Frames(1);
  h().touches().PushFrame({touch(board, 0), touch(h().PostPoint(to), 1)});
  h().Frames(2);
  EXPECT_EQ(game().activePost(), P(from));
  EXPECT_TRUE(P(to)->projectedHoops.empty());
}

TEST_F(Moves, TheSettingsPageFreezesTheBoardWithTheHoopInTheAir) {
  Hoop* hoop = P(from)->hoops.back();
  h().TapPost(from);
  h().Frames(10);
  const engine::Vec3 held = hoop->go->position();

  ASSERT_TRUE(h().PressButton("burger"));
  ASSERT_TRUE(game().page("settings")->activeSelf());
  EXPECT_FALSE(game().page("game")->activeSelf());
  h().TapPost(to);
  const engine::Vec3 board = PlatformPoint(held.x, held.y);
  Drag(from, Path(board, engine::Vec3(2, 0, 0)), true);
  h().Frames(30);
  EXPECT_EQ(game().activePost(), P(from));
  EXPECT_FALSE(hoop->hasMoved);
  EXPECT_NE(game().heldHoop(), nullptr);
  EXPECT_TRUE(P(to)->projectedHoops.empty());
  EXPECT_FALSE(hoop->transfering);
  EXPECT_NEAR(glm::distance(hoop->go->position(), held), 0.0f, 1e-4f);

  ASSERT_TRUE(h().PressButton("x"));
  EXPECT_FALSE(game().page("settings")->activeSelf());
  EXPECT_TRUE(game().page("game")->activeSelf());
  EXPECT_EQ(game().activePost(), P(from)) << "closing the page is no drop";
  h().TapPost(to);
  EXPECT_EQ(P(to)->projectedHoops, std::vector<Hoop*>{hoop});
  ASSERT_TRUE(h().RunUntil(AllLanded, 40));
  EXPECT_EQ(P(to)->hoops.back(), hoop);
}

// On the largest board, rows close above and below, a hoop lifted off any
// post is held clear of every tube and every other hoop.
TEST(HeldHoop, ClearOfEveryOtherTubeAndHoopOnTheLargestBoard) {
  Started s{LevelWithMostPosts()};
  s.Begin();
  GameHarness& h = *s.h;
  auto vis = [](const Post& p) {
    return SceneObjectExtension::Bounds(SceneObjectExtension::Child(SceneObjectExtension::Child(p.go.Get(), "obj"), "vis"));
  };
  auto meet = [](const engine::Bounds& a, const engine::Bounds& b) {
    return a.Min().x < b.Max().x && b.Min().x < a.Max().x && a.Min().y < b.Max().y && b.Min().y < a.Max().y;
  };
  int lifted = 0;
  for (int p = 0; p < static_cast<int>(Post::pool.size()); ++p) {
    if (P(p)->hoops.empty()) continue;
    SCOPED_TRACE("post " + std::to_string(p));
    h.TapPost(p);
    h.Frames(12);
    Hoop* held = s.game().heldHoop();
    ASSERT_NE(held, nullptr);
    const engine::Bounds b = SceneObjectExtension::Bounds(held->go.Get());
    for (const auto& other : Post::pool) EXPECT_FALSE(meet(b, vis(*other))) << "over a tube";
    for (const auto& hoop : Hoop::pool)
      if (hoop.get() != held) EXPECT_FALSE(meet(b, SceneObjectExtension::Bounds(hoop->go.Get()))) << "over a hoop";
    h.TapPost(p);
    ASSERT_TRUE(h.RunUntil(AllLanded, 60));
    ++lifted;
  }
  EXPECT_GE(lifted, 10);
}

}  // namespace
}  // namespace hoopsort::testing
