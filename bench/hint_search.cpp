// The hint and the dead-end check on the largest shipped levels (the most
// hoops, the most posts), over positions reached by random play (seeded):
// one search of each position with the game's limits and one solver whose
// tables are reused. Reports the median, 90th percentile and worst time,
// how many hints were proven optimal (and how many came from the proven
// line), the moves a weighted answer may have to spare, and the tables'
// memory kept between searches; the hint runs in the game's slices, and the
// longest slice is reported too. The same is measured over the positions a
// simulated player passes through, with the level's recorded line in hand. A third benchmark follows the hints from
// each position to the end, as a player who keeps asking would.
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "play/hint_search.h"
#include "puzzle/level_file.h"
#include "engine/assets/resource_store.h"
#include "puzzle/level_manifest.h"
#include "puzzle/playable.h"
#include "puzzle/simulated_player.h"
#include "puzzle/solver.h"
#include "tests/support/shipped_levels.h"

namespace {

using namespace hoopsort;

Board ShippedLevel(int number) {
  auto asset = engine::ResourceStore::Default().Load("data" + std::to_string(number));
  if (!asset) return {};
  LevelDecodeResult r = DecodeLevel(asset->bytes);
  return r.data ? Board::FromData(*r.data) : Board{};
}

int LevelOf(const benchmark::State& state) {
  return state.range(0) == 0 ? testing::LevelWithMostHoops() : testing::LevelWithMostPosts();
}

// Positions after 0 to `maxDepth` random moves from the start, `count` in all.
std::vector<Board> RandomPositions(const Board& start, int count, int maxDepth, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<Board> out;
  for (int i = 0; i < count; ++i) {
    Board b = start;
    const int depth = static_cast<int>(rng() % static_cast<uint64_t>(maxDepth + 1));
    for (int k = 0; k < depth; ++k) {
      std::vector<BoardMove> legal;
      for (int from = 0; from < b.PostCount(); ++from)
        for (int to = 0; to < b.PostCount(); ++to)
          if (from != to && b.CanLift(from) && !b.Full(to)) legal.push_back({from, to});
      if (legal.empty()) break;
      b.ApplyMove(legal[rng() % legal.size()]);
    }
    b.moves.clear();
    out.push_back(std::move(b));
  }
  return out;
}

// The game's share of a frame for the search.
constexpr double kSliceSeconds = 0.004;

double Ms(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Times(benchmark::State& state, std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
  state.counters["worst_ms"] = ms.back();
}

// The lines the level set's manifest records, by level file name ("data12"),
// read once.
const std::map<std::string, std::vector<SolveMove>>& ManifestLines() {
  static const std::map<std::string, std::vector<SolveMove>> lines = [] {
    std::map<std::string, std::vector<SolveMove>> out;
    auto asset = engine::ResourceStore::Default().Load("manifest");
    if (!asset) return out;
    std::string error;
    auto manifest = ManifestFromJson(std::string(asset->bytes.begin(), asset->bytes.end()), error);
    if (!manifest) return out;
    for (ManifestEntry& e : manifest->levels) out[e.name] = std::move(e.line);
    return out;
  }();
  return lines;
}

// The line the level set's manifest records for level `number`.
std::vector<SolveMove> ManifestLine(int number) {
  const auto& lines = ManifestLines();
  auto it = lines.find("data" + std::to_string(number));
  return it != lines.end() ? it->second : std::vector<SolveMove>{};
}

// One hint of each position, as the game runs it: `prime` sets the search up
// for the position first (untimed), then the search runs in slices.
void HintOver(benchmark::State& state, const std::vector<Board>& positions,
              const std::function<void(HintSearch&)>& prime) {
  Solver solver;
  HintSearch hint(solver);
  std::vector<double> ms;
  size_t optimal = 0, unsolved = 0, spare = 0, worstSpare = 0;
  double worstSlice = 0;
  for (auto _ : state) {
    ms.clear();
    optimal = unsolved = spare = worstSpare = 0;
    for (const Board& b : positions) {
      prime(hint);
      const auto t0 = std::chrono::steady_clock::now();
      // In slices of a frame's share, as the game runs it.
      hint.Start(b);
      for (bool done = hint.Done(); !done;) {
        const auto slice = std::chrono::steady_clock::now();
        done = hint.Continue(kSliceSeconds);
        worstSlice = std::max(worstSlice, Ms(slice));
      }
      const SolveResult& r = hint.result();
      ms.push_back(Ms(t0));
      unsolved += r.status != SolveStatus::Solved;
      optimal += r.status == SolveStatus::Solved && r.optimal;
      if (r.status == SolveStatus::Solved && !r.optimal) {
        const size_t over = static_cast<size_t>(r.moves - r.lowerBound);
        spare += over;
        worstSpare = std::max(worstSpare, over);
      }
      benchmark::DoNotOptimize(r.moves);
    }
  }
  Times(state, ms);
  const size_t weighted = positions.size() - optimal - unsolved;
  state.counters["positions"] = static_cast<double>(positions.size());
  state.counters["proven_optimal"] = static_cast<double>(optimal);
  state.counters["not_solved"] = static_cast<double>(unsolved);
  // A weighted answer's moves over the proven lower bound: at most this many to spare.
  state.counters["weighted_mean_gap"] = weighted ? static_cast<double>(spare) / weighted : 0.0;
  state.counters["weighted_worst_gap"] = static_cast<double>(worstSpare);
  // The longest a slice ran, against a share of kSliceSeconds.
  state.counters["worst_slice_ms"] = worstSlice;
  state.counters["tables_kept_MB"] = static_cast<double>(solver.RetainedBytes()) / 1e6;
}

// Args: which level (0 the most hoops, 1 the most posts), positions, most random moves.
void BM_Hint(benchmark::State& state) {
  const int level = LevelOf(state);
  const Board start = ShippedLevel(level);
  if (start.capacity.empty()) return state.SkipWithError("no shipped levels found");
  const std::vector<Board> positions =
      RandomPositions(start, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)), 17);
  // Each position on its own: no line of an earlier one helps.
  HintOver(state, positions, [](HintSearch& hint) { hint.Forget(); });
  state.counters["level"] = level;
}

// The positions a player who plays by eye passes through (the level tool's
// simulated player, every position of `runs` seeded runs), each hinted as
// the game would: with the level's recorded line in hand, as after its start
// (or, to see what the line is worth, without).
// Args: which level, runs, the line in hand (0 or 1).
void BM_HintOnPlayedPositions(benchmark::State& state) {
  const int level = LevelOf(state);
  const Board start = ShippedLevel(level);
  const std::vector<SolveMove> line = ManifestLine(level);
  if (start.capacity.empty() || line.empty()) return state.SkipWithError("no shipped levels found");
  const Puzzle puzzle{std::vector<int>(start.capacity.begin(), start.capacity.end()), start.Stacks()};
  PlayerDef def;
  def.par = static_cast<int>(line.size());
  std::vector<Board> positions;
  for (int run = 0; run < state.range(1); ++run) {
    Board b = start;
    for (SolveMove m : PlayedMoves(puzzle, def, run)) {
      if (b.LevelComplete() || !b.ApplyMove(m)) break;
      b.moves.clear();
      if (!b.LevelComplete()) positions.push_back(b);
    }
  }
  const bool withLine = state.range(2) != 0;
  HintOver(state, positions, [&](HintSearch& hint) {
    hint.Forget();
    if (withLine) hint.AdoptLine(start, line);
  });
  state.counters["level"] = level;
}

void BM_DeadEndCheck(benchmark::State& state) {
  const int level = LevelOf(state);
  const Board start = ShippedLevel(level);
  if (start.capacity.empty()) return state.SkipWithError("no shipped levels found");
  const std::vector<Board> positions =
      RandomPositions(start, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)), 17);
  Solver solver;
  HintSearch check(solver);
  std::vector<double> ms;
  size_t answered = 0;
  for (auto _ : state) {
    ms.clear();
    answered = 0;
    for (const Board& b : positions) {
      check.Forget();
      const auto t0 = std::chrono::steady_clock::now();
      check.StartWayOut(b);
      while (!check.Continue(3600)) {
      }
      ms.push_back(Ms(t0));
      const SolveStatus s = check.result().status;
      answered += s == SolveStatus::Solved || s == SolveStatus::Unsolvable;
    }
  }
  Times(state, ms);
  state.counters["level"] = level;
  state.counters["positions"] = static_cast<double>(positions.size());
  state.counters["answered"] = static_cast<double>(answered);
}

// From each position, hint after hint to the end: each later hint lies on
// the line the first proven one found, or is searched again.
void BM_FollowingHints(benchmark::State& state) {
  const int level = LevelOf(state);
  const Board start = ShippedLevel(level);
  if (start.capacity.empty()) return state.SkipWithError("no shipped levels found");
  const std::vector<Board> positions =
      RandomPositions(start, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)), 29);
  Solver solver;
  HintSearch hint(solver);
  std::vector<double> ms;
  size_t hints = 0, fromLine = 0, optimal = 0;
  for (auto _ : state) {
    ms.clear();
    hints = fromLine = optimal = 0;
    for (Board b : positions) {
      hint.Forget();
      for (int guard = 0; guard < 200 && !b.LevelComplete(); ++guard) {
        const auto t0 = std::chrono::steady_clock::now();
        const SolveResult& r = hint.Run(b);
        ms.push_back(Ms(t0));
        if (r.status != SolveStatus::Solved || r.path.empty()) break;
        ++hints;
        fromLine += hint.FromLine();
        optimal += r.optimal;
        b.ApplyMove(r.path.front());
      }
    }
  }
  Times(state, ms);
  state.counters["level"] = level;
  state.counters["hints"] = static_cast<double>(hints);
  state.counters["from_line"] = static_cast<double>(fromLine);
  state.counters["proven_optimal"] = static_cast<double>(optimal);
}

// A player who strays from the hints by one move: positions one random move
// off the proven line of the level's start (par known), each hinted with that
// line in hand.
void BM_HintOneMoveOffTheLine(benchmark::State& state) {
  const int level = LevelOf(state);
  const Board start = ShippedLevel(level);
  if (start.capacity.empty()) return state.SkipWithError("no shipped levels found");
  Solver solver;
  HintSearch hint(solver);
  hint.Start(start);
  while (!hint.Continue(3600)) {
  }
  const SolveResult line = hint.result();
  if (line.status != SolveStatus::Solved || !line.optimal) return state.SkipWithError("the start is not proven");
  std::mt19937_64 rng(23);
  std::vector<Board> strays;
  for (int i = 0; i < state.range(1); ++i) {
    Board b = start;
    const size_t k = rng() % line.path.size();
    for (size_t j = 0; j < k; ++j) b.ApplyMove(line.path[j]);
    std::vector<BoardMove> others;
    for (int from = 0; from < b.PostCount(); ++from)
      for (int to = 0; to < b.PostCount(); ++to)
        if (from != to && b.CanLift(from) && !b.Full(to) && !(BoardMove{from, to} == line.path[k]))
          others.push_back({from, to});
    if (others.empty()) continue;
    b.ApplyMove(others[rng() % others.size()]);
    b.moves.clear();
    strays.push_back(std::move(b));
  }
  std::vector<double> ms;
  size_t optimal = 0;
  for (auto _ : state) {
    ms.clear();
    optimal = 0;
    for (const Board& b : strays) {
      hint.Forget();
      hint.Start(start, line.moves);  // the line in hand again (not timed)
      while (!hint.Continue(3600)) {
      }
      const auto t0 = std::chrono::steady_clock::now();
      const SolveResult& r = hint.Run(b);
      ms.push_back(Ms(t0));
      optimal += r.status == SolveStatus::Solved && r.optimal;
    }
  }
  Times(state, ms);
  state.counters["level"] = level;
  state.counters["positions"] = static_cast<double>(strays.size());
  state.counters["proven_optimal"] = static_cast<double>(optimal);
}

// What a level start costs, over every shipped level: the playability check
// and the game's first search of the start, each as the game runs them for a
// level whose manifest records its line (the line replayed, then answered
// from it) and for one without (a search of the start with the default
// limits, tables of its own; then the par search with the solver the game
// keeps). Reports the median and worst of each and how many starts the par
// search did not prove.
void BM_LevelStart(benchmark::State& state) {
  std::vector<Data> levels;
  std::vector<std::vector<SolveMove>> lines;
  for (int n = 1;; ++n) {
    auto asset = engine::ResourceStore::Default().Load("data" + std::to_string(n));
    if (!asset) break;
    LevelDecodeResult r = DecodeLevel(asset->bytes);
    if (!r.data) break;
    levels.push_back(std::move(*r.data));
    lines.push_back(ManifestLine(n));
  }
  if (levels.empty()) return state.SkipWithError("no shipped levels found");
  Solver solver;
  solver.Preallocate(40'000, 40);
  HintSearch hint(solver);
  std::vector<double> check, start, lineCheck, lineStart;
  size_t unproven = 0, unlined = 0;
  for (auto _ : state) {
    check.clear();
    start.clear();
    lineCheck.clear();
    lineStart.clear();
    unproven = unlined = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
      const Board b = Board::FromData(levels[i]);
      auto t0 = std::chrono::steady_clock::now();
      const PlayableVerdict par = CheckPlayable(levels[i]);
      check.push_back(Ms(t0));
      hint.Forget();
      t0 = std::chrono::steady_clock::now();
      hint.Start(b, par.solve.status == SolveStatus::Solved ? par.solve.moves : -1);
      while (!hint.Continue(3600)) {
      }
      start.push_back(Ms(t0));
      unproven += !(hint.result().status == SolveStatus::Solved && hint.result().optimal);

      t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(WhyUnplayable(levels[i], lines[i]));
      lineCheck.push_back(Ms(t0));
      hint.Forget();
      t0 = std::chrono::steady_clock::now();
      hint.AdoptLine(b, lines[i]);
      hint.Start(b, static_cast<int>(lines[i].size()));
      while (!hint.Continue(3600)) {
      }
      lineStart.push_back(Ms(t0));
      unlined += !hint.FromLine();
    }
  }
  auto put = [&](const std::string& name, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    double total = 0;
    for (double m : ms) total += m;
    state.counters[name + "_median_ms"] = ms[ms.size() / 2];
    state.counters[name + "_worst_ms"] = ms.back();
    state.counters[name + "_total_ms"] = total;
  };
  put("check", check);
  put("start", start);
  put("line_check", lineCheck);
  put("line_start", lineStart);
  state.counters["levels"] = static_cast<double>(levels.size());
  state.counters["start_unproven"] = static_cast<double>(unproven);
  // Starts with a recorded line not answered from it (a line that does not sort its level).
  state.counters["line_start_searched"] = static_cast<double>(unlined);
}

// The two bounds at the hint's state budget, over the same positions: how
// many each proves, and what a state costs (time per state expanded and
// per state stored). Args: which level, positions, most random moves,
// the stronger bound (0 or 1).
void BM_ProofBound(benchmark::State& state) {
  const Board start = ShippedLevel(LevelOf(state));
  if (start.capacity.empty()) return state.SkipWithError("no shipped levels found");
  const std::vector<Board> positions =
      RandomPositions(start, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)), 17);
  SolveLimits limits = kHintLimits;
  limits.strongBound = state.range(3) != 0;
  Solver solver;
  double ms = 0;
  size_t proven = 0, expanded = 0, stored = 0;
  for (auto _ : state) {
    ms = 0;
    proven = expanded = stored = 0;
    for (const Board& b : positions) {
      const auto t0 = std::chrono::steady_clock::now();
      const SolveResult r = solver.Solve(b, limits);
      ms += Ms(t0);
      proven += r.status == SolveStatus::Solved;
      expanded += r.stats.statesExpanded;
      stored += r.stats.statesStored;
    }
  }
  state.counters["proven"] = static_cast<double>(proven);
  state.counters["us_per_expanded"] = expanded ? 1000 * ms / static_cast<double>(expanded) : 0.0;
  state.counters["us_per_stored"] = stored ? 1000 * ms / static_cast<double>(stored) : 0.0;
  state.counters["expanded"] = static_cast<double>(expanded);
}

// 200 positions up to 40 random moves from the start and 100 up to 200, on
// each of the two largest levels.
BENCHMARK(BM_Hint)
    ->Args({0, 200, 40})
    ->Args({0, 100, 200})
    ->Args({1, 200, 40})
    ->Args({1, 100, 200})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_HintOnPlayedPositions)
    ->Args({0, 12, 1})
    ->Args({0, 12, 0})
    ->Args({1, 12, 1})
    ->Args({1, 12, 0})
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DeadEndCheck)
    ->Args({0, 200, 40})
    ->Args({0, 100, 200})
    ->Args({1, 200, 40})
    ->Args({1, 100, 200})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ProofBound)
    ->Args({0, 200, 40, 0})
    ->Args({0, 200, 40, 1})
    ->Args({0, 100, 200, 0})
    ->Args({0, 100, 200, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_LevelStart)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HintOneMoveOffTheLine)->Args({0, 100})->Args({1, 100})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FollowingHints)->Args({0, 10, 0})->Args({0, 10, 40})->Args({1, 10, 40})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
