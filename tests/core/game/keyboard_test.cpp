// Play by keyboard: the number row picks posts in reading order and moves
// hoops through the same operations as taps; R, S and Esc press the buttons
// on screen.
#include "tests/core/game/play_helpers.h"

#include "play/keyboard_play.h"
#include "tests/support/stored_prefs.h"

namespace hoopsort::testing {
namespace {

using engine::Key;

KeyboardPlay& Keyboard(Game& game) { return *game.sceneObject()->GetComponent<KeyboardPlay>(); }

// The key of post `index` of the pool, by the reading order of the board.
Key KeyOfPost(int index) {
  std::vector<engine::Vec2> positions;
  for (const auto& p : Post::pool) positions.push_back({p->go->position().x, p->go->position().y});
  std::vector<int> order = ReadingOrder(positions);
  for (int k = 0; k < static_cast<int>(order.size()); ++k)
    if (order[k] == index) return kPostKeys[k];
  ADD_FAILURE() << "post " << index << " has no key";
  return Key::Escape;
}

// Plays the solver's moves by keys alone, each landing before the next.
void PlaySolutionByKeys(GameHarness& h) {
  ASSERT_LE(Post::pool.size(), std::size(kPostKeys));
  SolveResult plan = Solve(h.game().board);
  ASSERT_EQ(plan.status, SolveStatus::Solved) << plan.detail;
  for (const auto& m : plan.path) {
    h.PressKey(KeyOfPost(m.from));
    h.PressKey(KeyOfPost(m.to));
    ASSERT_TRUE(h.RunUntil(AllLanded, 120));
  }
}

bool PageShown(Game& game, const char* name) {
  engine::SceneObject* p = game.page(name);
  return p && p->activeSelf();
}

class LevelsByKeys : public ::testing::TestWithParam<int> {};

TEST_P(LevelsByKeys, PlayedToTheEnding) {
  Started s(GetParam());
  s.Begin();
  GameHarness& h = *s.h;
  ASSERT_FALSE(s.game().board.LevelComplete());
  PlaySolutionByKeys(h);
  h.Frames(2);
  EXPECT_TRUE(s.game().completed);
  ASSERT_TRUE(h.RunUntil([&] { return PageShown(s.game(), "ending"); }, 600));
  // The ending pays as it does for taps: one gem per hoop.
  ASSERT_TRUE(h.RunUntil([&] { return stored::Int("gemcount", 0) == static_cast<int>(Hoop::pool.size()); }, 600));
}

// Level 1, a mid-game level, and a board of fourteen posts in three rows
// (its last two posts are on `[` and `]`).
INSTANTIATE_TEST_SUITE_P(Keyboard, LevelsByKeys, ::testing::Values(1, 150, 300));

class KeyboardOnBoard : public BoardWithAMove {};

TEST_F(KeyboardOnBoard, SameKeyTwicePutsTheHoopBackAndTheMarkFollowsTheHeldHoop) {
  Post* post = P(from);
  Hoop* top = post->hoops.back();
  const size_t stacked = post->hoops.size();

  h().PressKey(KeyOfPost(from));
  EXPECT_EQ(game().activePost(), post);
  EXPECT_TRUE(Lifted(top));
  EXPECT_EQ(Keyboard(game()).marked(), post);
  ASSERT_NE(Keyboard(game()).marker(), nullptr);
  EXPECT_TRUE(Keyboard(game()).marker()->activeSelf());
  const engine::Vec3 mark = Keyboard(game()).marker()->position();
  EXPECT_NEAR(mark.x, post->go->position().x, 1e-3);

  h().PressKey(KeyOfPost(from));
  EXPECT_EQ(game().activePost(), nullptr);
  EXPECT_EQ(Keyboard(game()).marked(), nullptr);
  EXPECT_FALSE(Keyboard(game()).marker()->activeSelf());
  ASSERT_TRUE(h().RunUntil(AllLanded, 120));
  EXPECT_EQ(post->hoops.size(), stacked);
  EXPECT_EQ(post->hoops.back(), top);
}

TEST_F(KeyboardOnBoard, AnotherPostsKeyDropsTheHoopThere) {
  Hoop* top = P(from)->hoops.back();
  const size_t before = P(to)->hoops.size();
  h().PressKey(KeyOfPost(from));
  h().PressKey(KeyOfPost(to));
  ASSERT_TRUE(h().RunUntil(AllLanded, 120));
  EXPECT_EQ(P(to)->hoops.size(), before + 1);
  EXPECT_EQ(P(to)->hoops.back(), top);
}

TEST_F(KeyboardOnBoard, KeysWithoutAPostOrWithControlDoNothing) {
  const int posts = static_cast<int>(Post::pool.size());
  ASSERT_LT(posts, static_cast<int>(std::size(kPostKeys)));
  h().PressKey(kPostKeys[posts]);
  h().PressKey(KeyOfPost(from), /*ctrl=*/true);
  EXPECT_EQ(game().activePost(), nullptr);
  EXPECT_TRUE(AllLanded());
}

TEST_F(KeyboardOnBoard, UndoByUOrControlZAndHintByH) {
  Hoop* top = P(from)->hoops.back();
  for (bool ctrlZ : {false, true}) {
    SCOPED_TRACE(ctrlZ ? "Ctrl+Z" : "U");
    h().PressKey(KeyOfPost(from));
    h().PressKey(KeyOfPost(to));
    ASSERT_TRUE(h().RunUntil(AllLanded, 120));
    ASSERT_EQ(P(to)->hoops.back(), top);
    if (ctrlZ)
      h().PressKey(Key::Z, /*ctrl=*/true);
    else
      h().PressKey(Key::U);
    ASSERT_TRUE(h().RunUntil(AllLanded, 120));
    EXPECT_EQ(P(from)->hoops.back(), top);
  }
  EXPECT_EQ(game().undos, 2);
  h().PressKey(Key::Z);  // Z alone is no undo
  EXPECT_EQ(game().undos, 2);

  h().PressKey(Key::H);
  EXPECT_EQ(game().hints, 1);
  EXPECT_TRUE(h().RunUntil([&] { return game().shownHint.has_value(); }, 240));
}

TEST_F(KeyboardOnBoard, EscapeOpensAndClosesTheSettingsAndPostKeysWaitMeanwhile) {
  h().PressKey(KeyOfPost(from));
  ASSERT_EQ(game().activePost(), P(from));
  h().PressKey(Key::Escape);
  EXPECT_TRUE(PageShown(game(), "settings"));
  h().PressKey(KeyOfPost(to));  // the held hoop stays in the air
  EXPECT_EQ(game().activePost(), P(from));
  h().PressKey(Key::Escape);
  EXPECT_FALSE(PageShown(game(), "settings"));
  h().PressKey(KeyOfPost(to));
  EXPECT_EQ(game().activePost(), nullptr);
  EXPECT_EQ(game().receivingPost(), P(to));
}

TEST_F(KeyboardOnBoard, StoreOpensWithSAndClosesWithEscape) {
  h().PressKey(Key::S);
  EXPECT_TRUE(PageShown(game(), "store"));
  h().PressKey(KeyOfPost(from));  // the board is hidden: nothing to pick
  EXPECT_EQ(game().activePost(), nullptr);
  h().PressKey(Key::R);  // the restart button is not on the store page
  h().PressKey(Key::Escape);
  EXPECT_FALSE(PageShown(game(), "store"));
  EXPECT_TRUE(PageShown(game(), "game"));
}

TEST_F(KeyboardOnBoard, TheFirstPostKeyEverSaysWhichKeyIsWhich) {
  auto said = [&] {
    for (auto& t : game().ui.texts["said"])
      if (t && t->sceneObject()->activeInHierarchy()) return t->text;
    return std::string();
  };
  EXPECT_EQ(said(), "");
  h().PressKey(KeyOfPost(from));
  EXPECT_EQ(said(), Game::kKeyHint);
  EXPECT_TRUE(h().prefs().GetInt("keyHintShown", 0));
  h().Frames(static_cast<int>(Game::kKeyHintSeconds * 60) + 2);
  EXPECT_EQ(said(), "");
  h().PressKey(KeyOfPost(from));
  EXPECT_EQ(said(), "") << "once is enough";
}

TEST_F(KeyboardOnBoard, RestartPutsTheLevelBack) {
  const size_t before = P(to)->hoops.size();
  h().PressKey(KeyOfPost(from));
  h().PressKey(KeyOfPost(to));
  ASSERT_TRUE(h().RunUntil(AllLanded, 120));
  ASSERT_EQ(P(to)->hoops.size(), before + 1);
  h().PressKey(Key::R);  // asks first: a move would be lost
  h().PressKey(Key::Enter);
  h().Frames(30);
  EXPECT_EQ(P(to)->hoops.size(), before);
}

}  // namespace
}  // namespace hoopsort::testing

namespace hoopsort {
namespace {

// Reading order: top row first, each row left to right; small differences in
// height stay in one row.
TEST(ReadingOrder, RowsTopDownThenLeftToRight) {
  struct Case {
    std::vector<engine::Vec2> positions;
    std::vector<int> order;
  };
  const Case cases[] = {
      {{}, {}},
      {{{2, 0}, {-2, 0}, {0, 0}}, {1, 2, 0}},
      {{{-1, -3}, {1, -3}, {-1, 3}, {1, 3}}, {2, 3, 0, 1}},
      {{{1, 3.2f}, {-1, 3.0f}, {0, -3}}, {1, 0, 2}},
      {{{0, 0}, {0, 6}, {0, 3}}, {1, 2, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadingOrder(c.positions), c.order);
}

}  // namespace
}  // namespace hoopsort
