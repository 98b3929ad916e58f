// The level map and replay through the real scenes: stars on the ending, the
// map opening at the frontier's chapter, scrolling by touch, wheel and keys,
// and a replay by tap that moves no frontier, pays nothing and keeps a
// better best.
#include <gtest/gtest.h>

#include "puzzle/stars.h"
#include "tests/core/game/play_helpers.h"
#include "ui/level_map.h"

namespace hoopsort::testing {
namespace {

LevelMap& Map(Game& game) { return *game.sceneObject()->GetComponent<LevelMap>(); }

// Two moves that leave the board as it was: a hoop onto another post and back.
bool Detour(GameHarness& h) {
  const Board& board = h.game().board;
  for (int a = 0; a < board.PostCount(); ++a)
    for (int b = 0; b < board.PostCount(); ++b) {
      if (a == b) continue;
      Board trial = board;
      if (!trial.ApplyMove({a, b}) || !trial.ApplyMove({b, a}) || trial.Stacks() != board.Stacks()) continue;
      for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
        h.TapPost(from);
        h.TapPost(to);
        if (!h.RunUntil(AllLanded, 120)) return false;
      }
      return true;
    }
  return false;
}

// One move by taps, the first the rules allow.
bool AnyMove(GameHarness& h) {
  const Board& board = h.game().board;
  for (int a = 0; a < board.PostCount(); ++a)
    for (int b = 0; b < board.PostCount(); ++b) {
      Board trial = board;
      if (a == b || !trial.ApplyMove({a, b})) continue;
      h.TapPost(a);
      h.TapPost(b);
      return h.RunUntil([&] { return AllLanded() && h.game().board.Settled(); }, 120);
    }
  return false;
}

std::vector<float> StarScales(Game& game) {
  std::vector<float> scales;
  for (engine::SceneObject* star : game.image("star")) scales.push_back(star->localScale().x);
  return scales;
}

// Level 12 has par 6: solved in 6 moves it earns three stars, in 8 two, in
// 10 one; the ending shows them, the new ones growing in from nothing.
TEST(MapStars, TheEndingShowsTheStarsOfTheBestCount) {
  struct Case {
    int detours;
    int stars;
  };
  for (const Case& c : {Case{0, 3}, Case{1, 2}, Case{2, 1}}) {
    SCOPED_TRACE(c.detours);
    Started s(12);
    s.Begin();
    Game& game = s.game();
    ASSERT_EQ(game.par, 6);
    for (int i = 0; i < c.detours; ++i) ASSERT_TRUE(Detour(*s.h));
    PlaySolution(*s.h);
    s.h->Frames(1);  // the solving frame
    ASSERT_TRUE(game.completed);
    EXPECT_EQ(game.MovesMade(), 6 + 2 * c.detours);
    EXPECT_EQ(game.starsBefore, 0);
    EXPECT_EQ(game.starsNow, c.stars);
    ASSERT_TRUE(s.h->RunUntil([&] { return game.page("ending")->activeSelf(); }, 60));
    ASSERT_EQ(StarScales(game).size(), 3u);
    EXPECT_LT(StarScales(game)[0], 0.1f) << "a new star grows in from nothing";
    s.h->Frames(90);
    const std::vector<float> scales = StarScales(game);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(scales[i], 1.0f, 1e-4f) << i;
    const auto stars = game.image("star");
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(stars[i]->GetComponent<engine::Image>()->color.r == 1.0f, i < c.stars) << "star " << i << " lit";
    EXPECT_FALSE(TextActive(game, "newbest"));
    EXPECT_EQ(s.h->prefs().GetInt("best12", 0), 6 + 2 * c.detours);
  }
}

TEST(Map, OpensAtTheFrontiersChapterFromTheTitleAndFromTheMenu) {
  Started s(120);
  s.h->prefs().SetInt("best3", 3);
  s.Begin();
  Game& game = s.game();
  LevelMap& map = Map(game);
  ASSERT_TRUE(s.h->PressButton("map"));
  ASSERT_TRUE(map.IsOpen());
  EXPECT_FALSE(game.page("game")->activeSelf());
  for (const auto& post : Post::pool) EXPECT_FALSE(post->go->activeSelf()) << "the board hides under the map";
  const std::vector<float> tops = map.layout().ChapterTops(map.contents());
  EXPECT_FLOAT_EQ(map.scroll().offset, tops[2]) << "levels 101-150";
  engine::SceneObject* frontier = map.CellOf(120);
  ASSERT_NE(frontier, nullptr);
  EXPECT_TRUE(SceneObjectExtension::Child(frontier, "ring")->activeSelf());
  EXPECT_EQ(map.CellOf(3), nullptr) << "the first chapter is off screen";
  EXPECT_EQ(map.contents().cells.size(), 1000u);
  EXPECT_LT(map.PoolSize(), 100u) << "cells for the screen only";

  // Closing returns to the level as it stood; the menu's button opens it again.
  ASSERT_TRUE(s.h->PressButton("map close"));
  EXPECT_FALSE(map.IsOpen());
  EXPECT_TRUE(game.page("game")->activeSelf());
  EXPECT_EQ(game.PlayedLevel(), 120);
  ASSERT_TRUE(s.h->PressButton("burger"));
  ASSERT_TRUE(s.h->PressButton("levels"));
  EXPECT_TRUE(map.IsOpen());
  EXPECT_FALSE(game.page("settings")->activeSelf());
  s.h->PressKey(engine::Key::Escape);
  EXPECT_FALSE(map.IsOpen());
  EXPECT_TRUE(game.page("game")->activeSelf());
}

TEST(Map, ScrollsByDragWithMomentumByWheelAndByKeys) {
  Started s(1);
  s.Begin();
  Game& game = s.game();
  LevelMap& map = Map(game);
  game.OpenMap();
  s.h->Frames(30);
  ASSERT_FLOAT_EQ(map.scroll().offset, 0.0f);
  // A swipe up the screen: the sheet follows and carries on after the finger.
  const engine::Vec2 from(270.0f, 300.0f), to(270.0f, 700.0f);
  s.h->touches().PushDrag(from, to, 6);
  s.h->Frames(8);
  const float released = map.scroll().offset;
  EXPECT_GT(released, 300.0f);
  s.h->Frames(30);
  EXPECT_GT(map.scroll().offset, released + 50.0f) << "momentum";
  s.h->Frames(300);
  EXPECT_FLOAT_EQ(map.scroll().velocity, 0.0f);
  // Whatever shows is laid out where the sheet says.
  for (int level = 1; level <= 1000; ++level)
    if (engine::SceneObject* cell = map.CellOf(level)) {
      const float y = map.layout().CellY(map.layout().ChapterTops(map.contents())[(level - 1) / 50], level);
      EXPECT_NEAR(cell->localPosition().y, map.windowHeight() * 0.5f - (y - map.scroll().offset), 0.01f);
    }

  const float rest = map.scroll().offset;
  s.h->keys().PushWheel(1.0f);  // towards the top
  s.h->Frames(1);
  EXPECT_FLOAT_EQ(map.scroll().offset, rest - 1.5f * map.layout().pitch);
  s.h->PressKey(engine::Key::End);
  EXPECT_FLOAT_EQ(map.scroll().offset, map.scroll().maxOffset);
  EXPECT_NE(map.CellOf(1000), nullptr);
  s.h->PressKey(engine::Key::PageUp);
  EXPECT_FLOAT_EQ(map.scroll().offset, map.scroll().maxOffset - (map.windowHeight() - map.layout().pitch));
  s.h->PressKey(engine::Key::Home);
  EXPECT_FLOAT_EQ(map.scroll().offset, 0.0f);
  s.h->PressKey(engine::Key::Down);
  EXPECT_FLOAT_EQ(map.scroll().offset, map.layout().pitch);
  EXPECT_EQ(game.PlayedLevel(), 1) << "a drag over the cells taps none";
}

void TapCell(GameHarness& h, int level) {
  engine::SceneObject* cell = Map(h.game()).CellOf(level);
  ASSERT_NE(cell, nullptr) << level;
  h.Tap(cell->position());
}

TEST(Replay, ATapReplaysWithoutMovingTheFrontierOrPayingAndKeepsABetterBest) {
  Started s(13, 40);
  s.h->prefs().SetInt("best12", 11);  // one star
  s.Begin();
  Game& game = s.game();
  game.OpenMap();
  s.h->Frames(30);
  // A locked level does nothing.
  TapCell(*s.h, 20);
  EXPECT_TRUE(Map(game).IsOpen());
  TapCell(*s.h, 12);
  ASSERT_FALSE(Map(game).IsOpen());
  EXPECT_EQ(game.PlayedLevel(), 12);
  EXPECT_EQ(game.playedFile, 12);
  EXPECT_EQ(Shown(game, "level#"), "level 12 · replay");
  EXPECT_TRUE(game.button("skip").empty() || !game.button("skip").front()->activeSelf()) << "no skipping a replay";
  s.h->Frames(30);

  PlaySolution(*s.h);
  ASSERT_TRUE(s.h->RunUntil([&] { return game.completed; }, 5));
  EXPECT_EQ(game.starsBefore, 1);
  EXPECT_EQ(game.starsNow, 3);
  ASSERT_TRUE(s.h->RunUntil([&] { return game.button("nextlevel").front()->activeInHierarchy(); }, 60 * 5));
  EXPECT_TRUE(TextActive(game, "newbest"));
  EXPECT_EQ(Shown(game, "newbest"), "new best! it was 11");
  s.h->Frames(120);
  EXPECT_EQ(s.h->prefs().GetInt("level", 0), 13) << "the frontier stays";
  EXPECT_EQ(s.h->prefs().GetInt("gemcount", 0), 40) << "a replay pays no gems";
  EXPECT_EQ(s.h->prefs().GetInt("best12", 0), 6);
  EXPECT_TRUE(s.h->attribution().events.empty());

  // On from the ending: back to the frontier.
  ASSERT_TRUE(s.h->PressButton("nextlevel"));
  EXPECT_FALSE(game.replaying());
  EXPECT_EQ(game.PlayedLevel(), 13);
  EXPECT_EQ(game.playedFile, 13);
  EXPECT_EQ(s.h->prefs().GetInt("level", 0), 13);

  // A worse replay keeps the better best; leaving by the map goes back too.
  game.OpenMap();
  s.h->Frames(30);
  TapCell(*s.h, 12);
  s.h->Frames(30);
  ASSERT_TRUE(Detour(*s.h));
  PlaySolution(*s.h);
  ASSERT_TRUE(s.h->RunUntil([&] { return game.completed; }, 5));
  EXPECT_EQ(s.h->prefs().GetInt("best12", 0), 6);
  EXPECT_EQ(game.starsNow, 3);
  EXPECT_FALSE(TextActive(game, "newbest"));
  s.h->Frames(120);
  game.OpenMap();
  s.h->Frames(30);
  TapCell(*s.h, 2);
  EXPECT_EQ(game.PlayedLevel(), 2);
  game.OpenMap();
  s.h->Frames(30);
  ASSERT_TRUE(s.h->PressButton("map close"));
  EXPECT_EQ(game.PlayedLevel(), 13) << "leaving a replay by the map";
  EXPECT_EQ(s.h->prefs().GetInt("gemcount", 0), 40);
}

// The frontier's position kept for a resume outlives a replay: the replay
// keeps none of its own, and back at the frontier the level plays on from
// where it was left.
TEST(Replay, TheFrontiersKeptPositionOutlivesAReplay) {
  Started s(13);
  s.Begin();
  Game& game = s.game();
  ASSERT_TRUE(AnyMove(*s.h));
  const auto position = game.board.Stacks();
  ASSERT_EQ(s.h->prefs().GetInt("keptLevel", 0), 13);
  const std::string moves = s.h->prefs().GetString("keptMoves", "");

  game.OpenMap();
  s.h->Frames(30);
  TapCell(*s.h, 12);
  ASSERT_EQ(game.PlayedLevel(), 12);
  s.h->Frames(30);
  ASSERT_TRUE(AnyMove(*s.h));
  ASSERT_EQ(game.MovesMade(), 1);
  EXPECT_EQ(s.h->prefs().GetInt("keptLevel", 0), 13) << "the replay keeps no position";
  EXPECT_EQ(s.h->prefs().GetString("keptMoves", ""), moves);

  game.OpenMap();
  s.h->Frames(30);
  ASSERT_TRUE(s.h->PressButton("map close"));
  s.h->Frames(30);
  EXPECT_EQ(game.PlayedLevel(), 13);
  EXPECT_EQ(game.MovesMade(), 1);
  EXPECT_EQ(game.board.Stacks(), position);
}

// A level past the last file keeps the file it drew: the map names it and a
// replay plays it again.
TEST(Replay, ALevelPastTheFilesReplaysTheFileItDrew) {
  Started s(1003);
  s.Begin();
  Game& game = s.game();
  const int drawn = s.h->prefs().GetInt("drawn1003", 0);
  ASSERT_GT(drawn, 0);
  EXPECT_EQ(game.playedFile, drawn);
  s.h->prefs().SetInt("drawn1001", 17);
  ASSERT_TRUE(s.h->PressButton("reset"));
  s.h->Frames(5);
  EXPECT_EQ(game.playedFile, drawn) << "a restart plays the same file";
  game.OpenMap();
  s.h->Frames(30);
  LevelMap& map = Map(game);
  EXPECT_EQ(map.contents().cells.size(), 1003u);
  engine::SceneObject* cell = map.CellOf(1001);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(SceneObjectExtension::Child(cell, "drawn")->GetComponent<engine::Text>()->text, "from 17");
  TapCell(*s.h, 1001);
  EXPECT_EQ(game.PlayedLevel(), 1001);
  EXPECT_EQ(game.playedFile, 17);
  EXPECT_EQ(game.par, game.manifestPars.at("data17").moves);
}

// The last hoop lands while the map is open: the level is passed at once,
// and its ending waits until the map is closed.
TEST(Map, ALevelSolvedUnderTheMapEndsOnceItCloses) {
  Started s(1, 0);
  s.Begin();
  Game& game = s.game();
  SolveResult plan = Solve(game.board);
  ASSERT_EQ(plan.path.size(), 1u);
  s.h->TapPost(plan.path[0].from);
  s.h->TapPost(plan.path[0].to);
  game.OpenMap();
  ASSERT_TRUE(s.h->RunUntil([&] { return game.completed; }, 240));
  EXPECT_EQ(s.h->prefs().GetInt("level", 0), 2) << "passed at the solve";
  s.h->Frames(120);
  EXPECT_TRUE(Map(game).IsOpen());
  EXPECT_FALSE(game.page("ending")->activeSelf()) << "no ending under the map";
  ASSERT_TRUE(s.h->PressButton("map close"));
  ASSERT_TRUE(s.h->RunUntil([&] { return game.page("ending")->activeSelf(); }, 120));
  EXPECT_FALSE(Map(game).IsOpen());
  ASSERT_TRUE(s.h->RunUntil([&] { return game.button("nextlevel").front()->activeInHierarchy(); }, 60 * 5));
  EXPECT_EQ(s.h->prefs().GetInt("gemcount", 0), static_cast<int>(Hoop::pool.size()));
}

}  // namespace
}  // namespace hoopsort::testing
