// Resume after a quit through the real game: a level left in the middle
// (closed, killed) comes back at the same position with its history and
// counts; a kept position that no longer replays is dropped; solving or
// restarting drops it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

#include "core/level_loading.h"
#include "engine/assets/resource_store.h"
#include "engine/prefs/sqlite_preferences.h"
#include "tests/core/game/play_helpers.h"
#include "tests/engine/prefs/temp_folder.h"

namespace hoopsort::testing {
namespace {

constexpr int kLevel = 10;

Board StartOf(int file) {
  std::optional<Data> data = hoopsort::GetData(engine::ResourceStore::Default(), file, file + 1);
  EXPECT_TRUE(data);
  return data ? Board::FromData(*data) : Board{};
}

bool Settled(Game& game) { return AllLanded() && game.board.Settled(); }

// Every post of the scene holds the board's hoops, standing on it.
void ExpectSceneShowsBoard(Game& game) {
  ASSERT_EQ(Post::pool.size(), game.board.hoops.size());
  for (size_t p = 0; p < Post::pool.size(); ++p) {
    const Post& post = *Post::pool[p];
    ASSERT_EQ(post.hoops.size(), game.board.hoops[p].size()) << "post " << p;
    float lastY = -1e9f;
    for (size_t k = 0; k < post.hoops.size(); ++k) {
      const Hoop* hoop = post.hoops[k];
      EXPECT_EQ(hoop, Hoop::pool[game.board.hoops[p][k]].get());
      const engine::Vec3 at = hoop->go->position();
      EXPECT_NEAR(at.x, post.go->position().x, 0.3f) << "post " << p << " hoop " << k;
      EXPECT_GT(at.y, lastY) << "post " << p << " hoop " << k << " stands above the one below";
      lastY = at.y;
    }
  }
}

// The child: plays the hint and three moves of the level on a store on disk,
// reports the moves on the pipe, then plays on until it is killed.
[[noreturn]] void PlayThreeMovesUntilKilled(const std::filesystem::path& file, int reportFd) {
  engine::SetLogEcho(false);
  engine::Random::Seed(7);
  GameHarness h;
  engine::SqlitePreferences store(file);
  engine::Preferences::SetCurrent(&store);
  Util::Set(Keys::level, kLevel);
  h.Frames(30);
  if (!h.PressButton("hint")) _exit(3);
  SolveResult plan = Solve(h.game().board);
  if (plan.status != SolveStatus::Solved || plan.path.size() < 4) _exit(4);
  std::array<int32_t, 6> moves{};
  for (int i = 0; i < 3; ++i) {
    h.TapPost(plan.path[i].from);
    h.TapPost(plan.path[i].to);
    moves[2 * i] = plan.path[i].from;
    moves[2 * i + 1] = plan.path[i].to;
    // The third hoop is still flying when the kill comes.
    if (i < 2 && !h.RunUntil([&] { return Settled(h.game()); }, 120)) _exit(5);
  }
  if (write(reportFd, moves.data(), sizeof moves) != sizeof moves) _exit(6);
  for (;;) h.Frames(1);
}

TEST(Resume, AKillAfterTheThirdMoveComesBackToTheSamePositionWithItsHistory) {
  TempFolder folder;
  const auto file = engine::SqlitePreferences::FileIn(folder.path());
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    PlayThreeMovesUntilKilled(file, fds[1]);
  }
  close(fds[1]);
  std::array<int32_t, 6> played{};
  const ssize_t got = read(fds[0], played.data(), sizeof played);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(fds[0]);
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof played)) << "the child exited with " << WEXITSTATUS(status);
  ASSERT_TRUE(WIFSIGNALED(status));

  const std::vector<BoardMove> moves{{played[0], played[1]}, {played[2], played[3]}, {played[4], played[5]}};
  const Board start = StartOf(kLevel);
  const std::optional<Board> expected = Replay(start, moves);
  ASSERT_TRUE(expected);

  Started s(1, 0, 99);  // another seed: nothing here may depend on the draw
  engine::SqlitePreferences store(file);
  ASSERT_TRUE(store.OnDisk());
  engine::Preferences::SetCurrent(&store);
  s.Begin(60);
  Game& game = s.game();
  EXPECT_EQ(Shown(game, "level#"), "level " + std::to_string(kLevel));
  EXPECT_EQ(game.board.Stacks(), expected->Stacks());
  EXPECT_EQ(game.board.moves, moves);
  EXPECT_EQ(game.MovesMade(), 3);
  EXPECT_EQ(Shown(game, "moves"), "moves 3");
  EXPECT_EQ(game.hints, 1);
  EXPECT_EQ(game.undos, 0);
  ExpectSceneShowsBoard(game);
  EXPECT_TRUE(game.button("undo").front()->activeInHierarchy());

  // Undo walks back to the level's start, through the scene.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(s.h->PressButton("undo"));
    ASSERT_TRUE(s.h->RunUntil([&] { return Settled(game) && game.MovesMade() == 2 - i; }, 180)) << "undo " << i;
  }
  EXPECT_EQ(game.board.Stacks(), start.Stacks());
  EXPECT_FALSE(game.CanQueueUndo());
  s.h->Frames(30);
  ExpectSceneShowsBoard(game);
  EXPECT_EQ(store.GetString("keptMoves", "?"), "");
  EXPECT_EQ(store.GetInt("keptUndos", -1), 3);
  EXPECT_EQ(store.GetInt("statMoves", -1), 3);
  EXPECT_EQ(store.GetInt("statUndos", -1), 3);
  EXPECT_EQ(store.GetInt("statHints", -1), 1);
}

// A game on level `level` that made one move; its store.
engine::MemoryPreferences AfterOneMove(int level, uint32_t seed, int* file = nullptr) {
  Started s(level, 0, seed);
  s.Begin();
  int from = -1, to = -1;
  EXPECT_TRUE(FindMove(s.game(), from, to));
  s.h->TapPost(from);
  s.h->TapPost(to);
  EXPECT_TRUE(s.h->RunUntil([&] { return Settled(s.game()); }, 120));
  if (file) *file = s.game().playedFile;
  return s.h->prefs();
}

TEST(Resume, AKeptPositionThatNoLongerReplaysIsDroppedAndTheLevelStartsAfresh) {
  const engine::MemoryPreferences kept = AfterOneMove(kLevel, 7);
  ASSERT_EQ(kept.GetInt("keptLevel", 0), kLevel);
  struct Case {
    const char* what;
    const char* key;
    const char* value;
    const char* logged;
  } cases[] = {
      {"a move the rules refuse", "keptMoves", "0-0", "no longer replay"},
      {"a post the level lacks", "keptMoves", "0-200", "no longer replay"},
      {"another file under the name", "keptStart", "0123456789abcdef", "the file changed"},
      {"no list of moves", "keptMoves", "0>1", "no list of moves"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Started s(kLevel);
    s.h->prefs() = kept;
    s.h->prefs().SetString(c.key, c.value);
    engine::LogCapture log;
    s.Begin();
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_EQ(s.game().MovesMade(), 0);
    EXPECT_EQ(s.game().board.Stacks(), StartOf(kLevel).Stacks());
    EXPECT_FALSE(s.h->prefs().HasKey("keptLevel"));
    EXPECT_FALSE(s.h->prefs().HasKey("keptMoves"));
    ExpectSceneShowsBoard(s.game());
  }
}

TEST(Resume, ADrawnFileComesBackAndARestartOrASolveDropsThePosition) {
  constexpr int kPastTheLast = 5000;
  int file = 0;
  const engine::MemoryPreferences kept = AfterOneMove(kPastTheLast, 7, &file);
  ASSERT_GT(file, 0);
  Started s(kPastTheLast, 0, 1234);  // a draw of its own would most likely pick another file
  s.h->prefs() = kept;
  s.Begin();
  Game& game = s.game();
  EXPECT_EQ(game.playedFile, file);
  EXPECT_EQ(game.MovesMade(), 1);
  ExpectSceneShowsBoard(game);

  ASSERT_TRUE(s.h->PressButton("reset"));
  ASSERT_TRUE(s.h->PressButton("restart level"));  // the restart asks first: a move would be lost
  ASSERT_TRUE(s.h->RunUntil([&] { return game.MovesMade() == 0 && !s.h->prefs().HasKey("keptLevel"); }, 120));
  s.h->Frames(30);

  // Another level: the kept position of the one before is not played on it.
  s.h->prefs() = kept;
  s.h->prefs().SetInt("keptLevel", kPastTheLast - 1);
  game.StartLevel();  // as the store's home button does
  s.h->Frames(30);
  EXPECT_EQ(game.MovesMade(), 0);
  EXPECT_FALSE(s.h->prefs().HasKey("keptLevel"));

  PlaySolution(*s.h);
  ASSERT_TRUE(s.h->RunUntil([&] { return game.completed; }, 120));
  EXPECT_FALSE(s.h->prefs().HasKey("keptLevel"));
  EXPECT_FALSE(s.h->prefs().HasKey("keptMoves"));
}

}  // namespace
}  // namespace hoopsort::testing
