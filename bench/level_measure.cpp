// Measuring levels: MeasureLevel (proof, positions, dead ends, the simulated
// player and the score) on single shipped levels along the set, and the
// simulated player alone. Reads assets/levels of this checkout (or
// $HOOPSORT_ASSETS/levels).
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "puzzle/level_file.h"
#include "engine/assets/resource_store.h"
#include "levels/level_files.h"
#include "puzzle/level_measures.h"
#include "puzzle/simulated_player.h"

namespace {

using namespace hoopsort;

std::optional<Data> ShippedLevel(int n) {
  std::string error;
  return ReadLevelFile(engine::DefaultAssetsRoot() / "levels" / ("data" + std::to_string(n) + ".bytes"), error);
}

void BM_MeasureLevel(benchmark::State& state) {
  const std::optional<Data> level = ShippedLevel(static_cast<int>(state.range(0)));
  if (!level) {
    state.SkipWithError("no such shipped level");
    return;
  }
  LevelMeasures m;
  for (auto _ : state) {
    m = MeasureLevel(*level);
    benchmark::DoNotOptimize(m);
  }
  state.counters["par"] = m.par;
  state.counters["positions"] = static_cast<double>(m.reachable);
  state.counters["score"] = m.score;
}
BENCHMARK(BM_MeasureLevel)->Arg(2)->Arg(50)->Arg(150)->Arg(300)->Arg(600)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SimulatedPlayer(benchmark::State& state) {
  const std::optional<Data> level = ShippedLevel(static_cast<int>(state.range(0)));
  if (!level) {
    state.SkipWithError("no such shipped level");
    return;
  }
  const Puzzle start = PuzzleFromData(*level);
  PlayerDef def;
  def.par = Solve(start).moves;
  for (auto _ : state) benchmark::DoNotOptimize(SimulatePlayer(start, def));
}
BENCHMARK(BM_SimulatedPlayer)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
