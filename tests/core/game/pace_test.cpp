// Fast play and less motion through real taps: how long the flights and the
// ending take at each speed, quick taps taken in order while hoops fly, and
// a solve with less motion.
#include "fx/confetti_burst.h"
#include "fx/shaker.h"
#include "services/settings.h"
#include "tests/core/game/play_helpers.h"

namespace hoopsort::testing {
namespace {

struct Speed {
  const char* name;
  bool fast;
};
constexpr Speed kSpeeds[] = {{"normal", false}, {"fast", true}};

// Frames until `done` holds, counting the frame it first holds; -1 past `max`.
int FramesUntil(GameHarness& h, const std::function<bool()>& done, int max = 240) {
  for (int n = 1; n <= max; ++n) {
    h.Frames(1);
    if (done()) return n;
  }
  return -1;
}

TEST(Pace, FastPlayFliesInHalfTheTimeAndCountsTheEndingsGemsAtOnce) {
  // Frames at 60 a second: the lift's rise and the drop's flight (0.1 s and
  // 0.3 s at normal speed), and the solving frame to the way on.
  struct Expected {
    int rise, drop;
  };
  for (const Speed& speed : kSpeeds) {
    SCOPED_TRACE(speed.name);
    const Expected want = speed.fast ? Expected{3, 9} : Expected{6, 18};
    Started s(10);
    Util::Set(Keys::fastPlay, speed.fast);
    s.Begin();
    GameHarness& h = *s.h;
    Game& game = s.game();
    int from = -1, to = -1;
    ASSERT_TRUE(FindMove(game, from, to));

    // Each count starts with the frame that takes the touch.
    h.Touch(h.PostPoint(from), engine::TouchPhase::Began);
    h.Frames(1);
    const HoopId id = game.board.held;
    ASSERT_NE(id, kNoHoop);
    EXPECT_NEAR(1 + FramesUntil(h, [&] { return !Hoop::pool[id]->rising; }), want.rise, 1);
    h.Touch(h.PostPoint(from), engine::TouchPhase::Ended);
    h.Frames(1);
    h.Touch(h.PostPoint(to), engine::TouchPhase::Began);
    h.Frames(1);
    ASSERT_EQ(game.board.DestinationOf(id), to);
    EXPECT_NEAR(1 + FramesUntil(h, [&] { return game.board.DestinationOf(id) == kNoPost; }), want.drop, 1);
  }

  for (const Speed& speed : kSpeeds) {
    SCOPED_TRACE(speed.name);
    Started s(1, 10);
    Util::Set(Keys::fastPlay, speed.fast);
    s.Begin();
    GameHarness& h = *s.h;
    Game& game = s.game();
    PlaySolution(h);
    const int hoops = static_cast<int>(Hoop::pool.size());
    ASSERT_GT(hoops, 1);
    engine::SceneObject* next = game.button("nextlevel").front();
    h.Frames(1);  // the solving frame
    ASSERT_TRUE(game.completed);
    std::vector<std::string> counted;  // the gem counter, at each change
    int ending = -1, wayOn = -1;
    for (int frame = 1; frame <= 60 * 4 && wayOn < 0; ++frame) {
      h.Frames(1);
      if (ending < 0 && game.page("ending")->activeSelf()) ending = frame;
      if (next->activeInHierarchy()) wayOn = frame;
      if (const std::string now = Shown(game, "gemcount"); counted.empty() || now != counted.back())
        counted.push_back(now);
    }
    EXPECT_NEAR(ending, 24, 1) << "the ending page shows after 0.4 s at both speeds";
    EXPECT_EQ(h.prefs().GetInt("gemcount", 0), 10 + hoops);
    EXPECT_EQ(counted.back(), std::to_string(10 + hoops));
    if (speed.fast) {
      EXPECT_EQ(wayOn, ending) << "the gems are counted and the way on opens as the ending shows";
      EXPECT_EQ(counted, (std::vector<std::string>{"10", std::to_string(10 + hoops)})) << "all at once";
    } else {
      // The first gem lands at about 1.6 s, one more each 0.1 s.
      EXPECT_NEAR(wayOn, 96 + 6 * (hoops - 1), 4);
      EXPECT_EQ(static_cast<int>(counted.size()), hoops + 1) << "one by one";
    }
  }
}

// A hoop sent back and forth between two posts: each lift is tapped while the
// hoop is still flying to the post it is lifted from.
TEST(Pace, FourMovesTappedWithinASecondAllHappenInOrder) {
  for (const Speed& speed : kSpeeds) {
    SCOPED_TRACE(speed.name);
    Started s(10);
    Util::Set(Keys::fastPlay, speed.fast);
    s.Begin();
    GameHarness& h = *s.h;
    Game& game = s.game();
    int a = -1, b = -1;
    ASSERT_TRUE(FindMove(game, a, b));
    const auto start = game.board.Stacks();
    const std::vector<BoardMove> moves{{a, b}, {b, a}, {a, b}, {b, a}};

    constexpr int kGap = 5;  // frames between taps: 8 taps of 2 frames in 56 frames
    int frames = 0, tappedWhileFlying = 0;
    for (const BoardMove& m : moves) {
      tappedWhileFlying += !game.board.projectedHoops[m.from].empty();
      h.TapPost(m.from);
      h.Frames(kGap);
      h.TapPost(m.to);
      h.Frames(kGap);
      frames += 2 * (2 + kGap);
    }
    EXPECT_LE(frames, 60);
    EXPECT_EQ(tappedWhileFlying, 3) << "every later lift came while its hoop was still flying there";
    EXPECT_EQ(game.board.moves, moves) << "every tap taken, in order";
    ASSERT_TRUE(h.RunUntil(AllLanded, 120));
    EXPECT_EQ(game.board.held, kNoHoop);
    EXPECT_EQ(game.board.Stacks(), start) << "back where it started";
    for (int post : {a, b})
      for (const Hoop* hoop : P(post)->hoops) EXPECT_TRUE(Physical(hoop));
  }
}

TEST(Pace, ASolveWithLessMotionShowsNoConfettiAndNothingShakes) {
  for (const bool less : {false, true}) {
    SCOPED_TRACE(less ? "less motion" : "full motion");
    Started s(1);
    Util::Set(Keys::reduceMotion, less);
    s.Begin();
    GameHarness& h = *s.h;
    Game& game = s.game();

    // A refused post and a refused button.
    engine::SceneObject* glass = SceneObjectExtension::Child(SceneObjectExtension::Child(P(0)->go.Get(), "obj"), "vis");
    engine::SceneObject* button = game.button("burger").front();
    ASSERT_NE(glass, nullptr);
    const engine::Vec3 glassRest = glass->localPosition(), buttonRest = button->localPosition();
    game.RefusePost(0, "no");
    game.Refuse(button, Game::kButtonShake, "no");
    bool moved = false;
    for (int i = 0; i < 10; ++i) {
      h.Frames(1);
      moved |= glass->localPosition() != glassRest || button->localPosition() != buttonRest;
    }
    EXPECT_EQ(moved, !less);

    PlaySolution(h);
    engine::SceneObject* confettis = engine::Find("confettis");
    ASSERT_NE(confettis, nullptr);
    const std::vector<ConfettiBurst*> bursts = confettis->GetComponentsInChildren<ConfettiBurst>(true);
    ASSERT_EQ(bursts.size(), 3u);
    bool burst = false;
    for (int frame = 0; frame < 60 * 2; ++frame) {
      h.Frames(1);
      for (const ConfettiBurst* c : bursts) burst |= c->Playing() || c->sceneObject()->activeSelf();
    }
    ASSERT_TRUE(game.completed);
    EXPECT_TRUE(game.page("ending")->activeSelf());
    EXPECT_EQ(burst, !less);
  }
}

// The device's wish for less motion holds until the player chooses.
TEST(Pace, TheDevicesWishSetsLessMotionUntilThePlayerChooses) {
  Started s(1);
  s.Begin();
  EXPECT_FALSE(Settings::Get(Setting::ReduceMotion)) << "off where the device says nothing";
  Settings::SetDeviceDefault(Setting::ReduceMotion, true);
  EXPECT_TRUE(Settings::Get(Setting::ReduceMotion));
  EXPECT_FALSE(s.h->prefs().HasKey(Keys::reduceMotion.name)) << "nothing stored for the device's wish";
  Settings::Set(Setting::ReduceMotion, false);
  EXPECT_FALSE(Settings::Get(Setting::ReduceMotion)) << "the player's choice wins";
  Settings::SetDeviceDefault(Setting::ReduceMotion, true);
  EXPECT_FALSE(Settings::Get(Setting::ReduceMotion));
}

}  // namespace
}  // namespace hoopsort::testing
