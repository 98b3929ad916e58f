// Resume after a quit: what a kept position of 200 moves adds to a level
// start (the largest shipped level started afresh and started from the
// kept position), and the per-move write on the store on disk (the kept
// position of a level 200 moves in, with the move's statistics, in one
// durable transaction), with the slowest write of the run beside the mean.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "core/game.h"
#include "engine/log/log.h"
#include "engine/prefs/sqlite_preferences.h"
#include "engine/random/random.h"
#include "puzzle/kept_position.h"
#include "services/util.h"
#include "tests/support/game_harness.h"
#include "tests/support/shipped_levels.h"

namespace hoopsort {
namespace {

constexpr int kMoves = 200;

// 200 legal moves from `start`, drawn at random, that never sort the board.
std::vector<BoardMove> RandomMoves(const Board& start) {
  std::mt19937 rng(11);
  Board b = start.Position();
  std::vector<BoardMove> moves;
  while (static_cast<int>(moves.size()) < kMoves) {
    std::vector<BoardMove> legal;
    for (int from = 0; from < b.PostCount(); ++from)
      for (int to = 0; to < b.PostCount(); ++to) {
        Board after = b;
        if (after.ApplyMove({from, to}) && !after.LevelComplete()) legal.push_back({from, to});
      }
    if (legal.empty()) break;
    const BoardMove m = legal[std::uniform_int_distribution<size_t>(0, legal.size() - 1)(rng)];
    b.ApplyMove(m);
    moves.push_back(m);
  }
  return moves;
}

// The largest shipped level started again and again, from its start
// (range 0) or from a kept position of 200 moves (range 1).
void BM_LevelStart(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::Random::Seed(3);
  const int level = testing::LevelWithMostHoops();
  testing::GameHarness h;
  h.prefs().SetInt("level", level);
  h.Frames(30);
  Game& game = h.game();
  const Board start = game.board;
  const std::vector<BoardMove> moves = RandomMoves(start);
  const std::string print = StartPrint(start), text = EncodeMoves(moves);
  const bool kept = state.range(0) == 1;
  if (static_cast<int>(moves.size()) < kMoves) state.SkipWithError("no 200 moves on the level");
  engine::LogCapture log;
  for (auto _ : state) {
    state.PauseTiming();
    h.Frames(1);  // the level before is freed
    if (kept)
      Util::Together({{"keptLevel", level}, {"keptFile", game.playedFile}, {"keptStart", print},
                      {"keptMoves", text}, {"keptHints", 0}, {"keptUndos", 0}});
    else
      game.DropKeptPosition();
    state.ResumeTiming();
    game.StartLevel();
    if (game.MovesMade() != (kept ? kMoves : 0)) {
      state.SkipWithError(("the level did not start where it should: " +
                           (log.Lines().empty() ? std::string("-") : log.Lines().back())).c_str());
      break;
    }
  }
  state.SetLabel(kept ? "from a kept position of 200 moves" : "from the start");
}
BENCHMARK(BM_LevelStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A move's write: the kept position 200 moves in and the move's count,
// durable on disk when it returns.
void BM_MoveWrite(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::Random::Seed(3);
  std::string pattern = (std::filesystem::temp_directory_path() / "hoopsort-bench-XXXXXX").string();
  const std::filesystem::path folder = mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : "";
  {
    testing::GameHarness h;
    engine::SqlitePreferences store(engine::SqlitePreferences::FileIn(folder));
    if (!store.OnDisk()) state.SkipWithError("no store on disk");
    engine::Preferences::SetCurrent(&store);
    Util::Set(Keys::level, testing::LevelWithMostHoops());
    h.Frames(30);
    Game& game = h.game();
    game.board.moves = RandomMoves(game.board);
    double slowest = 0;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      game.KeepPosition({Util::Added(Keys::statMoves, 1)});
      slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["moves_kept"] = static_cast<double>(game.board.moves.size());
    engine::Preferences::SetCurrent(nullptr);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MoveWrite)->Unit(benchmark::kMillisecond);

// The pieces of a restore without the scene: the moves read back, the
// start's print and the replay.
void BM_ReplayKeptMoves(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::Random::Seed(3);
  testing::GameHarness h;
  h.prefs().SetInt("level", testing::LevelWithMostHoops());
  h.Frames(30);
  const Board start = h.game().board;
  const std::string text = EncodeMoves(RandomMoves(start));
  for (auto _ : state) {
    std::optional<std::vector<BoardMove>> moves = DecodeMoves(text);
    benchmark::DoNotOptimize(StartPrint(start));
    benchmark::DoNotOptimize(Replay(start, *moves));
  }
}
BENCHMARK(BM_ReplayKeptMoves)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hoopsort

BENCHMARK_MAIN();
