// The store through real taps on the real interface: its look on a fresh
// install and with gems, the random unlock's roll, selecting skins and the
// new skin on the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/locale/locale.h"
#include "engine/log/log.h"
#include "tests/ui/store/store_view.h"
#include "tests/support/game_harness.h"

namespace hoopsort::testing {
namespace {

using Mode = engine::FakeAdService::Mode;

constexpr float kFrame = 1.0f / 60.0f;

class Store : public ::testing::Test {
 protected:
  // A game started from these stored values, with the store open.
  void Open(const std::map<std::string, int>& stored = {}, Mode ads = Mode::Ready) {
    engine::SetLogEcho(false);
    h = std::make_unique<GameHarness>(ads);
    ASSERT_TRUE(h->loaded()) << h->error();
    for (const auto& [key, value] : stored) h->prefs().SetInt(key, value);
    h->Frames(2);
    ASSERT_TRUE(h->PressButton("store"));
    ASSERT_TRUE(Shown(game(), "store"));
  }

  // Every item but those given is owned.
  static std::map<std::string, int> OwnedAllBut(std::vector<int> locked, int gems) {
    std::map<std::string, int> stored{{"gemcount", gems}};
    for (int i = 1; i <= 8; ++i)
      if (std::find(locked.begin(), locked.end(), i) == locked.end()) stored["unlock" + std::to_string(i)] = 1;
    return stored;
  }

  // One roll as the player sees it: the framed items at each highlight step
  // (each step gives one light pulse), and how long it ran.
  struct Roll {
    std::vector<int> highlights;
    float seconds = 0;
    bool stepsApart = true;  // never two steps in one frame
  };
  Roll PressUnlockAndWatch(const std::function<void()>& atPress = {}) {
    Roll roll;
    size_t pulses = h->haptics().pulses.size();
    auto step = [&] {
      size_t now = h->haptics().pulses.size();
      if (now > pulses + 1) roll.stepsApart = false;
      if (now > pulses) roll.highlights.push_back(Framed(game()).size() == 1 ? Framed(game())[0] : -1);
      pulses = now;
    };
    EXPECT_TRUE(h->PressButton("unlock random"));
    if (atPress) atPress();
    EXPECT_TRUE(DarkPanel()) << "the roll has begun";
    step();
    EXPECT_EQ(roll.highlights.size(), 1u) << "the first step runs at the press";
    int frames = 0;
    while (DarkPanel() && frames < 600) {
      h->Frames(1);
      ++frames;
      step();
    }
    roll.seconds = static_cast<float>(frames) * kFrame;
    return roll;
  }

  bool DarkPanel() { return game().image("darkpanel").at(0)->activeSelf(); }
  std::string Header() { return game().image("headerpaper").at(0)->GetComponent<engine::Image>()->sprite; }
  std::string Paper(int i) { return StoreItem(game(), i)->GetComponent<engine::Image>()->sprite; }
  int Stored(const std::string& key, int otherwise = -1) { return h->prefs().GetInt(key, otherwise); }
  std::vector<int> Owned() {
    std::vector<int> owned;
    for (int i = 0; i <= 8; ++i)
      if (game().IsUnlocked(i)) owned.push_back(i);
    return owned;
  }
  // The skin template every hoop of the board was cloned from; empty when
  // they differ.
  static std::string BoardSkin() {
    std::string skin;
    for (const auto& hoop : Hoop::pool) {
      std::string name = hoop->go->name;
      if (!skin.empty() && name != skin) return "";
      skin = name;
    }
    return skin;
  }

  Game& game() { return h->game(); }
  std::unique_ptr<GameHarness> h;
};

TEST_F(Store, AFreshInstallOwnsAndShowsItemZeroOnly) {
  Open();
  EXPECT_EQ(Owned(), std::vector<int>{0});
  EXPECT_EQ(Framed(game()), std::vector<int>{0});
  EXPECT_EQ(Header(), Paper(0));
  EXPECT_TRUE(Spinning(game(), 0));
  for (int i = 0; i <= 8; ++i) {
    SCOPED_TRACE(i);
    engine::SceneObject* item = StoreItem(game(), i);
    EXPECT_EQ(ChildShown(item, "lock"), i != 0);
    EXPECT_EQ(ChildShown(item, "item"), i == 0);
    if (i != 0) {
      EXPECT_FALSE(Spinning(game(), i));
    }
  }
  EXPECT_EQ(game().page("game")->activeSelf(), false);
  for (const auto& hoop : Hoop::pool) EXPECT_FALSE(hoop->go->activeSelf());
}

// The unlock button's look follows the gems and the locked items; a press
// pays only when it can.
TEST_F(Store, TheUnlockButtonPulsesAndPaysOnlyWithThePriceAndALockedItem) {
  struct Case {
    const char* what;
    std::map<std::string, int> stored;
    bool enabled;
    int gemsAfterPress;
  };
  const Case cases[] = {
      {"299 gems", {{"gemcount", 299}}, false, 299},
      {"300 gems", {{"gemcount", 300}}, true, 0},
      {"nothing left to unlock", OwnedAllBut({}, 1000), false, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.stored);
    EXPECT_EQ(ButtonColor(game(), "unlock random"), c.enabled ? game().buttonColor : game().disabledColor);
    EXPECT_FLOAT_EQ(PulseSpeed(game(), "unlock random"), c.enabled ? 0.5f : 0.0f);
    std::vector<int> owned = Owned();
    ASSERT_TRUE(h->PressButton("unlock random"));
    EXPECT_EQ(Stored("gemcount"), c.gemsAfterPress);
    EXPECT_EQ(GemCounters(game()), engine::LocalNumber(c.gemsAfterPress));
    EXPECT_EQ(DarkPanel(), c.enabled);
    if (!c.enabled) {
      h->Frames(240);
      EXPECT_EQ(Owned(), owned);
      EXPECT_EQ(Stored("paperIndex", 0), 0);
    }
    h.reset();
  }
}

TEST_F(Store, TheWatchVideoButtonPulsesOnlyWhenAVideoIsReadyAndNoUnlockIs) {
  struct Case {
    const char* what;
    Mode ads;
    int gems;
    bool colored;
    float speed;
  };
  const Case cases[] = {
      {"ready, unlock enabled", Mode::Ready, 300, true, 0.0f},
      {"ready, unlock disabled", Mode::Ready, 0, true, 0.5f},
      {"no video", Mode::NeverReady, 0, false, 0.0f},
      {"no video, unlock enabled", Mode::NeverReady, 300, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open({{"gemcount", c.gems}}, c.ads);
    EXPECT_EQ(ButtonColor(game(), "watch video"), c.colored ? game().buttonColor : game().disabledColor);
    EXPECT_FLOAT_EQ(PulseSpeed(game(), "watch video"), c.speed);
    h.reset();
  }
}

// Gems a video brings while the store is open: each frame the unlock
// button (and the video button's pulse beside it) looks as the count shown
// says, and a press once it shows 300 buys.
TEST_F(Store, TheUnlockButtonFollowsTheGemsAVideoBringsWhileTheStoreIsOpen) {
  Open({{"gemcount", 274}});
  ASSERT_EQ(ButtonColor(game(), "unlock random"), game().disabledColor);
  ASSERT_TRUE(h->PressButton("watch video"));
  h->Frames(2);
  int frames = 0, enabledFrames = 0;
  for (; frames < 600 && Stored("gemcount") < 324; ++frames) {
    h->Frames(1);
    const bool enough = std::stoi(GemCounters(game())) >= 300;
    enabledFrames += enough;
    EXPECT_EQ(ButtonColor(game(), "unlock random"), enough ? game().buttonColor : game().disabledColor)
        << GemCounters(game()) << " gems shown";
    EXPECT_FLOAT_EQ(PulseSpeed(game(), "unlock random"), enough ? 0.5f : 0.0f);
    EXPECT_FLOAT_EQ(PulseSpeed(game(), "watch video"), enough ? 0.0f : 0.5f);
  }
  ASSERT_EQ(Stored("gemcount"), 324);
  EXPECT_GT(enabledFrames, 0);
  EXPECT_EQ(ButtonColor(game(), "unlock random"), game().buttonColor);
  ASSERT_TRUE(h->PressButton("unlock random"));
  EXPECT_EQ(Stored("gemcount"), 24);
  EXPECT_TRUE(DarkPanel());
}

// Locked 2, 5 and 7 with a drawn start of 1: the highlight runs 7, 2, 5, 7,
// ... and the twentieth step, the prize, is item 2. The prize is paid for and
// stored at the press; the roll reveals it.
TEST_F(Store, TheRollRunsOverTheLockedItemsAndRevealsThePrizeStoredAtThePress) {
  Open(OwnedAllBut({2, 5, 7}, 300));
  SeedNextRollStart(3, 1);
  bool storedAtPress = false;
  Roll roll = PressUnlockAndWatch(
      [&] { storedAtPress = Stored("gemcount") == 0 && Stored("unlock2") == 1 && Stored("paperIndex") == 2; });
  EXPECT_TRUE(storedAtPress);
  std::vector<int> expected;
  for (int i = 0; i < 20; ++i) expected.push_back(std::vector<int>{7, 2, 5}[i % 3]);
  EXPECT_EQ(roll.highlights, expected);
  EXPECT_TRUE(roll.stepsApart);
  // 3.15 s of waits, each rounded up to whole frames.
  EXPECT_GE(roll.seconds, 3.15f);
  EXPECT_LE(roll.seconds, 3.15f + 21 * kFrame);

  EXPECT_EQ(Owned(), (std::vector<int>{0, 1, 2, 3, 4, 6, 8}));
  EXPECT_EQ(Framed(game()), std::vector<int>{2});
  EXPECT_TRUE(Spinning(game(), 2));
  EXPECT_FALSE(Spinning(game(), 0));
  EXPECT_EQ(Header(), Paper(2));
  EXPECT_FALSE(ChildShown(StoreItem(game(), 2), "lock"));
  EXPECT_TRUE(ChildShown(StoreItem(game(), 2), "item"));
  EXPECT_EQ(ButtonColor(game(), "unlock random"), game().disabledColor) << "0 gems left";

  // The prize is the selected item, so one tap on it closes the store and
  // the level starts again with the new skin.
  ASSERT_TRUE(h->PressButton("paperunlock (2)"));
  EXPECT_FALSE(Shown(game(), "store"));
  EXPECT_TRUE(Shown(game(), "game"));
  ASSERT_FALSE(Hoop::pool.empty());
  EXPECT_EQ(BoardSkin(), "hoop_pop(Clone)");
  for (const auto& hoop : Hoop::pool) EXPECT_TRUE(hoop->go->activeSelf());
}

TEST_F(Store, WithOneLockedItemEveryStepHighlightsItAndItIsWon) {
  Open(OwnedAllBut({8}, 1000));
  Roll roll = PressUnlockAndWatch();
  EXPECT_EQ(roll.highlights, std::vector<int>(20, 8));
  EXPECT_EQ(Owned().size(), 9u);
  EXPECT_EQ(Stored("paperIndex"), 8);
  EXPECT_EQ(Stored("gemcount"), 700);
  EXPECT_EQ(Framed(game()), std::vector<int>{8});
  EXPECT_EQ(ButtonColor(game(), "unlock random"), game().disabledColor) << "nothing left, however many gems";
  EXPECT_FLOAT_EQ(PulseSpeed(game(), "unlock random"), 0.0f);
}

// While the roll runs the dark panel lies over the store's buttons: a second
// purchase press cannot pay twice for one roll.
TEST_F(Store, TheDarkPanelTakesThePressesOfTheButtonsDuringTheRoll) {
  Open(OwnedAllBut({2, 5, 7}, 900));
  ASSERT_TRUE(h->PressButton("unlock random"));
  h->Frames(10);
  ASSERT_TRUE(DarkPanel());
  ASSERT_TRUE(h->PressButton("unlock random"));
  ASSERT_TRUE(h->PressButton("home"));
  EXPECT_EQ(Stored("gemcount"), 600);
  EXPECT_TRUE(Shown(game(), "store"));
  ASSERT_TRUE(h->RunUntil([&] { return !DarkPanel(); }, 600));
  EXPECT_EQ(Owned().size(), 7u) << "one roll, one prize";
}

// The items do not respond while the roll runs: the prize stays selected, the
// store stays open over the hidden board, and no item pops. Once the roll has
// ended they answer again.
TEST_F(Store, TheItemsDoNotRespondWhileTheRollRuns) {
  Open(OwnedAllBut({2, 5, 7}, 300));
  SeedNextRollStart(3, 1);  // the prize is item 2
  const engine::Ref<engine::SceneObject> board = Post::pool.front()->go;
  engine::SceneObject* model3 = SceneObjectExtension::Child(StoreItem(game(), 3), "item");
  const float rest = model3->localScale().x;
  ASSERT_TRUE(h->PressButton("unlock random"));
  h->Frames(10);
  ASSERT_TRUE(DarkPanel());
  for (const char* item : {"paperunlock (3)", "paperunlock (2)", "paperunlock (0)"}) {
    SCOPED_TRACE(item);
    ASSERT_TRUE(h->PressButton(item));
    h->Frames(3);
    EXPECT_TRUE(Shown(game(), "store"));
    EXPECT_EQ(Stored("paperIndex"), 2);
    EXPECT_FLOAT_EQ(model3->localScale().x, rest) << "no pop";
  }
  EXPECT_TRUE(DarkPanel()) << "the roll is still running";
  EXPECT_TRUE(Post::pool.front()->go == board) << "the level was not restarted";

  ASSERT_TRUE(h->RunUntil([&] { return !DarkPanel(); }, 600));
  EXPECT_EQ(Framed(game()), std::vector<int>{2});
  ASSERT_TRUE(h->PressButton("paperunlock (3)"));
  EXPECT_EQ(Stored("paperIndex"), 3);
  EXPECT_EQ(Framed(game()), std::vector<int>{3});
}

// The first tap on an owned item selects it and keeps the store open; a tap
// on the selected item closes the store and restarts the level with it. A
// locked item cannot be selected. Items pop their model instead of pulsing.
TEST_F(Store, TappingAnOwnedItemSelectsItAndTappingItAgainPlaysWithIt) {
  Open({{"unlock3", 1}});
  engine::SceneObject* item3 = StoreItem(game(), 3);
  engine::SceneObject* model3 = SceneObjectExtension::Child(item3, "item");
  float rest = model3->localScale().x;

  ASSERT_TRUE(h->PressButton("paperunlock (3)"));
  float biggest = 0;
  for (int f = 0; f < 30; ++f) {
    h->Frames(1);
    biggest = std::max(biggest, model3->localScale().x);
    EXPECT_FLOAT_EQ(item3->localScale().x, 1.0f) << "no press pulse on a store item";
  }
  EXPECT_NEAR(biggest, rest * 1.3f, rest * 0.02f);
  EXPECT_NEAR(model3->localScale().x, rest, rest * 1e-4f);
  EXPECT_EQ(Stored("paperIndex"), 3);
  EXPECT_TRUE(Shown(game(), "store"));
  EXPECT_EQ(Framed(game()), std::vector<int>{3});
  EXPECT_TRUE(Spinning(game(), 3));
  EXPECT_FALSE(Spinning(game(), 0));
  EXPECT_EQ(Header(), Paper(3));

  // Item 4 lies over the middle post of the hidden board.
  ASSERT_TRUE(h->PressButton("paperunlock (4)"));
  EXPECT_EQ(Stored("paperIndex"), 3) << "item 4 is locked";
  EXPECT_TRUE(Shown(game(), "store"));
  h->Frames(10);
  EXPECT_EQ(game().activePost(), nullptr) << "a tap on the store lifted a hoop of the hidden board";
  for (const auto& post : Post::pool) EXPECT_TRUE(post->projectedHoops.empty());

  const engine::Ref<engine::SceneObject> before = Post::pool.front()->go;  // a handle: addresses get reused
  ASSERT_TRUE(h->PressButton("paperunlock (3)"));
  EXPECT_FALSE(Shown(game(), "store"));
  EXPECT_TRUE(Shown(game(), "game"));
  EXPECT_FALSE(Post::pool.front()->go == before);
  ASSERT_FALSE(Hoop::pool.empty());
  EXPECT_EQ(BoardSkin(), "hoop_hoop(Clone)");
  EXPECT_EQ(Stored("level", 1), 1);
}

TEST_F(Store, OpeningTheStoreAgainMakesNoFurtherModels) {
  Open();
  std::vector<engine::SceneObject*> models;
  for (int i = 0; i <= 8; ++i) models.push_back(SceneObjectExtension::Child(StoreItem(game(), i), "item"));
  ASSERT_TRUE(h->PressButton("home"));
  ASSERT_TRUE(h->PressButton("store"));
  for (int i = 0; i <= 8; ++i) {
    SCOPED_TRACE(i);
    engine::SceneObject* item = StoreItem(game(), i);
    int named = 0;
    for (int c = 0; c < item->childCount(); ++c) named += item->GetChild(c)->name == "item";
    EXPECT_EQ(named, 1);
    EXPECT_EQ(SceneObjectExtension::Child(item, "item"), models[i]);
  }
}

}  // namespace
}  // namespace hoopsort::testing
