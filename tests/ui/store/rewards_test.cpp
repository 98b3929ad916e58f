// Rewarded videos from the buttons: "skip" and "watch video" pay only after
// the reward, and once per request however many reward events follow.
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "puzzle/solver.h"
#include "tests/ui/store/store_view.h"
#include "tests/support/game_harness.h"

namespace hoopsort::testing {
namespace {

using Mode = engine::FakeAdService::Mode;

// `Ready` pays as the video is shown; `Failing` shows nothing, and the
// test raises the reward itself.
void Reward(GameHarness& h, Mode mode) {
  if (mode == Mode::Failing) h.ads().EmitReward();
  h.Frames(2);
}

TEST(RewardedButtons, SkipGoesOneLevelOnOncePerVideoAndPaysNoGems) {
  engine::SetLogEcho(false);
  for (Mode mode : {Mode::Ready, Mode::Failing}) {
    SCOPED_TRACE(mode == Mode::Ready ? "video watched" : "reward raised by hand");
    GameHarness h(mode);
    ASSERT_TRUE(h.loaded()) << h.error();
    h.Frames(2);
    // Handles, not addresses: a new level's post may be allocated where the
    // old one was.
    const engine::Ref<engine::SceneObject> level1 = Post::pool.front()->go;
    ASSERT_TRUE(h.PressButton("skip"));
    EXPECT_EQ(h.ads().shows.size(), 1u);
    if (mode == Mode::Failing) {
      h.Frames(30);
      EXPECT_EQ(h.prefs().GetInt("level", 1), 1) << "no reward yet";
      EXPECT_TRUE(level1 && Post::pool.front()->go == level1);
    }
    Reward(h, mode);
    EXPECT_EQ(h.prefs().GetInt("level", 1), 2);
    EXPECT_FALSE(level1) << "level 2 started";
    EXPECT_FALSE(h.game().completed);
    const engine::Ref<engine::SceneObject> level2 = Post::pool.front()->go;

    h.ads().EmitReward();
    h.Frames(30);
    EXPECT_EQ(h.prefs().GetInt("level", 1), 2) << "a second reward for the same video";
    EXPECT_TRUE(level2 && Post::pool.front()->go == level2);
    EXPECT_EQ(h.prefs().GetInt("gemcount", 0), 0);
  }
}

TEST(RewardedButtons, WatchVideoPaysFiftyGemsOnlyAfterTheRewardAndOnce) {
  engine::SetLogEcho(false);
  for (Mode mode : {Mode::Ready, Mode::Failing}) {
    SCOPED_TRACE(mode == Mode::Ready ? "video watched" : "reward raised by hand");
    GameHarness h(mode);
    ASSERT_TRUE(h.loaded()) << h.error();
    h.prefs().SetInt("gemcount", 7);
    h.Frames(2);
    ASSERT_TRUE(h.PressButton("store"));
    ASSERT_TRUE(h.PressButton("watch video"));
    if (mode == Mode::Failing) {
      h.Frames(120);
      EXPECT_EQ(h.prefs().GetInt("gemcount", 0), 7) << "no reward yet";
    }
    Reward(h, mode);
    EXPECT_TRUE(h.RunUntil([&] { return h.prefs().GetInt("gemcount", 0) >= 57; }, 600));
    h.Frames(120);
    EXPECT_EQ(h.prefs().GetInt("gemcount", 0), 57);
    EXPECT_EQ(GemCounters(h.game()), "57");

    h.ads().EmitReward();
    h.Frames(300);
    EXPECT_EQ(h.prefs().GetInt("gemcount", 0), 57) << "a second reward for the same video";
    EXPECT_TRUE(Shown(h.game(), "store"));
  }
}

// Closing the game, or sending it to the background, while reward gems fly
// pays every gem promised at once; gems that land afterwards pay nothing more.
TEST(RewardedButtons, GemsStillInFlightArePaidWhenTheGameIsPausedOrQuits) {
  engine::SetLogEcho(false);
  for (bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "quit" : "paused and resumed");
    GameHarness h(Mode::Ready);
    ASSERT_TRUE(h.loaded()) << h.error();
    h.prefs().SetInt("gemcount", 7);
    h.Frames(2);
    ASSERT_TRUE(h.PressButton("store"));
    ASSERT_TRUE(h.PressButton("watch video"));
    Reward(h, Mode::Ready);
    ASSERT_TRUE(h.RunUntil([&] { return h.prefs().GetInt("gemcount", 0) > 7; }, 600));
    ASSERT_LT(h.prefs().GetInt("gemcount", 0), 57) << "the test wants gems still in flight";
    if (quit) {
      h.session().app().Quit();
      EXPECT_EQ(h.prefs().GetInt("gemcount", 0), 57);
      continue;
    }
    h.session().app().Pause(true);
    EXPECT_EQ(h.prefs().GetInt("gemcount", 0), 57);
    h.session().app().Pause(false);
    h.Frames(300);
    EXPECT_EQ(h.prefs().GetInt("gemcount", 0), 57);
    EXPECT_EQ(GemCounters(h.game()), "57");
  }
}

TEST(RewardedButtons, ALevelsGemsArePaidAtTheSolveAndAQuitWhileTheyFlyPaysNoMore) {
  engine::SetLogEcho(false);
  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  h.Frames(30);
  const int hoops = static_cast<int>(Hoop::pool.size());
  SolveResult plan = Solve(h.game().board);
  ASSERT_EQ(plan.status, SolveStatus::Solved);
  for (const auto& m : plan.path) {
    h.TapPost(m.from);
    h.TapPost(m.to);
    h.Frames(40);
  }
  ASSERT_TRUE(h.RunUntil([&] { return h.game().completed; }, 120));
  EXPECT_EQ(h.prefs().GetInt("gemcount", 0), hoops);
  ASSERT_TRUE(h.RunUntil([&] { return GemCounters(h.game()) != "0"; }, 600));
  ASSERT_NE(GemCounters(h.game()), std::to_string(hoops)) << "the test wants gems still in flight";
  h.session().app().Quit();
  EXPECT_EQ(h.prefs().GetInt("gemcount", 0), hoops);
}

// The window closed in the frame the video ended: its reward is still paid.
TEST(RewardedButtons, AVideosRewardThatArrivesAsTheGameQuitsIsPaid) {
  engine::SetLogEcho(false);
  GameHarness h(Mode::Failing);
  ASSERT_TRUE(h.loaded()) << h.error();
  h.prefs().SetInt("gemcount", 7);
  h.Frames(2);
  ASSERT_TRUE(h.PressButton("store"));
  ASSERT_TRUE(h.PressButton("watch video"));
  h.ads().EmitReward();
  h.session().app().Quit();
  EXPECT_EQ(h.prefs().GetInt("gemcount", 0), 57);
}

}  // namespace
}  // namespace hoopsort::testing
