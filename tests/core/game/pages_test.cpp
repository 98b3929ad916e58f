// Moving between pages: a tap that changes the page never lands on the page
// that replaces it, a restart that would lose moves asks first, and every
// page can be left from the keyboard.
#include "tests/core/game/play_helpers.h"

#include "services/settings.h"

namespace hoopsort::testing {
namespace {

using engine::Key;
using engine::TouchPhase;

bool ButtonOnScreen(Game& game, const char* name) {
  for (engine::SceneObject* b : game.button(name))
    if (b->activeInHierarchy()) return true;
  return false;
}

// Solves the level on the board and waits until its way on shows.
void SolveToTheWayOn(Started& s) {
  PlaySolution(*s.h);
  ASSERT_TRUE(s.h->RunUntil([&] { return ButtonOnScreen(s.game(), "nextlevel"); }, 60 * 10));
}

// Two taps 90 ms apart, each held for one frame, at a screen point.
void DoubleTap(GameHarness& h, engine::Vec2 at) {
  h.touches().PushTouch(at, TouchPhase::Began);
  h.touches().PushTouch(at, TouchPhase::Ended);
  h.touches().PushEmptyFrames(3);
  h.touches().PushTouch(at, TouchPhase::Began);
  h.touches().PushTouch(at, TouchPhase::Ended);
  h.Frames(7);
}

TEST(PageChange, ADoubleTapOnNextLevelReachesTheNextLevelOnly) {
  Started s(1);
  s.Begin();
  GameHarness& h = *s.h;
  Game& game = s.game();
  SolveToTheWayOn(s);
  const engine::Vec2 at = h.ToScreen(game.button("nextlevel").front()->position());

  DoubleTap(h, at);
  EXPECT_EQ(Util::Get(Keys::level), 2);
  EXPECT_TRUE(game.PageShown("game"));
  EXPECT_FALSE(game.PageShown("store")) << "the second tap opened the store";
  h.Frames(60);
  EXPECT_FALSE(game.PageShown("store"));
  EXPECT_FALSE(game.completed);

  // The store button of the next level does lie under that point: a tap
  // there once the page has settled opens it.
  h.WaitForTouches();
  h.touches().PushTap(at);
  h.Frames(3);
  EXPECT_TRUE(game.PageShown("store")) << "no button of the next level lies under next level; the test shows nothing";
}

class Restart : public BoardWithAMove {
 protected:
  void MakeAMove() {
    if (start.empty()) start = game().board.hoops;
    h().TapPost(from);
    h().TapPost(to);
    ASSERT_TRUE(h().RunUntil(AllLanded, 120));
    ASSERT_EQ(game().MovesMade(), 1);
  }
  std::vector<std::vector<HoopId>> start;  // the stacks before the first move
};

TEST_F(Restart, AsksFirstWhenMovesWouldBeLost) {
  MakeAMove();
  ASSERT_TRUE(h().PressButton("reset"));
  ASSERT_TRUE(game().PageShown("restart"));
  EXPECT_EQ(Shown(game(), "restartlost"), "your 1 move will be lost");
  EXPECT_EQ(game().MovesMade(), 1) << "nothing is thrown away before the answer";

  ASSERT_TRUE(h().PressButton("keep playing"));
  EXPECT_FALSE(game().PageShown("restart"));
  h().Frames(30);
  EXPECT_EQ(game().MovesMade(), 1);
  EXPECT_TRUE(game().CanQueueUndo());

  ASSERT_TRUE(h().PressButton("reset"));
  ASSERT_TRUE(h().PressButton("restart level"));
  h().Frames(30);
  EXPECT_FALSE(game().PageShown("restart"));
  EXPECT_EQ(game().MovesMade(), 0);
  EXPECT_EQ(game().board.hoops, start) << "the level is back at its start";
}

TEST_F(Restart, RestartsAtOnceWhenNothingWouldBeLost) {
  const uint64_t before = game().generation;
  ASSERT_TRUE(h().PressButton("reset"));
  h().Frames(5);
  EXPECT_FALSE(game().PageShown("restart"));
  EXPECT_GT(game().generation, before);
}

TEST_F(Restart, TheKeyboardAnswersTheQuestion) {
  struct Case {
    Key answer;
    int movesAfter;
  };
  for (const Case& c : {Case{Key::Escape, 1}, Case{Key::Enter, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    if (game().MovesMade() == 0) MakeAMove();
    h().PressKey(Key::R);
    ASSERT_TRUE(game().PageShown("restart"));
    h().PressKey(Key::U);  // the board's keys wait under the question
    EXPECT_EQ(game().undos, 0);
    h().PressKey(c.answer);
    h().Frames(30);
    EXPECT_FALSE(game().PageShown("restart"));
    EXPECT_EQ(game().MovesMade(), c.movesAfter);
  }
}

// Opens page `name` the way a player would where there is one; any other
// page (one this test does not know yet) is shown over the board directly.
void Open(Started& s, const std::string& name) {
  GameHarness& h = *s.h;
  Game& game = s.game();
  if (name == "settings") {
    ASSERT_TRUE(h.PressButton("burger"));
  } else if (name == "store") {
    ASSERT_TRUE(h.PressButton("store"));
  } else if (name == "ending") {
    SolveToTheWayOn(s);
  } else if (name == "restart") {
    int from = -1, to = -1;
    ASSERT_TRUE(FindMove(game, from, to));
    h.TapPost(from);
    h.TapPost(to);
    ASSERT_TRUE(h.RunUntil(AllLanded, 120));
    ASSERT_TRUE(h.PressButton("reset"));
  } else {
    game.ShowPage(name, true);
  }
  h.Frames(2);
  ASSERT_TRUE(game.PageShown(name));
}

TEST(PageKeys, EnterAndEscapeLeaveEveryPage) {
  for (Key key : {Key::Enter, Key::Escape}) {
    std::vector<std::string> names;
    {
      Started probe(10);
      probe.Begin(2);
      for (const auto& [name, page] : probe.game().ui.pages)
        if (name != "game") names.push_back(name);
    }
    ASSERT_GE(names.size(), 5u);
    for (const std::string& name : names) {
      SCOPED_TRACE(name + (key == Key::Enter ? " / Enter" : " / Escape"));
      Started s(10);
      s.Begin();
      Open(s, name);
      s.h->PressKey(key);
      s.h->Frames(3);
      EXPECT_FALSE(s.game().PageShown(name))
          << "no key leaves this page: give it a way out in play/keyboard_play.cpp";
      EXPECT_TRUE(s.game().PageShown("game") || name == "ending") << "the board is back";
    }
  }
}

TEST(PageKeys, TheEndingGoesOnWithTheKeysAPlayerTries) {
  for (Key key : {Key::Space, Key::N, Key::Right}) {
    SCOPED_TRACE(static_cast<int>(key));
    Started s(1);
    s.Begin();
    SolveToTheWayOn(s);
    s.h->PressKey(key);
    s.h->Frames(2);
    EXPECT_EQ(Util::Get(Keys::level), 2);
    EXPECT_TRUE(s.game().PageShown("game"));
  }
}

// The game page's one-tap sound switch, by tap and by M: it flips the
// settings' sound switch and its icon says which way it stands.
TEST(Mute, OneTapOrMSilencesTheGameAndBringsTheSoundBack) {
  Started s(1);
  s.Begin();
  GameHarness& h = *s.h;
  engine::SceneObject* icon = SceneObjectExtension::Child(s.game().button("mute").front(), "icon");
  ASSERT_NE(icon, nullptr);
  const auto sprite = [&] { return icon->GetComponent<engine::Image>()->sprite; };
  EXPECT_EQ(sprite(), "pictures/icon_sound.png");
  struct Step {
    bool key;
    bool soundAfter;
  };
  for (const Step& step : {Step{false, false}, Step{false, true}, Step{true, false}, Step{true, true}}) {
    if (step.key)
      h.PressKey(Key::M);
    else
      ASSERT_TRUE(h.PressButton("mute"));
    EXPECT_EQ(Settings::Get(Setting::Sound), step.soundAfter);
    EXPECT_EQ(sprite(), step.soundAfter ? "pictures/icon_sound.png" : "pictures/icon_muted.png");
  }
  ASSERT_TRUE(h.PressButton("mute"));
  h.audio().Clear();
  h.TapPost(0);
  EXPECT_TRUE(h.audio().Names().empty()) << "muted, a lift makes no sound";
}

// A switch that does nothing on the device is not shown: no vibration
// switch where nothing vibrates, and the rows under it close up.
TEST(SettingsPage, TheVibrationSwitchShowsOnlyWhereSomethingVibrates) {
  for (bool vibrates : {true, false}) {
    SCOPED_TRACE(vibrates);
    Started s(1);
    s.h->haptics().canVibrate = vibrates;
    s.Begin();
    ASSERT_TRUE(s.h->PressButton("burger"));
    engine::SceneObject* haptics = s.game().button("haptics switch").front()->parent();
    engine::SceneObject* symbols = s.game().button("symbols switch").front()->parent();
    engine::SceneObject* music = s.game().button("music switch").front()->parent();
    EXPECT_EQ(haptics->activeInHierarchy(), vibrates);
    EXPECT_TRUE(symbols->activeInHierarchy());
    const float step = s.game().button("sound switch").front()->parent()->localPosition().y - music->localPosition().y;
    EXPECT_FLOAT_EQ(music->localPosition().y - symbols->localPosition().y, step * (vibrates ? 2.0f : 1.0f));
  }
}

// Long numbers are set smaller to stay on their plates; short ones keep the
// scene's size.
TEST(LongNumbers, TheLevelTitleAndTheGemCountFitTheirPlates) {
  struct Case {
    int level, gems;
    bool shrunk;
  };
  for (const Case& c : {Case{5, 120, false}, Case{12345, 123456, true}}) {
    SCOPED_TRACE(c.level);
    Started s(c.level, c.gems);
    s.Begin(2);
    for (const char* key : {"level#", "gemcount"}) {
      engine::Text* t = s.game().ui.texts[key].front().Get();
      ASSERT_NE(t, nullptr);
      const float sceneSize = key == std::string("level#") ? 42.0f : 36.0f;
      EXPECT_EQ(t->fontSize < sceneSize, c.shrunk) << key << " \"" << t->text << "\" at " << t->fontSize;
      EXPECT_LE(static_cast<float>(t->text.size()) * UiRegistry::kGlyphWidth * t->fontSize, t->size.x) << key;
    }
  }
}

// The ending's lines close up where a line is not shown: over par there is
// no empty line between the result and the hints.
TEST(EndingLines, OverParTheLinesCloseUp) {
  Started s(10);
  s.Begin();
  Game& game = s.game();
  auto y = [&](const char* key) { return game.ui.texts[key].front()->sceneObject()->localPosition().y; };
  int from = -1, to = -1;
  ASSERT_TRUE(FindMove(game, from, to));
  s.h->TapPost(from);
  s.h->TapPost(to);
  ASSERT_TRUE(s.h->RunUntil(AllLanded, 120));
  ASSERT_EQ(game.MovesMade(), 1);
  game.par = 99;  // on par
  game.ShowMovesOnEnding();
  const float inParAssists = y("assists");
  EXPECT_LT(y("inpar"), y("result"));
  EXPECT_LT(y("assists"), y("inpar"));
  game.par = 0;  // over par
  game.ShowMovesOnEnding();
  EXPECT_FALSE(TextActive(game, "inpar"));
  // The hints take the in-par line's place: up by a line's height or more,
  // right under the result, and the best count follows them.
  EXPECT_GE(y("assists") - inParAssists, 44.0f);
  EXPECT_LE(y("result") - y("assists"), 60.0f);
  EXPECT_LT(y("best"), y("assists"));
}

}  // namespace
}  // namespace hoopsort::testing
