// The button dispatcher through real taps on the real interface.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/log/log.h"
#include "engine/ui/events.h"
#include "puzzle/solver.h"
#include "tests/ui/store/store_view.h"
#include "tests/support/game_harness.h"

namespace hoopsort::testing {
namespace {

class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetLogEcho(false);
    ASSERT_TRUE(h.loaded()) << h.error();
    h.Frames(2);
    ASSERT_FALSE(Post::pool.empty());
  }

  static bool BoardShown() {
    bool all = true;
    for (const auto& p : Post::pool) all &= p->go->activeSelf();
    for (const auto& hoop : Hoop::pool) all &= hoop->go->activeSelf();
    return all;
  }
  static bool BoardHidden() {
    bool none = true;
    for (const auto& p : Post::pool) none &= !p->go->activeSelf();
    for (const auto& hoop : Hoop::pool) none &= !hoop->go->activeSelf();
    return none;
  }

  // A button of the game page the scene does not have, wired like every
  // authored one (the registry is built again with it in place). Each
  // press records the button's scale as the press finds it, before the
  // dispatcher runs.
  engine::SceneObject* AddButton(const std::string& name) {
    engine::SceneObject* b = h.scene().CreateObject(name, game().page("game"));
    b->SetLocalPosition({-180, 260, 0});
    b->AddComponent<engine::Image>()->size = {90, 90};
    b->AddComponent<engine::Button>()->AddListener([this, b] { scalesAtPress.push_back(b->localScale().x); });
    game().EstablishUI();
    return b;
  }
  std::vector<float> scalesAtPress;

  Game& game() { return h.game(); }
  GameHarness h;
};

// "x" and "resume" both close what "burger" opened, to the same state.
TEST_F(Dispatcher, BurgerOpensTheSettingsAndXOrResumeCloseThem) {
  for (const char* closer : {"x", "resume"}) {
    SCOPED_TRACE(closer);
    ASSERT_TRUE(h.PressButton("burger"));
    EXPECT_TRUE(Shown(game(), "settings"));
    EXPECT_FALSE(Shown(game(), "game"));
    EXPECT_TRUE(BoardHidden());
    ASSERT_TRUE(h.PressButton(closer));
    EXPECT_FALSE(Shown(game(), "settings"));
    EXPECT_TRUE(Shown(game(), "game"));
    EXPECT_TRUE(BoardShown());
    EXPECT_EQ(h.prefs().GetInt("level", 1), 1);
  }
}

TEST_F(Dispatcher, TutorialHidesItsPage) {
  game().ShowPage("tutorial", true);
  ASSERT_TRUE(h.PressButton("tutorial"));
  EXPECT_FALSE(Shown(game(), "tutorial"));
}

TEST_F(Dispatcher, StoreOpensOverTheBoardAndHomeRestartsTheLevel) {
  ASSERT_TRUE(h.PressButton("store"));
  EXPECT_TRUE(Shown(game(), "store"));
  EXPECT_FALSE(Shown(game(), "game"));
  EXPECT_TRUE(BoardHidden());
  const engine::Ref<engine::SceneObject> before = Post::pool.front()->go;  // a handle: addresses get reused
  ASSERT_TRUE(h.PressButton("home"));
  EXPECT_FALSE(Shown(game(), "store"));
  EXPECT_TRUE(Shown(game(), "game"));
  EXPECT_FALSE(Post::pool.front()->go == before) << "home builds the level anew";
  EXPECT_TRUE(BoardShown());
  EXPECT_EQ(h.prefs().GetInt("level", 1), 1);
}

// "reset" restarts the level one frame after the press, also while a hoop
// flies; the flying hoop does not land in the new level.
TEST_F(Dispatcher, ResetRestartsOneFrameAfterThePressWithAHoopInFlight) {
  const Board start = game().board;
  SolveResult plan = Solve(start);
  ASSERT_EQ(plan.moves, 1);
  h.TapPost(plan.path[0].from);
  h.TapPost(plan.path[0].to);
  bool flying = std::any_of(Post::pool.begin(), Post::pool.end(),
                            [](const auto& p) { return !p->projectedHoops.empty(); });
  ASSERT_TRUE(flying) << "the winning hoop is on its way";

  const engine::Ref<engine::SceneObject> before = Post::pool.front()->go;  // a handle: addresses get reused
  ASSERT_TRUE(h.PressButton("reset"));
  ASSERT_TRUE(game().PageShown("restart")) << "a move would be lost: the restart asks first";
  EXPECT_TRUE(Post::pool.front()->go == before);
  // Answered at once, while the hoop still flies.
  game().OnButton(game().button("restart level").front());
  EXPECT_TRUE(Post::pool.front()->go == before) << "not in the frame of the press";
  h.Frames(1);
  EXPECT_FALSE(Post::pool.front()->go == before) << "one frame after the press";

  h.Frames(60);
  EXPECT_FALSE(game().completed) << "the flight of the old level landed in the new one";
  EXPECT_EQ(game().board, start) << "the new level starts as the old one did";
  EXPECT_EQ(h.prefs().GetInt("level", 1), 1);
}

// A name that only begins with a name of the table gets the pulse and
// nothing else.
TEST_F(Dispatcher, ANameThatOnlyBeginsWithATableNameGetsOnlyThePulse) {
  engine::SceneObject* pad = AddButton("store pad");
  const engine::Ref<engine::SceneObject> before = Post::pool.front()->go;  // a handle: addresses get reused
  int gems = h.prefs().GetInt("gemcount", 0);
  ASSERT_TRUE(h.PressButton("store pad"));
  h.Frames(3);
  EXPECT_GT(pad->localScale().x, 1.0f) << "the pulse is under way";
  h.Frames(20);
  EXPECT_FLOAT_EQ(pad->localScale().x, 1.0f);
  EXPECT_TRUE(Shown(game(), "game"));
  EXPECT_FALSE(Shown(game(), "store"));
  EXPECT_FALSE(Shown(game(), "settings"));
  EXPECT_TRUE(Post::pool.front()->go == before);
  EXPECT_EQ(h.prefs().GetInt("gemcount", 0), gems);
  EXPECT_EQ(h.prefs().GetInt("level", 1), 1);
}

// Presses during a pulse (a double click, a key held down) pulse from the
// button's resting scale: it never grows past one pulse and ends as it was.
TEST_F(Dispatcher, PressesDuringThePulseLeaveTheButtonAtItsRestingScale) {
  engine::SceneObject* pad = AddButton("store pad");
  for (int press = 0; press < 6; ++press) ASSERT_TRUE(h.PressButton("store pad"));
  ASSERT_EQ(scalesAtPress.size(), 6u);
  EXPECT_FLOAT_EQ(scalesAtPress[0], 1.0f);
  EXPECT_GT(scalesAtPress[1], 1.0f) << "the second press came during the first pulse";
  for (float s : scalesAtPress) EXPECT_LE(s, 1.1f + 1e-5f);
  h.Frames(30);
  EXPECT_FLOAT_EQ(pad->localScale().x, 1.0f);
}

}  // namespace
}  // namespace hoopsort::testing
