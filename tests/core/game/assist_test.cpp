// Undo, hints, the dead-end notice and moves against par, played through
// real touches on the real scenes.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "engine/assets/resource_store.h"
#include "engine/render/mesh_renderer.h"
#include "fx/colour_symbol.h"
#include "puzzle/board_layout.h"
#include "puzzle/level_manifest.h"
#include "puzzle/playable.h"
#include "puzzle/level_writer.h"
#include "tests/core/game/play_helpers.h"
#include "tests/support/shipped_levels.h"
#include "tests/support/stored_prefs.h"

namespace hoopsort::testing {
namespace {

constexpr int kLevel = 40;

bool ButtonShown(Game& game, const std::string& name) {
  auto b = game.button(name);
  return !b.empty() && b.front()->activeInHierarchy();
}

class Assist : public ::testing::Test {
 protected:
  void SetUp() override {
    s.Begin();
    start = game().board;
    plan = Solve(start);
    ASSERT_EQ(plan.status, SolveStatus::Solved);
    ASSERT_GT(plan.moves, 3);
  }
  GameHarness& h() { return *s.h; }
  Game& game() { return s.game(); }
  void Move(BoardMove m) {
    h().TapPost(m.from);
    h().TapPost(m.to);
  }
  bool Settle() { return h().RunUntil([&] { return AllLanded() && game().board.Settled(); }, 120); }
  // The dragged move of `m`: down on the source, across by the offset
  // between the posts, and up.
  void DragMove(BoardMove m) {
    const engine::Vec3 at = P(m.from)->hoops.back()->go->position();
    const engine::Vec3 startPoint = PlatformPoint(at.x, at.y);
    const engine::Vec3 d = P(m.to)->go->position() - P(m.from)->go->position();
    h().Touch(h().PostPoint(m.from), engine::TouchPhase::Began);
    h().Frames(1);
    for (int i = 0; i <= 30; ++i) {
      h().Touch(startPoint + engine::Vec3(d.x, d.y, 0) * std::min(1.0f, i / 10.0f), engine::TouchPhase::Moved);
      h().Frames(1);
    }
    h().Touch(startPoint + engine::Vec3(d.x, d.y, 0), engine::TouchPhase::Ended);
    h().Frames(1);
  }

  Started s{kLevel};
  Board start;
  SolveResult plan;
};

TEST_F(Assist, UndoTakesBackTapAndDragMovesByAFlight) {
  EXPECT_FALSE(ButtonShown(game(), "undo")) << "nothing to undo at the start";
  Hoop* first = P(plan.path[0].from)->hoops.back();
  Move(plan.path[0]);
  ASSERT_TRUE(Settle());
  Hoop* second = P(plan.path[1].from)->hoops.back();
  DragMove(plan.path[1]);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(game().MovesMade(), 2);
  EXPECT_EQ(Shown(game(), "moves"), "moves 2");
  ASSERT_TRUE(ButtonShown(game(), "undo"));

  ASSERT_TRUE(h().PressButton("undo"));
  EXPECT_EQ(game().MovesMade(), 1) << "the undone move no longer counts";
  EXPECT_EQ(Shown(game(), "moves"), "moves 1");
  EXPECT_TRUE(second->transfering || Lifted(second)) << "the hoop goes back by a flight";
  ASSERT_TRUE(Settle());
  EXPECT_EQ(P(plan.path[1].from)->hoops.back(), second);
  EXPECT_TRUE(Physical(second));

  ASSERT_TRUE(h().PressButton("undo"));
  ASSERT_TRUE(h().RunUntil([&] { return game().board.moves.empty(); }, 60));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(P(plan.path[0].from)->hoops.back(), first);
  EXPECT_EQ(game().board.Position(), start.Position());
  EXPECT_EQ(game().undos, 2);
  EXPECT_EQ(Shown(game(), "moves"), "moves 0");
  h().Frames(1);
  EXPECT_FALSE(ButtonShown(game(), "undo")) << "back at the start";
  const uint64_t atStart = game().board.Hash();
  game().Undo();
  h().Frames(30);
  EXPECT_EQ(game().board.Hash(), atStart) << "undo stops at the level's start";
}

TEST_F(Assist, UndoDuringAFlightLandsItFirstAndAHeldHoopGoesBackFirst) {
  // Pressed while the moved hoop is still in the air.
  Move(plan.path[0]);
  ASSERT_FALSE(game().board.Settled());
  game().Undo();
  EXPECT_EQ(game().MovesMade(), 1) << "the flight lands first";
  ASSERT_TRUE(h().RunUntil([&] { return game().board.moves.empty(); }, 60));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(game().board.Position(), start.Position());

  // Pressed with a hoop lifted: it is put back, then the move before it is undone.
  Move(plan.path[0]);
  ASSERT_TRUE(Settle());
  h().TapPost(plan.path[1].from);
  ASSERT_NE(game().heldHoop(), nullptr);
  game().Undo();
  EXPECT_EQ(game().heldHoop(), nullptr);
  ASSERT_TRUE(h().RunUntil([&] { return game().board.moves.empty(); }, 60));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(game().board.Position(), start.Position());
  for (const auto& hoop : Hoop::pool) EXPECT_TRUE(Physical(hoop.get()));
}

TEST_F(Assist, RestartClearsTheHistory) {
  Move(plan.path[0]);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(h().PressButton("undo"));
  ASSERT_TRUE(h().RunUntil([&] { return game().board.moves.empty(); }, 60));
  ASSERT_TRUE(Settle());
  Move(plan.path[0]);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(ButtonShown(game(), "undo"));
  ASSERT_TRUE(h().PressButton("reset"));
  ASSERT_TRUE(h().PressButton("restart level"));
  h().Frames(3);
  EXPECT_TRUE(game().board.moves.empty());
  EXPECT_EQ(game().undos, 0);
  EXPECT_FALSE(ButtonShown(game(), "undo"));
  EXPECT_EQ(Shown(game(), "moves"), "moves 0");
}

std::vector<engine::Color> Colors(const engine::MeshRenderer& r) {
  std::vector<engine::Color> colors;
  for (const engine::MaterialPtr& m : r.sharedMaterials) colors.push_back(m ? m->color : engine::Color(-1.0f));
  return colors;
}

// Every drawn part of the scene, board and store models, inactive ones too,
// with the materials it draws with and their colours.
struct Look {
  engine::Ref<engine::MeshRenderer> renderer;
  std::vector<engine::MaterialPtr> materials;
  std::vector<engine::Color> colors;
};
std::vector<Look> SceneLook(engine::Scene& scene) {
  std::vector<Look> looks;
  for (engine::SceneObject* root : scene.roots())
    for (engine::MeshRenderer* r : root->GetComponentsInChildren<engine::MeshRenderer>(true))
      looks.push_back({engine::Ref<engine::MeshRenderer>(r), r->sharedMaterials, Colors(*r)});
  return looks;
}

bool IsBadge(const engine::MeshRenderer& r) { return r.sceneObject()->GetComponent<ColourSymbol>() != nullptr; }

// A hint's glow changes the colour of the hoop it marks and of nothing else
// (no badge on the board or in the store, no other hoop), and clearing it
// gives back the very materials and colours that were there.
TEST_F(Assist, AHintGlowsOnlyTheHoopItMarksAndLeavesEverythingAsItWas) {
  // The store's models, with their badges, exist once the store has opened.
  ASSERT_TRUE(h().PressButton("store"));
  ASSERT_TRUE(h().PressButton("home"));
  h().Frames(30);
  const std::vector<Look> before = SceneLook(h().scene());
  size_t badges = 0;
  for (const Look& l : before) badges += IsBadge(*l.renderer);
  ASSERT_GT(badges, Hoop::pool.size()) << "badges on the board and in the store";

  ASSERT_TRUE(h().PressButton("hint"));
  ASSERT_TRUE(h().RunUntil([&] { return game().shownHint.has_value(); }, 120));
  const BoardMove hint = *game().shownHint;
  engine::SceneObject* marked = P(hint.from)->hoops.back()->go.Get();
  int glowingFrames = 0;
  for (int frame = 0; frame < 20; ++frame) {
    h().Frames(1);
    bool glows = false;
    for (const Look& l : before) {
      const engine::MeshRenderer& r = *l.renderer;
      const bool ofMarked = r.sceneObject() == marked || r.sceneObject()->IsChildOf(marked);
      if (ofMarked && !IsBadge(r))
        glows = glows || Colors(r) != l.colors;
      else
        ASSERT_EQ(Colors(r), l.colors) << r.sceneObject()->name << " changed colour";
    }
    glowingFrames += glows;
  }
  EXPECT_EQ(glowingFrames, 20) << "the marked hoop glows";

  Move(hint);  // the board changes: the hint goes
  ASSERT_TRUE(Settle());
  ASSERT_FALSE(game().shownHint);
  for (const Look& l : before) {
    EXPECT_EQ(l.renderer->sharedMaterials, l.materials) << l.renderer->sceneObject()->name;
    EXPECT_EQ(Colors(*l.renderer), l.colors) << l.renderer->sceneObject()->name;
  }
}

TEST_F(Assist, HintsFromAMidLevelPositionLeadToTheSolution) {
  // Two moves off the optimal line, then hints only.
  Board value = start;
  int detours = 0;
  for (int from = 0; from < value.PostCount() && detours < 2; ++from)
    for (int to = 0; to < value.PostCount() && detours < 2; ++to) {
      Board next = value;
      if (!next.ApplyMove({from, to}) || Solve(next).moves <= Solve(value).moves - 1) continue;
      Move({from, to});
      ASSERT_TRUE(Settle());
      value = next;
      ++detours;
    }
  ASSERT_EQ(detours, 2);
  const int remaining = Solve(game().board).moves;
  int followed = 0;
  while (!game().completed && followed <= remaining) {
    ASSERT_TRUE(h().PressButton("hint"));
    ASSERT_TRUE(h().RunUntil([&] { return game().shownHint.has_value(); }, 120)) << "after " << followed << " hints";
    Move(*game().shownHint);
    ASSERT_TRUE(h().RunUntil([&] { return (AllLanded() && game().board.Settled()) || game().completed; }, 120));
    h().Frames(1);
    ++followed;
  }
  EXPECT_TRUE(game().completed);
  EXPECT_EQ(followed, remaining) << "each hint is a move of an optimal solution";
  EXPECT_EQ(game().hints, remaining);
  EXPECT_EQ(game().MovesMade(), 2 + remaining);
}

// From a shipped level's start the hints follow the line its manifest
// records, so a player who asks at every move solves it in par. Level 156's
// start is one the search cannot prove within a hint's budget; the largest
// level is there for its size.
TEST(HintsFromTheStart, FollowTheRecordedLineAndSolveInPar) {
  for (const int level : {156, LevelWithMostHoops()}) {
    Started s{level};
    s.Begin();
    Game& game = s.game();
    ASSERT_GT(game.par, 0) << "level " << level;
    int asked = 0;
    while (!game.completed && asked <= game.par) {
      ASSERT_TRUE(s.h->PressButton("hint"));
      ASSERT_TRUE(game.shownHint) << "level " << level << ": hint " << asked << " comes at once, from the line";
      const BoardMove m = *game.shownHint;
      s.h->TapPost(m.from);
      s.h->TapPost(m.to);
      ASSERT_TRUE(s.h->RunUntil([&] { return (AllLanded() && game.board.Settled()) || game.completed; }, 120));
      s.h->Frames(1);
      ++asked;
    }
    EXPECT_TRUE(game.completed) << "level " << level;
    EXPECT_EQ(game.MovesMade(), game.par) << "level " << level;
  }
}

TEST_F(Assist, TheHintsHandPointsUnderThePostToLiftFromThenUnderThePostToDropOnAndGoesOnTheNextTouch) {
  engine::SceneObject* hand = game().image("tutfinger").front();
  ASSERT_FALSE(hand->activeSelf()) << "past level 1 the tutorial's hand rests hidden";
  const engine::Vec3 home = hand->localPosition();
  ASSERT_TRUE(h().PressButton("hint"));
  ASSERT_TRUE(h().RunUntil([&] { return game().shownHint.has_value(); }, 120));
  const BoardMove hint = *game().shownHint;
  const engine::Camera& cam = *game().camera;
  // The fingertip just under the foot of a post, as the player sees it:
  // the hand hangs below it, off the post's hoops.
  auto under = [&](int post) {
    const std::optional<engine::Vec3> tip = game().HintHandTip();
    if (!tip) return false;
    const engine::Vec2 t(cam.WorldToScreenPoint(*tip));
    const engine::Vec2 foot(cam.WorldToScreenPoint(SceneObjectExtension::Bottom(P(post)->go.Get())));
    return std::abs(t.x - foot.x) < 3.0f && foot.y - t.y > 0.0f && foot.y - t.y < 12.0f;
  };
  h().Frames(2);
  EXPECT_TRUE(hand->activeInHierarchy());
  EXPECT_TRUE(under(hint.from)) << "first under the post to lift from";
  h().Frames(60 * 3 / 2);  // past the glide
  EXPECT_TRUE(under(hint.to)) << "then under the post to drop on";
  h().Frames(60 * 2 / 3);  // and round again
  EXPECT_TRUE(under(hint.from)) << "again under the first";

  // The next touch, even one on no post, sends the hand away; the marks stay.
  h().Touch(PlatformPoint(40.0f, 40.0f), engine::TouchPhase::Began);
  h().Frames(1);
  h().Touch(PlatformPoint(40.0f, 40.0f), engine::TouchPhase::Ended);
  h().Frames(1);
  EXPECT_FALSE(hand->activeSelf());
  EXPECT_FALSE(game().HintHandTip());
  EXPECT_EQ(hand->localPosition(), home);
  EXPECT_EQ(game().shownHint, hint);
}

TEST_F(Assist, OnceTheLevelIsProvenTheBoardIsSearchedOnlyForAHint) {
  // The start is searched (for par and a proof of a way out); after that a
  // move costs the frames no search, and a hint searches its own position.
  ASSERT_TRUE(h().RunUntil([&] { return game().Analysis() != nullptr; }, 120));
  ASSERT_EQ(game().Analysis()->status, SolveStatus::Solved);
  Move(plan.path[0]);
  ASSERT_TRUE(Settle());
  h().Frames(30);
  EXPECT_EQ(game().Analysis(), nullptr) << "no search of a position nobody asked about";
  EXPECT_FALSE(game().assist.deadEnd());

  ASSERT_TRUE(h().PressButton("hint"));
  ASSERT_TRUE(h().RunUntil([&] { return game().shownHint.has_value(); }, 120));
  Board after = game().board;
  ASSERT_TRUE(after.ApplyMove(*game().shownHint));
  EXPECT_EQ(Solve(after).moves, plan.moves - 2) << "the hint is a move of an optimal solution from here";
}

TEST_F(Assist, MovesAndParOnTheGameAndEndingPagesAndTheBestIsKept) {
  EXPECT_EQ(Shown(game(), "moves"), "moves 0");
  EXPECT_EQ(Shown(game(), "par"), "par " + std::to_string(plan.moves)) << "the manifest's par";
  EXPECT_EQ(game().par, plan.moves);
  // One move there and back costs two moves more than par.
  for (const BoardMove& m : plan.path) {
    Move(m);
    ASSERT_TRUE(Settle() || game().completed);
  }
  h().Frames(2);
  ASSERT_TRUE(game().completed);
  ASSERT_TRUE(h().RunUntil([&] { return game().page("ending")->activeSelf(); }, 60));
  EXPECT_EQ(Shown(game(), "result"), "moves " + std::to_string(plan.moves) + " · par " + std::to_string(plan.moves));
  EXPECT_TRUE(TextActive(game(), "inpar"));
  EXPECT_EQ(Shown(game(), "assists"), "hints 0 · undos 0");
  EXPECT_EQ(h().prefs().GetInt("best" + std::to_string(kLevel), 0), plan.moves);

  // The game starts again with the stored best and the level is played worse.
  Started again{kLevel};
  again.h->prefs().SetInt("best" + std::to_string(kLevel), plan.moves);
  again.Begin();
  Game& g = again.game();
  const BoardMove first = plan.path[0];
  auto play = [&](BoardMove m) {
    again.h->TapPost(m.from);
    again.h->TapPost(m.to);
    ASSERT_TRUE(again.h->RunUntil([&] { return (AllLanded() && g.board.Settled()) || g.completed; }, 120));
  };
  play(first);
  play({first.to, first.from});  // and back: two moves more than par
  for (const BoardMove& m : plan.path) play(m);
  again.h->Frames(2);
  ASSERT_TRUE(g.completed);
  ASSERT_TRUE(again.h->RunUntil([&] { return g.page("ending")->activeSelf(); }, 60));
  EXPECT_EQ(Shown(g, "result"), "moves " + std::to_string(plan.moves + 2) + " · par " + std::to_string(plan.moves));
  EXPECT_FALSE(TextActive(g, "inpar"));
  EXPECT_EQ(Shown(g, "best"), "best " + std::to_string(plan.moves));
  EXPECT_EQ(again.h->prefs().GetInt("best" + std::to_string(kLevel), 0), plan.moves) << "a worse count keeps the best";
}

// Every move can be taken straight back (the hoop's old post has room for
// it again), so a level that can be solved never leads to a position without
// a way out: only a level that cannot be solved has one. The game refuses such
// files, so this one is played with the check switched off, from assets of
// its own beside the real scenes.
class DeadEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/hoopsort-deadend-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
    const std::filesystem::path real = engine::DefaultAssetsRoot();
    for (const char* f : {"hoopsort.scene", "ui.scene", "pictures"})
      std::filesystem::create_symlink(real / f, dir / f);
    std::filesystem::create_directory(dir / "levels");
    // Red can never reach the bottom of a post on its own.
    Data level;
    level.vialContents = {{C::Blue, C::Blue, C::Red}, {C::Red, C::Red, C::Blue}, {C::Null}};
    level.vialPositions = *LayoutPosts(3, 3);
    for (const char* file : {"data1.bytes", "data2.bytes"}) {
      const std::vector<unsigned char> bytes = EncodeLevel(level);
      std::FILE* f = std::fopen((dir / "levels" / file).c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    store = std::make_unique<engine::ResourceStore>(dir);
    engine::ResourceStore::SetDefault(store.get());
    engine::SetLogEcho(false);
    h = std::make_unique<GameHarness>();
    ASSERT_TRUE(h->loaded()) << h->error();
    h->game().levelCheck = {};
  }
  void TearDown() override {
    h.reset();
    engine::ResourceStore::SetDefault(nullptr);
    std::filesystem::remove_all(dir);
  }
  using C = BallColor;
  std::filesystem::path dir;
  std::unique_ptr<engine::ResourceStore> store;
  std::unique_ptr<GameHarness> h;
};

// A level folder of the test's own beside the real scenes, the default
// store while it lives: `levels` as data1, data2, ... and `manifest`.
class OwnLevels {
 public:
  OwnLevels(const std::vector<Data>& levels, const LevelManifest& manifest) {
    char name[] = "/tmp/hoopsort-ownlevels-XXXXXX";
    EXPECT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    const std::filesystem::path real = engine::DefaultAssetsRoot();
    for (const char* f : {"hoopsort.scene", "ui.scene", "pictures"}) std::filesystem::create_symlink(real / f, dir_ / f);
    std::filesystem::create_directory(dir_ / "levels");
    for (size_t i = 0; i < levels.size(); ++i)
      Write("data" + std::to_string(i + 1) + ".bytes", EncodeLevel(levels[i]));
    const std::string text = ManifestToJson(manifest);
    Write(kManifestFileName, std::vector<unsigned char>(text.begin(), text.end()));
    store_ = std::make_unique<engine::ResourceStore>(dir_);
    engine::ResourceStore::SetDefault(store_.get());
    engine::SetLogEcho(false);
  }
  ~OwnLevels() {
    engine::ResourceStore::SetDefault(nullptr);
    store_.reset();
    std::filesystem::remove_all(dir_);
  }

 private:
  void Write(const std::string& file, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen((dir_ / "levels" / file).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::filesystem::path dir_;
  std::unique_ptr<engine::ResourceStore> store_;
};

// The level check at a level start is given the level's recorded line, so a
// shipped level is proven solvable by its line instead of by a search.
TEST(ManifestLine, TheLevelCheckIsGivenTheRecordedLine) {
  Started s{kLevel};
  std::vector<std::vector<SolveMove>> given;
  s.game().levelCheck = [&](const Data& level, const std::vector<SolveMove>& line) {
    given.push_back(line);
    return WhyUnplayable(level, line);
  };
  s.Begin();
  ASSERT_EQ(given.size(), 1u);
  EXPECT_EQ(static_cast<int>(given[0].size()), s.game().par);
  EXPECT_TRUE(LineSorts(s.game().board, given[0]));
}

// The game takes a manifest's par only when its line sorts the level on the
// board in that many moves without coming back to a position it passed (a
// file changed after the set was checked, a hand-edited entry); otherwise it
// says so, par comes from the solver, and hints are searched.
TEST(ManifestLine, ParIsTakenOnlyWhenTheLineProvesIt) {
  using C = BallColor;
  Data level;
  level.vialContents = {{C::Blue, C::Red, C::Red}, {C::Null, C::Blue, C::Red}, {C::Null, C::Null, C::Blue}};
  level.vialPositions = *LayoutPosts(3, 3);
  const SolveResult best = Solve(level);
  ASSERT_EQ(best.status, SolveStatus::Solved);
  ASSERT_GE(best.moves, 3);
  const std::vector<BoardMove> optimal = best.path;
  std::vector<BoardMove> backwards = optimal;  // as many moves as par, the first one backwards
  std::swap(backwards[0].from, backwards[0].to);
  std::vector<BoardMove> roundTrip = {optimal[0], {optimal[0].to, optimal[0].from}};  // there and back first
  roundTrip.insert(roundTrip.end(), optimal.begin(), optimal.end());
  const std::vector<BoardMove> short1(optimal.begin(), optimal.end() - 1);
  struct Case {
    const char* what;
    int moves;
    std::vector<BoardMove> line;
    const char* logged;  // empty: the manifest's par is taken
  };
  const Case cases[] = {
      {"proven", best.moves, optimal, ""},
      {"a move that cannot be made", best.moves, backwards, "move 1 of its line"},
      {"a par one short", best.moves - 1, short1, "its line does not sort the board"},
      {"a line that comes back to the start", best.moves + 2, roundTrip,
       "its line comes back after 2 moves to the position after 0 moves"},
      {"no line", best.moves + 5, {}, "it records no line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelManifest manifest;
    for (const char* file : {"data1", "data2"}) manifest.levels.push_back({file, c.moves, 2, 3, 3, "", std::nullopt, c.line});
    OwnLevels own({level, level}, manifest);
    {
      engine::LogCapture log;
      GameHarness h;
      ASSERT_TRUE(h.loaded()) << h.error();
      stored::SetInt("level", 2);
      h.Frames(2);
      Game& game = h.game();
      const std::string refused = "the manifest's par " + std::to_string(c.moves) + " for data2 is not taken";
      if (*c.logged) {
        EXPECT_TRUE(log.Contains(refused + " (" + c.logged)) << (log.Lines().empty() ? "" : log.Lines().back());
      } else {
        EXPECT_FALSE(log.Contains(refused));
        EXPECT_EQ(game.par, c.moves);
      }
      ASSERT_TRUE(h.RunUntil([&] { return game.par >= 0; }, 120));
      EXPECT_EQ(game.par, best.moves) << "par is the fewest moves";
      EXPECT_EQ(Shown(game, "par"), "par " + std::to_string(best.moves));
      ASSERT_TRUE(h.PressButton("hint"));
      ASSERT_TRUE(h.RunUntil([&] { return game.shownHint.has_value(); }, 120));
      Board after = game.board;
      ASSERT_TRUE(after.ApplyMove(*game.shownHint));
      EXPECT_EQ(Solve(after).moves, best.moves - 1) << "the hint is a move of an optimal solution";
    }
  }
}

// The par and the name shown are those of the file on the board: a manifest
// entry of a file the folder does not hold lends its par to no other.
TEST(ManifestLine, AnEntryWithoutItsFileLendsItsParToNone) {
  using C = BallColor;
  Data level;
  level.vialContents = {{C::Blue, C::Red, C::Red}, {C::Null, C::Blue, C::Red}, {C::Null, C::Null, C::Blue}};
  level.vialPositions = *LayoutPosts(3, 3);
  const SolveResult best = Solve(level);
  ASSERT_EQ(best.status, SolveStatus::Solved);
  LevelManifest manifest;
  std::vector<BoardMove> nine;
  for (int k = 0; k < 9; ++k) nine.push_back(best.path[k % best.path.size()]);
  manifest.levels.push_back({"data2", 9, 2, 3, 3, "", std::nullopt, nine});
  OwnLevels own({level}, manifest);
  engine::LogCapture log;
  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  stored::SetInt("level", 2);
  ASSERT_TRUE(h.RunUntil([&] { return h.game().par >= 0; }, 120));
  EXPECT_TRUE(log.Contains("level 2 started: data1"));
  EXPECT_FALSE(log.Contains("started: data2"));
  EXPECT_EQ(Shown(h.game(), "level#"), "level 2");
  EXPECT_EQ(Shown(h.game(), "par"), "par " + std::to_string(best.moves));
}

TEST_F(DeadEnd, APositionWithNoWayOutIsSaidOnceAndTheHintSaysSoToo) {
  h->Frames(2);
  Game& game = h->game();
  ASSERT_EQ(game.board.PostCount(), 3);
  ASSERT_TRUE(h->RunUntil([&] { return game.assist.deadEnd(); }, 120)) << "the search proves it within its budget";
  EXPECT_TRUE(TextActive(game, "notice"));
  EXPECT_EQ(Shown(game, "notice"), "no way out — undo or restart");
  EXPECT_EQ(game.par, -1) << "no par for a level without a solution";
  EXPECT_FALSE(TextActive(game, "par"));

  // A move hides the line; the new position has no way out either, and the
  // notice is not said again for this level.
  h->TapPost(0);
  h->TapPost(2);
  ASSERT_TRUE(h->RunUntil([&] { return AllLanded() && game.board.Settled(); }, 120));
  ASSERT_TRUE(h->RunUntil([&] { return game.Analysis() != nullptr; }, 120));
  EXPECT_TRUE(game.assist.deadEnd());
  EXPECT_FALSE(TextActive(game, "notice"));

  // The hint says it.
  ASSERT_TRUE(h->PressButton("hint"));
  EXPECT_FALSE(game.shownHint);
  EXPECT_TRUE(TextActive(game, "notice"));
  EXPECT_EQ(Shown(game, "notice"), "no way out — undo or restart");
  EXPECT_EQ(game.hints, 1);
}

TEST(Reversibility, EveryPositionReachedFromASolvableStartCanStillBeSolved) {
  // Random play on shipped levels, checked by the solver after every move:
  // the reason the dead-end notice is quiet in every shipped level.
  std::mt19937_64 rng(9);
  for (int level : {2, 10, 40}) {
    Started s{level};
    s.Begin(2);
    Board b = s.game().board;
    for (int k = 0; k < 12; ++k) {
      std::vector<BoardMove> legal;
      for (int from = 0; from < b.PostCount(); ++from)
        for (int to = 0; to < b.PostCount(); ++to)
          if (Board n = b; n.ApplyMove({from, to})) legal.push_back({from, to});
      ASSERT_FALSE(legal.empty());
      b.ApplyMove(legal[rng() % legal.size()]);
      EXPECT_NE(Solve(b, SolveLimits{.maxStates = 300'000}).status, SolveStatus::Unsolvable)
          << "level " << level << ", move " << k + 1;
    }
  }
}

}  // namespace
}  // namespace hoopsort::testing
