// The ending of a solved level, frame by frame: events, confetti with their
// pulses, the ending page, one gem per hoop and the next-level button.
#include <map>

#include "tests/core/game/play_helpers.h"
#include "tests/support/stored_prefs.h"

namespace hoopsort::testing {
namespace {

bool IsMedium(const engine::HapticPulse& p) { return p.durationMs == 30 && p.amplitude == 60; }

// The rating is asked for over the ending once its gems have landed, not
// at the solve.
TEST(Ending, OnlyLevelsOneAndFiveOfTheseSendAnEventAndOnlyThreeAsksForARating) {
  struct Case {
    int level;
    const char* event;  // null: none
    int rated;
  };
  for (const Case& c : {Case{1, "Level_1_Completed", 0}, Case{3, nullptr, 1}, Case{5, "Level_5_Completed", 0},
                        Case{6, nullptr, 0}}) {
    SCOPED_TRACE(c.level);
    Started s(c.level);
    s.Begin();
    PlaySolution(*s.h);
    ASSERT_TRUE(s.h->RunUntil([&] { return s.game().completed; }, 5));
    engine::SceneObject* next = s.game().button("nextlevel").front();
    ASSERT_TRUE(s.h->RunUntil([&] { return s.game().page("ending")->activeSelf(); }, 120));
    s.h->Frames(5);
    EXPECT_EQ(s.h->ratePrompt().shown, 0) << "asked while the gems still fly";
    ASSERT_TRUE(s.h->RunUntil([&] { return next->activeInHierarchy(); }, 600));
    EXPECT_EQ(s.h->ratePrompt().shown, c.rated);
    const auto& events = s.h->attribution().events;
    if (!c.event) {
      EXPECT_TRUE(events.empty());
      continue;
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, c.event);
    EXPECT_EQ(events[0].values, (engine::EventValues{{"af_level", std::to_string(c.level)}}));
  }
}

// What happened first in which frame, counted from the solving frame (0).
struct Timeline {
  std::map<std::string, int> first;
  std::vector<int> mediumPulses;
  std::vector<std::pair<int, std::string>> counter;  // each change of the gem text
  void Mark(const std::string& what, int frame) { first.emplace(what, frame); }
  int At(const std::string& what) const {
    auto it = first.find(what);
    return it == first.end() ? -1 : it->second;
  }
};

TEST(Ending, TheTimelineOfASolvedLevel) {
  Started s(1, 10);
  s.Begin();
  GameHarness& h = *s.h;
  Game& game = s.game();
  PlaySolution(h);
  const int hoops = static_cast<int>(Hoop::pool.size());
  ASSERT_GT(hoops, 1);
  engine::SceneObject* confettis = engine::Find("confettis");
  ASSERT_NE(confettis, nullptr);
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(SceneObjectExtension::Child(confettis, "c" + std::to_string(i))->activeSelf());
  engine::SceneObject* next = game.button("nextlevel").front();

  Timeline line;
  size_t pulses = h.haptics().pulses.size();
  std::string shown = Shown(game, "gemcount");
  EXPECT_EQ(shown, "10");
  auto look = [&](int frame) {
    for (; pulses < h.haptics().pulses.size(); ++pulses)
      if (IsMedium(h.haptics().pulses[pulses])) line.mediumPulses.push_back(frame);
    for (int i = 0; i < 3; ++i)
      if (SceneObjectExtension::Child(confettis, "c" + std::to_string(i))->activeSelf())
        line.Mark("c" + std::to_string(i), frame);
    if (game.page("ending")->activeSelf()) {
      line.Mark("ending", frame);
      if (line.At("ending") == frame) {
        EXPECT_FALSE(next->activeSelf()) << "the way on opens only after the gems";
        EXPECT_FALSE(game.page("game")->activeSelf());
        EXPECT_FALSE(TextActive(game, "level#"));
      }
    }
    if (next->activeInHierarchy()) line.Mark("next", frame);
    if (std::string now = Shown(game, "gemcount"); now != shown) line.counter.emplace_back(frame, shown = now);
  };

  ASSERT_FALSE(game.completed);
  h.Frames(1);  // the solving frame
  ASSERT_TRUE(game.completed);
  EXPECT_FALSE(game.interactable);
  look(0);
  for (int frame = 1; frame <= 60 * 4 && line.At("next") < 0; ++frame) {
    h.Frames(1);
    look(frame);
  }

  // Bursts 0.4 s apart, each with one medium pulse; nothing else pulses medium.
  const int gap = 24;  // 0.4 s at 60 frames a second
  EXPECT_EQ(line.At("c0"), 0);
  EXPECT_NEAR(line.At("c1"), gap, 1);
  EXPECT_NEAR(line.At("c2"), 2 * gap, 2);
  EXPECT_EQ(line.mediumPulses, (std::vector<int>{line.At("c0"), line.At("c1"), line.At("c2")}));
  EXPECT_NEAR(line.At("ending"), gap, 1);

  // One gem per hoop, the counter going up one by one from 10, the first at
  // about 1.6 s, then the button.
  ASSERT_EQ(static_cast<int>(line.counter.size()), hoops);
  for (int i = 0; i < hoops; ++i) EXPECT_EQ(line.counter[i].second, std::to_string(10 + i + 1));
  EXPECT_NEAR(line.counter.front().first, 96, 3);
  EXPECT_EQ(h.prefs().GetInt("gemcount", 0), 10 + hoops);
  EXPECT_EQ(line.At("next"), line.counter.back().first);
  for (const auto& hoop : Hoop::pool) EXPECT_FALSE(hoop->go->activeSelf());

  // Touches no longer play.
  h.TapPost(0);
  EXPECT_EQ(game.activePost(), nullptr);
}

TEST(Ending, AGemSpendWhileLevelGemsFlyIsKept) {
  Started s(1, 500);
  s.Begin();
  GameHarness& h = *s.h;
  Game& game = s.game();
  PlaySolution(h);
  const int hoops = static_cast<int>(Hoop::pool.size());
  ASSERT_GT(hoops, 1);
  ASSERT_TRUE(h.RunUntil([&] { return Shown(game, "gemcount") == "501"; }, 60 * 3));
  stored::SetInt("gemcount", stored::Int("gemcount", 0) - 300);  // as a random unlock pays
  ASSERT_TRUE(h.RunUntil([&] { return game.button("nextlevel").front()->activeInHierarchy(); }, 60 * 3));
  EXPECT_EQ(stored::Int("gemcount", 0), 500 - 300 + hoops);
  EXPECT_EQ(Shown(game, "gemcount"), std::to_string(500 - 300 + hoops));
}

// The game page, with its buttons, stays up for 0.4 s after the solving
// frame; none of them may play the solved level again (paying it twice) or
// open a page under the ending.
void PressAfterTheSolvingMove(const char* name) {
  Started s(1);
  s.Begin();
  GameHarness& h = *s.h;
  Game& game = s.game();
  PlaySolution(h);
  const int hoops = static_cast<int>(Hoop::pool.size());
  h.Frames(1);
  ASSERT_TRUE(game.completed);
  ASSERT_TRUE(h.PressButton(name));
  ASSERT_TRUE(h.RunUntil([&] { return game.button("nextlevel").front()->activeInHierarchy(); }, 60 * 4));
  EXPECT_TRUE(game.completed);
  EXPECT_TRUE(game.page("ending")->activeSelf());
  for (const char* page : {"game", "store", "settings"}) EXPECT_FALSE(game.page(page)->activeSelf()) << page;
  EXPECT_TRUE(h.ads().shows.empty());
  EXPECT_EQ(Util::Get(Keys::level), 2) << "passed at the solve";
  EXPECT_EQ(Util::Get(Keys::gemcount), hoops) << "paid once";

  ASSERT_TRUE(h.PressButton("nextlevel"));
  EXPECT_EQ(Util::Get(Keys::level), 2);
  EXPECT_EQ(Shown(game, "level#"), "level 2");
  EXPECT_FALSE(game.completed);
}

TEST(Ending, TheGamePageButtonsDoNothingOnceTheLevelIsSolved) {
  for (const char* name : {"reset", "store", "skip", "burger"}) {
    SCOPED_TRACE(name);
    PressAfterTheSolvingMove(name);
  }
}

// A skip asked for before the solving move can pay out in those 0.4 s: the
// next level starts, and the ending of the solved one stays off it.
TEST(Ending, ASkipPaidOutBeforeTheEndingPageShowsMovesOn) {
  Started s(1);
  s.h->ads().mode = engine::FakeAdService::Mode::Failing;  // shown, and still playing: no reward yet
  s.Begin();
  GameHarness& h = *s.h;
  Game& game = s.game();
  ASSERT_TRUE(h.PressButton("skip"));
  ASSERT_EQ(h.ads().shows.size(), 1u);
  PlaySolution(h);
  const int hoops = static_cast<int>(Hoop::pool.size());
  h.Frames(1);
  ASSERT_TRUE(game.completed);
  h.ads().EmitReward();
  h.Frames(2);
  ASSERT_FALSE(game.completed) << "the next level started";
  EXPECT_EQ(Util::Get(Keys::level), 2);

  h.Frames(60 * 3);
  engine::SceneObject* confettis = engine::Find("confettis");
  ASSERT_NE(confettis, nullptr);
  for (engine::SceneObject* burst : confettis->children())
    EXPECT_FALSE(burst->activeSelf()) << burst->name << " burst over the next level";
  EXPECT_TRUE(game.page("game")->activeSelf());
  EXPECT_FALSE(game.page("ending")->activeSelf());
  EXPECT_TRUE(TextActive(game, "level#"));
  EXPECT_EQ(Util::Get(Keys::gemcount), hoops) << "the solved level still pays, once";
  for (const auto& hoop : Hoop::pool) EXPECT_TRUE(hoop->go->activeSelf());

  const int nextHoops = static_cast<int>(Hoop::pool.size());
  PlaySolution(h);
  ASSERT_TRUE(h.RunUntil([&] { return game.button("nextlevel").front()->activeInHierarchy(); }, 60 * 4));
  EXPECT_TRUE(game.page("ending")->activeSelf());
  EXPECT_EQ(Util::Get(Keys::gemcount), hoops + nextHoops);
}

// The same skip paying out while the solved level's hoops shrink into gems:
// the next level starts, and the gems of the solved one land, paid once.
TEST(Ending, ASkipPaidOutWhileTheHoopsTurnIntoGemsMovesOn) {
  Started s(1, 10);
  s.h->ads().mode = engine::FakeAdService::Mode::Failing;  // shown, and still playing: no reward yet
  s.Begin();
  GameHarness& h = *s.h;
  Game& game = s.game();
  ASSERT_TRUE(h.PressButton("skip"));
  PlaySolution(h);
  const int hoops = static_cast<int>(Hoop::pool.size());
  const engine::Ref<engine::SceneObject> first = Hoop::pool.front()->go;
  const float scale = first->localScale().x;
  ASSERT_TRUE(h.RunUntil([&] { return first->localScale().x < scale; }, 60 * 3)) << "no hoop shrank";
  h.ads().EmitReward();
  h.Frames(60 * 3);
  EXPECT_FALSE(game.completed) << "the next level started";
  EXPECT_EQ(Shown(game, "level#"), "level 2");
  EXPECT_EQ(Util::Get(Keys::gemcount), 10 + hoops);
  EXPECT_EQ(Shown(game, "gemcount"), std::to_string(10 + hoops));
}

}  // namespace
}  // namespace hoopsort::testing
