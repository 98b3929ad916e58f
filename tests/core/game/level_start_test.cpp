// Starting levels: restarts with flights under way, level files that are
// missing or unreadable, and what the first frames show.
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/assets/resource_store.h"
#include "puzzle/level_file.h"
#include "puzzle/level_name.h"
#include "puzzle/level_writer.h"
#include "tests/core/game/play_helpers.h"
#include "tests/support/shipped_levels.h"

namespace hoopsort::testing {
namespace {

TEST(LevelStart, ResetRestartsOneFrameAfterThePressWhileHoopsFly) {
  Started s(10);
  s.Begin();
  GameHarness& h = *s.h;
  Game& game = s.game();
  int from = -1, to = -1;
  ASSERT_TRUE(FindMove(game, from, to));
  h.TapPost(from);
  h.TapPost(to);  // a drop: 0.3 s in the air
  ASSERT_TRUE(P(to)->projectedHoops.size() == 1);
  engine::Ref<engine::SceneObject> flying = P(to)->projectedHoops.front()->go;
  int other = -1;
  for (int i = 0; i < static_cast<int>(Post::pool.size()); ++i)
    if (i != from && i != to && game.board.CanLift(i)) other = i;
  ASSERT_GE(other, 0);
  h.Touch(h.PostPoint(other), engine::TouchPhase::Began);  // and one rising
  h.Frames(1);
  engine::Ref<engine::SceneObject> oldPost = P(0)->go;

  engine::SceneObject* reset = game.button("reset").front();
  ASSERT_TRUE(reset->activeInHierarchy());
  engine::LogCapture log{engine::DebugLines::kKeep};  // the press logs the button's name
  // Moves would be lost: the restart asks, and the answer comes from the
  // keyboard while the hoops still fly.
  h.touches().PushTap(h.ToScreen(reset->position()));
  h.keys().PushEmptyFrames(2);
  h.keys().PushKey(engine::Key::Enter);
  int pressed = -1, restarted = -1;
  for (int frame = 0; frame < 10 && restarted < 0; ++frame) {
    h.Frames(1);
    if (pressed < 0 && log.Count("restart level") > 0) pressed = frame;
    if (!oldPost) restarted = frame;
  }
  ASSERT_GE(pressed, 0);
  EXPECT_EQ(restarted, pressed + 1);
  EXPECT_FALSE(flying);
  EXPECT_EQ(game.board.held, kNoHoop);

  // Whatever the old flights still do when they end leaves the new level be.
  game.board.receivingPost = 1;
  h.Frames(40);
  EXPECT_EQ(game.board.receivingPost, 1);
  size_t stacked = 0;
  for (const auto& p : Post::pool) {
    EXPECT_TRUE(p->projectedHoops.empty());
    stacked += p->hoops.size();
  }
  EXPECT_EQ(stacked, Hoop::pool.size());
  for (const auto& hoop : Hoop::pool) EXPECT_FALSE(hoop->transfering);
  game.board.receivingPost = kNoPost;
  PlaySolution(h);
  EXPECT_TRUE(h.RunUntil([&] { return game.completed; }, 5));
}

// Installs a store as the game's for its lifetime; set after the harness has
// loaded the scenes from the shipped assets.
struct UseStore {
  explicit UseStore(engine::ResourceStore* store) { engine::ResourceStore::SetDefault(store); }
  ~UseStore() { engine::ResourceStore::SetDefault(nullptr); }
};

class LevelFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("hoopsort_levels_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "levels");
  }
  void TearDown() override {
    engine::ResourceStore::SetDefault(nullptr);
    std::filesystem::remove_all(dir);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / "levels" / name, std::ios::binary) << bytes;
  }
  void CopyShipped(int level, const std::string& as) {
    std::filesystem::copy_file(engine::DefaultAssetsRoot() / "levels" / ("data" + std::to_string(level) + ".bytes"),
                               dir / "levels" / as);
  }
  // Plays the level that stands through to its ending.
  static void PlayThrough(Started& s) {
    ASSERT_FALSE(Post::pool.empty());
    ASSERT_FALSE(Hoop::pool.empty());
    PlaySolution(*s.h);
    EXPECT_TRUE(s.h->RunUntil([&] { return s.game().completed; }, 5));
  }
  std::filesystem::path dir;
};

TEST_F(LevelFiles, ALevelFileThatIsMissingOrUnreadablePlaysAnotherThatReads) {
  struct Case {
    const char* what;
    int level;
    const char* logged;
  };
  for (const Case& c : {Case{"unreadable", 1, "error deserializing: "}, Case{"missing", 2, "no level file data2"}}) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir / "levels");
    std::filesystem::create_directories(dir / "levels");
    if (c.level == 1) {
      Write("data1.bytes", "not a level at all");
      CopyShipped(4, "data2.bytes");
      Write("data3.bytes", std::string("\0\1\0\0\0\377\377\377\377", 9));
    } else {
      CopyShipped(4, "data1.bytes");
      CopyShipped(5, "data3.bytes");
      CopyShipped(6, "data4.bytes");
    }
    engine::ResourceStore store(dir);
    Started s(c.level);
    UseStore use(&store);
    engine::LogCapture log;
    s.Begin();
    EXPECT_EQ(s.game().levelCount, 3);
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_TRUE(log.Contains("level " + std::to_string(c.level) + " could not be loaded"));
    EXPECT_FALSE(log.Contains("built-in level"));
    EXPECT_EQ(Shown(s.game(), "level#"), "level " + std::to_string(c.level));
    PlayThrough(s);
  }
}

TEST_F(LevelFiles, ALevelThatCannotBePlayedIsReplacedAndTheReasonLogged) {
  using C = BallColor;
  constexpr C _ = C::Null;
  struct Case {
    const char* what;
    Data level;
    const char* reason;
  };
  const Case cases[] = {
      {"already solved", {{{C::Red, C::Red}, {C::Blue, C::Blue}, {_, _}}, {{-2, 0}, {0, 0}, {2, 0}}},
       "already solved"},
      {"unsolvable", {{{_, C::Red, C::Red, C::Red}, {_, _, _, _}}, {{-1, 0}, {1, 0}}}, "unsolvable"},
      {"posts on one spot", {{{_, C::Red, C::Blue}, {_, C::Blue, C::Red}, {_, _, _}}, {{0, 0}, {0, 0}, {0, 0}}},
       "post 1 at (0, 0) and post 2 at (0, 0) overlap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir / "levels");
    std::filesystem::create_directories(dir / "levels");
    const std::vector<unsigned char> bytes = EncodeLevel(c.level);
    Write("data1.bytes", std::string(bytes.begin(), bytes.end()));
    CopyShipped(4, "data2.bytes");
    CopyShipped(5, "data3.bytes");
    engine::ResourceStore store(dir);
    Started s(1);
    UseStore use(&store);
    engine::LogCapture log;
    s.Begin();
    EXPECT_TRUE(log.Contains(std::string("level 1 cannot be played: ") + c.reason));
    EXPECT_TRUE(log.Contains("level 1 could not be loaded; trying level"));
    EXPECT_FALSE(log.Contains("built-in level"));
    EXPECT_EQ(Shown(s.game(), "level#"), "level 1");
    PlayThrough(s);
  }
}

TEST_F(LevelFiles, WithNoLevelThatReadsTheBuiltInLevelIsPlayed) {
  for (const char* files : {"", "data1.bytes"}) {
    SCOPED_TRACE(*files ? "one unreadable file" : "no files");
    if (*files) Write(files, "\x01\x02\x03");
    engine::ResourceStore store(dir);
    Started s(7);
    UseStore use(&store);
    engine::LogCapture log;
    s.Begin();
    EXPECT_TRUE(log.Contains("no level file could be loaded; playing the built-in level"));
    EXPECT_EQ(Shown(s.game(), "level#"), "level 7");
    PlayThrough(s);
  }
}

// Every file plays as its own level, the last one too, whether asked for by
// number or reached in play; past the files a level plays one of all of them,
// and a number asked for that has no file of its own follows that rule.
TEST_F(LevelFiles, EveryFileIsPlayedAsItsLevelAndLaterLevelsDrawFromAllFiles) {
  CopyShipped(4, "data1.bytes");
  CopyShipped(5, "data2.bytes");
  CopyShipped(6, "data3.bytes");
  struct Case {
    const char* what;
    int level, asked;
    bool ownFile;
  };
  for (const Case& c : {Case{"the last file, asked for", 3, 3, true}, Case{"the last file, reached in play", 3, 0, true},
                        Case{"a number past the files, asked for", 7, 7, false}}) {
    SCOPED_TRACE(c.what);
    engine::ResourceStore store(dir);
    Started s(c.level);
    UseStore use(&store);
    s.game().askedLevel = c.asked;
    engine::LogCapture log;
    s.Begin();
    EXPECT_EQ(Shown(s.game(), "level#"), "level " + std::to_string(c.level));
    if (c.ownFile) {
      EXPECT_EQ(s.game().playedFile, c.level);
      EXPECT_TRUE(log.Contains("level " + std::to_string(c.level) + " started: data" + std::to_string(c.level)));
      s.game().StartLevel();  // a restart plays it again
      EXPECT_EQ(s.game().playedFile, c.level);
    } else {
      EXPECT_GE(s.game().playedFile, 1);
      EXPECT_LE(s.game().playedFile, 3);
    }
    EXPECT_FALSE(log.Contains("could not be loaded"));
  }
  // Past the last file, every file is drawn in time, the last one too.
  std::set<int> played;
  for (int i = 0; i < 40; ++i) {
    engine::ResourceStore store(dir);
    Started s(4 + i, 0, static_cast<uint32_t>(100 + i));
    UseStore use(&store);
    s.Begin();
    ASSERT_GE(s.game().playedFile, 1);
    ASSERT_LE(s.game().playedFile, 3);
    played.insert(s.game().playedFile);
  }
  EXPECT_EQ(played, (std::set<int>{1, 2, 3}));
}

TEST(LevelStart, TheFirstFramesShowTheLevelNumberAndTheTutorialOnlyOnLevelOne) {
  struct Case {
    int level;
    bool tutorial;
  };
  for (const Case& c : {Case{1, true}, Case{2, false}, Case{45, false}, Case{1000, false}}) {
    SCOPED_TRACE(c.level);
    Started s(c.level);
    s.Begin(2);
    Game& game = s.game();
    EXPECT_EQ(Shown(game, "level#"), "level " + std::to_string(c.level));
    EXPECT_TRUE(TextActive(game, "level#"));
    EXPECT_EQ(TextActive(game, "tuttext"), c.tutorial);
    EXPECT_EQ(game.image("tutfinger").front()->activeSelf(), c.tutorial);
    EXPECT_TRUE(game.page("game")->activeSelf());
    EXPECT_FALSE(game.page("ending")->activeSelf());
    EXPECT_FALSE(Post::pool.empty());
    EXPECT_GT(game.levelCount, 45);
  }
}

// The level start makes the board from the level's file and the scene from
// the board: post i stands where the file puts it, with the board's hoops of
// post i stacked on it bottom first, hoop id k being Hoop::pool[k].
TEST(LevelStart, TheBoardIsTheLevelFilesAndTheSceneShowsIt) {
  for (int level : {1, 285, LevelWithMostHoops(), LevelWithMostPosts()}) {
    SCOPED_TRACE(level);
    Started s(level);
    s.Begin(60);
    Game& game = s.game();
    ASSERT_EQ(game.playedFile, level);
    auto asset = engine::ResourceStore::Default().Load(LevelName(level));
    ASSERT_TRUE(asset);
    const LevelDecodeResult file = DecodeLevel(asset->bytes);
    ASSERT_TRUE(file.data);
    const Board expected = Board::FromData(*file.data);
    EXPECT_EQ(game.board, expected);

    ASSERT_EQ(Post::pool.size(), expected.capacity.size());
    ASSERT_EQ(Hoop::pool.size(), expected.colors.size());
    for (size_t id = 0; id < expected.colors.size(); ++id) EXPECT_EQ(Hoop::pool[id]->color, expected.colors[id]);
    for (int i = 0; i < expected.PostCount(); ++i) {
      const Post& post = *P(i);
      EXPECT_EQ(post.capacity, expected.capacity[i]) << "post " << i;
      const engine::Vec3 at = post.go->position();
      EXPECT_NEAR(at.x, file.data->vialPositions[i].x, 1e-4f) << "post " << i;
      EXPECT_NEAR(at.y, file.data->vialPositions[i].y, 1e-4f) << "post " << i;
      ASSERT_EQ(post.hoops.size(), expected.hoops[i].size()) << "post " << i;
      float below = -1e9f;
      for (size_t k = 0; k < expected.hoops[i].size(); ++k) {
        const Hoop* hoop = Hoop::pool[expected.hoops[i][k]].get();
        EXPECT_EQ(post.hoops[k], hoop) << "post " << i << ", place " << k;
        // Standing on this post, above the hoop below it.
        const engine::Vec3 p = hoop->go->position();
        EXPECT_NEAR(p.x, at.x, 0.05f) << "post " << i << ", place " << k;
        EXPECT_GT(p.y, below) << "post " << i << ", place " << k;
        below = p.y;
      }
    }
  }
}

// The console of a played level tells its start and its end, and nothing of
// what was built on the way (the debug lines are still there for a capture
// that asks for them).
TEST(LevelStart, APlayedLevelLogsItsStartAndEndAndNoDebugLines) {
  engine::LogCapture log;
  engine::LogCapture everything(engine::DebugLines::kKeep);
  Started s(1);
  s.Begin();
  GameHarness& h = *s.h;
  PlaySolution(h);
  ASSERT_TRUE(h.RunUntil([&] { return s.game().button("nextlevel").front()->activeInHierarchy(); }, 60 * 4));
  ASSERT_TRUE(h.PressButton("nextlevel"));
  h.Frames(5);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"level 1 started: data1", "level 1 solved in 1 move",
                                                   "level 2 started: data2"}));
  EXPECT_TRUE(everything.Contains("establish ui"));
  EXPECT_TRUE(everything.Contains("nextlevel"));
}

}  // namespace
}  // namespace hoopsort::testing
