// Taps beside the posts and on empty board, and every refusal showing
// itself: the thing that refused shakes, a short line says why, with the
// refusal's sound and a light pulse.
#include "tests/core/game/play_helpers.h"

#include "engine/app/screen.h"
#include "fx/shaker.h"
#include "play/tap_targets.h"

namespace hoopsort::testing {
namespace {

using engine::TouchPhase;

bool LightPulse(const engine::HapticPulse& p) { return p.durationMs == 20 && p.amplitude == 50; }

// What a refusal leaves behind in the frames after it.
struct Refusal {
  bool sound = false, pulse = false, said = false;
  std::string line;
};

Refusal Seen(GameHarness& h, size_t soundsBefore, size_t pulsesBefore) {
  Refusal r;
  const auto names = h.audio().Names();
  for (size_t i = soundsBefore; i < names.size(); ++i) r.sound |= names[i] == "refuse";
  for (size_t i = pulsesBefore; i < h.haptics().pulses.size(); ++i) r.pulse |= LightPulse(h.haptics().pulses[i]);
  for (auto& t : h.game().ui.texts["said"])
    if (t && t->sceneObject()->activeInHierarchy()) {
      r.said = true;
      r.line = t->text;
    }
  return r;
}

// The screen area of post i's tap collider, as the game measures it.
ScreenRect TapRect(GameHarness& h, int post) {
  engine::SceneObject* box = SceneObjectExtension::Child(P(post)->go.Get(), "box");
  auto* c = box->GetComponent<engine::BoxCollider>();
  ScreenRect r{engine::Vec2(1e9f), engine::Vec2(-1e9f)};
  for (int k = 0; k < 8; ++k) {
    const engine::Vec3 corner = c->center + c->size * 0.5f *
                                                engine::Vec3(k & 1 ? 1.f : -1.f, k & 2 ? 1.f : -1.f, k & 4 ? 1.f : -1.f);
    const engine::Vec2 s = h.ToScreen(box->TransformPoint(corner));
    r.min = glm::min(r.min, s);
    r.max = glm::max(r.max, s);
  }
  return r;
}

// A phone's small screen, for the life of a test.
struct SmallScreen {
  SmallScreen() { engine::Screen::SetSize(320, 568); }
  ~SmallScreen() { engine::Screen::SetSize(540, 960); }
};

TEST(TapTargets, ATapBesideAPostLiftsItsHoopAndATapBetweenPostsGoesToTheNearer) {
  SmallScreen screen;
  Started s(300);
  s.Begin();
  GameHarness& h = *s.h;
  Game& game = s.game();
  ASSERT_GE(Post::pool.size(), 6u);
  // Two liftable posts side by side in one row, with a gap between them.
  int left = -1, right = -1;
  for (int a = 0; a < static_cast<int>(Post::pool.size()) && left < 0; ++a)
    for (int b = 0; b < static_cast<int>(Post::pool.size()); ++b) {
      const ScreenRect ra = TapRect(h, a), rb = TapRect(h, b);
      const bool sameRow = std::abs(ra.min.y - rb.min.y) < 4.0f;
      if (a != b && sameRow && rb.min.x > ra.max.x + 8.0f && game.board.CanLift(a) && game.board.CanLift(b)) {
        bool between = false;  // no other post in the gap
        for (int c = 0; c < static_cast<int>(Post::pool.size()); ++c) {
          const ScreenRect rc = TapRect(h, c);
          between |= c != a && c != b && rc.min.x < rb.min.x && rc.max.x > ra.max.x && std::abs(rc.min.y - ra.min.y) < 4;
        }
        if (!between) {
          left = a;
          right = b;
          break;
        }
      }
    }
  ASSERT_GE(left, 0) << "no two neighbouring posts with hoops to lift";
  const ScreenRect a = TapRect(h, left), b = TapRect(h, right);
  const float midY = (a.min.y + a.max.y) * 0.5f;
  const float gapMiddle = (a.max.x + b.min.x) * 0.5f;

  struct Case {
    const char* what;
    engine::Vec2 at;
    int lifted;
  };
  const Case cases[] = {
      {"2 px outside the left post, towards the right one", {a.max.x + 2.0f, midY}, left},
      {"2 px outside the right post, towards the left one", {b.min.x - 2.0f, midY}, right},
      {"just left of the gap's middle", {gapMiddle - 1.5f, midY}, left},
      {"just right of the gap's middle", {gapMiddle + 1.5f, midY}, right},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.WaitForTouches();
    h.touches().PushTap(c.at);
    h.Frames(2);
    EXPECT_EQ(game.board.activePost, c.lifted);
    // The same point again puts it back.
    h.touches().PushTap(c.at);
    h.Frames(2);
    ASSERT_TRUE(h.RunUntil(AllLanded, 120));
    EXPECT_EQ(game.board.held, kNoHoop);
  }
  // Every post's tap area is a fingertip wide at least, where its
  // neighbours leave room: 22 px either side of its middle reaches it.
  for (int i = 0; i < static_cast<int>(Post::pool.size()); ++i) {
    const ScreenRect r = TapRect(h, i);
    const engine::Vec2 mid = (r.min + r.max) * 0.5f;
    for (engine::Vec2 d : {engine::Vec2(21, 0), engine::Vec2(-21, 0), engine::Vec2(0, 21), engine::Vec2(0, -21)}) {
      const engine::Vec2 p = mid + d;
      bool nearerOther = false;
      for (int j = 0; j < static_cast<int>(Post::pool.size()); ++j)
        nearerOther |= j != i && Distance(TapRect(h, j), p) <= Distance(r, p);
      if (!nearerOther) EXPECT_EQ(game.PostAtScreen(p), i) << "post " << i << " at " << d.x << "," << d.y;
    }
  }
}

TEST(TapTargets, ATapOnEmptyBoardPutsTheHeldHoopBack) {
  Started s(10);
  s.Begin();
  GameHarness& h = *s.h;
  Game& game = s.game();
  int from = -1, to = -1;
  ASSERT_TRUE(FindMove(game, from, to));
  const size_t before = P(from)->hoops.size();
  h.TapPost(from);
  ASSERT_EQ(game.board.activePost, from);
  h.Frames(10);
  const engine::Vec3 empty = PlatformPoint(P(from)->go->position().x, P(from)->go->position().y - 8);
  ASSERT_EQ(game.PostAtScreen(h.ToScreen(empty)), kNoPost) << "the point is not empty board";
  h.Tap(empty);
  ASSERT_TRUE(h.RunUntil(AllLanded, 120));
  EXPECT_EQ(game.board.held, kNoHoop);
  EXPECT_EQ(P(from)->hoops.size(), before);
  EXPECT_EQ(game.MovesMade(), 0);
}

TEST(Refusals, AFullPostShakesSaysSoAndSendsTheHoopBack) {
  Started s(10);
  s.Begin();
  GameHarness& h = *s.h;
  Game& game = s.game();
  int full = -1, from = -1;
  for (int i = 0; i < static_cast<int>(Post::pool.size()); ++i)
    if (game.board.Full(i)) full = i;
  for (int i = 0; i < static_cast<int>(Post::pool.size()); ++i)
    if (i != full && game.board.CanLift(i)) from = i;
  ASSERT_GE(full, 0) << "level 10 starts with a full post";
  ASSERT_GE(from, 0);
  engine::SceneObject* glass = SceneObjectExtension::Child(SceneObjectExtension::Child(P(full)->go.Get(), "obj"), "vis");
  ASSERT_NE(glass, nullptr);
  const engine::Vec3 rest = glass->localPosition();

  h.TapPost(from);
  const size_t sounds = h.audio().Names().size(), pulses = h.haptics().pulses.size();
  h.TapPost(full);
  const Refusal r = Seen(h, sounds, pulses);
  EXPECT_TRUE(r.sound);
  EXPECT_TRUE(r.pulse);
  EXPECT_TRUE(r.said);
  EXPECT_EQ(r.line, "that post is full");
  h.Frames(3);
  EXPECT_NE(glass->localPosition(), rest) << "the full post shakes";
  ASSERT_TRUE(h.RunUntil(AllLanded, 120));
  h.Frames(static_cast<int>(Shaker::kSeconds * 60) + 2);
  EXPECT_EQ(glass->localPosition(), rest) << "and stands where it stood";
  EXPECT_EQ(game.MovesMade(), 0);
  EXPECT_EQ(game.board.held, kNoHoop);
  h.Frames(static_cast<int>(Game::kSaySeconds * 60) + 2);
  EXPECT_FALSE(Seen(h, 0, 0).said) << "the line goes after a moment";
}

// The store's refusals: a locked skin, an unlock without the gems, a video
// that is not ready, and one closed before its end.
TEST(Refusals, TheStoresRefusalsShowThemselves) {
  using Mode = engine::FakeAdService::Mode;
  struct Case {
    const char* what;
    Mode ads;
    const char* press;
    bool closeEarly;
    const char* line;
  };
  const Case cases[] = {
      {"a locked skin", Mode::Ready, "paperunlock (1)", false, "locked: \"unlock\" wins a skin for 300 gems"},
      {"unlock without the gems", Mode::Ready, "unlock random", false, "290 more gems to unlock a skin"},
      {"+50 with no video ready", Mode::NeverReady, "watch video", false, "no video ready yet: try again in a moment"},
      {"a video closed early", Mode::Failing, "watch video", true, "the video was closed early: no gems"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Started s(1, 10);
    s.h->ads().mode = c.ads;
    s.Begin();
    GameHarness& h = *s.h;
    ASSERT_TRUE(h.PressButton("store"));
    h.Frames(2);
    const size_t sounds = h.audio().Names().size(), pulses = h.haptics().pulses.size();
    ASSERT_TRUE(h.PressButton(c.press));
    if (c.closeEarly) {
      h.ads().EmitClosedEarly();
      h.Frames(2);
    }
    const Refusal r = Seen(h, sounds, pulses);
    EXPECT_TRUE(r.sound);
    EXPECT_TRUE(r.pulse);
    EXPECT_EQ(r.line, c.line);
    EXPECT_TRUE(h.game().PageShown("store"));
    h.Frames(60);
    EXPECT_EQ(Util::Get(Keys::gemcount), 10) << "nothing paid, nothing spent";
    EXPECT_EQ(Util::Get(Keys::paperIndex), 0);
  }
}

TEST(Refusals, SkipWithNoVideoReadySaysSoAndStaysOnTheLevel) {
  Started s(1);
  s.h->ads().mode = engine::FakeAdService::Mode::NeverReady;
  s.Begin();
  GameHarness& h = *s.h;
  ASSERT_TRUE(h.PressButton("skip"));
  EXPECT_EQ(Seen(h, 0, 0).line, "no video ready yet: try again in a moment");
  EXPECT_TRUE(h.ads().shows.empty());
  h.Frames(30);
  EXPECT_EQ(Util::Get(Keys::level), 1);
}

TEST(Refusals, ARatingIsThanked) {
  Started s(1);
  s.Begin();
  GameHarness& h = *s.h;
  EXPECT_FALSE(Seen(h, 0, 0).said);
  h.ratePrompt().Rate();
  EXPECT_EQ(Seen(h, 0, 0).line, "thank you for rating hoopsort!");
}

}  // namespace
}  // namespace hoopsort::testing
