// The hint and the dead-end check: one search of the position on the board,
// with the game's limits and one solver whose tables are reused, over
// positions of the largest shipped level reached by random play (seeded).
// Reports the median and worst time, the states expanded at worst, and the
// tables' memory kept between searches.
#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/level_file.h"
#include "engine/assets/resource_store.h"
#include "levels/solver.h"

namespace {

using namespace hoopsort;

// The shipped level with the most hoops, and its number.
Data LargestLevel(int& number) {
  Data best;
  size_t most = 0;
  for (int n = 1;; ++n) {
    auto asset = engine::ResourceStore::Default().Load("data" + std::to_string(n));
    if (!asset) break;
    LevelDecodeResult r = DecodeLevel(asset->bytes);
    if (!r.data) continue;
    const size_t hoops = Board::FromData(*r.data).colors.size();
    if (hoops > most) most = hoops, best = *r.data, number = n;
  }
  return best;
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

void BM_HintFromRandomPlayPositions(benchmark::State& state) {
  int level = 0;
  const Data data = LargestLevel(level);
  if (data.vialContents.empty()) {
    state.SkipWithError("no shipped levels found");
    return;
  }
  const std::vector<Board> positions =
      RandomPositions(Board::FromData(data), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 17);
  Solver solver;
  HintSearch hint(solver);
  std::vector<double> ms;
  size_t worstExpanded = 0, unsolved = 0, notOptimal = 0;
  for (auto _ : state) {
    ms.clear();
    worstExpanded = 0;
    unsolved = 0;
    notOptimal = 0;
    for (const Board& b : positions) {
      const auto t0 = std::chrono::steady_clock::now();
      const SolveResult& r = hint.Run(b);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      worstExpanded = std::max(worstExpanded, r.stats.statesExpanded);
      unsolved += r.status != SolveStatus::Solved;
      notOptimal += r.status == SolveStatus::Solved && !r.optimal;
      benchmark::DoNotOptimize(r.moves);
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["level"] = level;
  state.counters["positions"] = static_cast<double>(positions.size());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
  state.counters["worst_ms"] = ms.back();
  state.counters["worst_expanded"] = static_cast<double>(worstExpanded);
  state.counters["not_solved"] = static_cast<double>(unsolved);
  state.counters["weighted"] = static_cast<double>(notOptimal);
  state.counters["tables_kept_MB"] = static_cast<double>(solver.RetainedBytes()) / 1e6;
}
// 200 positions up to 40 random moves from the start, and 100 up to 200.
BENCHMARK(BM_HintFromRandomPlayPositions)->Args({200, 40})->Args({100, 200})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
