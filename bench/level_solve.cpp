// Proving the shipped levels: the whole set per iteration (with the median
// and worst level, states expanded and the solver's peak table memory as
// counters), and single levels along the curve. Reads assets/levels of this
// checkout (or $HOOPSORT_ASSETS/levels).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "puzzle/level_file.h"
#include "engine/assets/resource_store.h"
#include "levels/level_files.h"
#include "puzzle/solver.h"

namespace {

using namespace hoopsort;

// The shipped levels in level order (data1, data2, ...).
const std::vector<Data>& ShippedLevels() {
  // Built on the first call and shared by both benchmarks, which call this before their timed
  // loops, so reading and decoding the files is never part of a measured time.
  static const std::vector<Data> levels = [] {
    std::vector<Data> out;
    const std::filesystem::path dir = engine::DefaultAssetsRoot() / "levels";
    for (int n = 1;; ++n) {
      std::string error;
      auto bytes = ReadFileBytes(dir / ("data" + std::to_string(n) + ".bytes"), error);
      // The first number without a readable file ends the set, so a gap in the numbering hides
      // every level after it.
      if (!bytes) break;
      LevelDecodeResult r = DecodeLevel(*bytes);
      // Stopping here instead of skipping the file keeps index i equal to level i + 1, which the
      // level numbers in both benchmarks rely on.
      if (!r.data) break;
      out.push_back(std::move(*r.data));
    }
    return out;
  }();
  return levels;
}

void BM_SolveShippedSet(benchmark::State& state) {
  const std::vector<Data>& levels = ShippedLevels();
  if (levels.empty()) {
    state.SkipWithError("no shipped levels found");
    return;
  }
  // One slot per level, overwritten on each pass, so the median and worst times describe the last
  // iteration only.
  std::vector<double> ms(levels.size());
  size_t expanded = 0, peak = 0;
  for (auto _ : state) {
    // Reset on each pass to give the count for one run through the set, while peak keeps the
    // maximum over all passes.
    expanded = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      SolveResult r = Solve(levels[i]);
      ms[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (r.status != SolveStatus::Solved) state.SkipWithError("a shipped level was not solved");
      expanded += r.stats.statesExpanded;
      peak = std::max(peak, r.stats.peakBytes);
      benchmark::DoNotOptimize(r);
    }
  }
  // A copy is sorted because ms must stay in level order for the position of its largest entry to
  // name the worst level.
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  const size_t worst = std::max_element(ms.begin(), ms.end()) - ms.begin();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["levels"] = static_cast<double>(levels.size());
  // With an even count this is the upper of the two middle values: for 4 levels, index 2, the
  // third smallest.
  state.counters["median_ms"] = sorted[sorted.size() / 2];
  state.counters["worst_ms"] = sorted.back();
  state.counters["worst_level"] = static_cast<double>(worst + 1);
  state.counters["states_expanded"] = static_cast<double>(expanded);
  state.counters["peak_table_MB"] = static_cast<double>(peak) / 1e6;
  // Linux gives ru_maxrss in kilobytes, hence 1e3 here against 1e6 for the byte count above. It is
  // the peak of the whole process, not of the solver alone.
  state.counters["max_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1e3;
}
BENCHMARK(BM_SolveShippedSet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SolveShippedLevel(benchmark::State& state) {
  const std::vector<Data>& levels = ShippedLevels();
  const size_t n = static_cast<size_t>(state.range(0));
  // Levels count from 1, so 0 has to be refused before n - 1 wraps round to a huge index.
  if (n < 1 || n > levels.size()) {
    state.SkipWithError("no such shipped level");
    return;
  }
  // Declared outside the loop so that the counters can read the last solve.
  SolveResult r;
  for (auto _ : state) {
    r = Solve(levels[n - 1]);
    benchmark::DoNotOptimize(r);
  }
  state.counters["moves"] = r.moves;
  state.counters["states_expanded"] = static_cast<double>(r.stats.statesExpanded);
  state.counters["states_stored"] = static_cast<double>(r.stats.statesStored);
  state.counters["peak_table_MB"] = static_cast<double>(r.stats.peakBytes) / 1e6;
}
BENCHMARK(BM_SolveShippedLevel)->Arg(1)->Arg(50)->Arg(100)->Arg(150)->Arg(200)->Arg(250)->Arg(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
