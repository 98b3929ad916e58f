// Making puzzles on the device: the daily puzzle of every day of a year (one
// iteration makes all 365, with the median and worst day as counters) and a
// custom puzzle of every choice the page offers that fits the board (a few
// seeds each; median and worst). One thread, as on a phone.
#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "puzzle/puzzle_maker.h"

namespace {

using namespace hoopsort;
using Clock = std::chrono::steady_clock;

void Report(benchmark::State& state, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["worst_ms"] = ms.back();
}

void BM_DailyYear(benchmark::State& state) {
  const int64_t first = DaysFromCivil({2027, 1, 1});
  std::vector<double> ms;
  int failed = 0;
  for (auto _ : state) {
    ms.clear();
    for (int d = 0; d < 365; ++d) {
      const auto began = Clock::now();
      const MakeResult made = MakeDaily(CivilFromDays(first + d));
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
      if (!made.puzzle) ++failed;
      benchmark::DoNotOptimize(made);
    }
  }
  Report(state, ms);
  state.counters["days_not_made"] = failed;
}
BENCHMARK(BM_DailyYear)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CustomEveryChoice(benchmark::State& state) {
  std::vector<PuzzleChoice> choices;
  for (int colours = kChoiceColoursMin; colours <= kChoiceColoursMax; ++colours)
    for (int capacity = kChoiceCapacityMin; capacity <= kChoiceCapacityMax; ++capacity)
      for (int spare = kChoiceSpareMin; spare <= kChoiceSpareMax; ++spare)
        if (!ChoiceProblem({colours, capacity, spare})) choices.push_back({colours, capacity, spare});
  std::vector<double> ms;
  int unproven = 0;
  for (auto _ : state) {
    ms.clear();
    for (const PuzzleChoice& c : choices) {
      for (uint64_t seed = 1; seed <= 3; ++seed) {
        const auto began = Clock::now();
        const MakeResult made = MakePuzzle(CustomRecipe(c), seed);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
        if (!made.puzzle) ++unproven;
        benchmark::DoNotOptimize(made);
      }
    }
  }
  Report(state, ms);
  state.counters["choices"] = static_cast<double>(choices.size());
  state.counters["not_made"] = unproven;
}
BENCHMARK(BM_CustomEveryChoice)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
