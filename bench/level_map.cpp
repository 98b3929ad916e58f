// The level map of the whole shipped set: opening it at the frontier (the
// stored best of every level read, the chapters built, the first screen laid
// out), with the progress in memory and in the SQLite store the game keeps,
// and a whole game frame while a finger scrolls it (touches, the event
// system's drag, the scroll and the cells it refills; no rendering).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/game.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/prefs/sqlite_preferences.h"
#include "engine/random/random.h"
#include "engine/scene/scene_object.h"
#include "tests/support/game_harness.h"
#include "ui/level_map.h"

namespace hoopsort {
namespace {

std::filesystem::path FreshFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hoopsort-bench-XXXXXX").string();
  return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

// Every level of the set behind the frontier, each with a best count.
void StoreProgress(engine::Preferences& prefs, int levels) {
  for (int level = 1; level < levels; ++level) prefs.SetInt("best" + std::to_string(level), 3 + level % 40);
  prefs.SetInt("level", levels);
}

LevelMap& Map(testing::GameHarness& h) { return *h.game().sceneObject()->GetComponent<LevelMap>(); }

void OpenMap(benchmark::State& state, engine::Preferences* store) {
  engine::SetLogEcho(false);
  engine::Random::Seed(3);
  testing::GameHarness h;
  h.Frames(2);
  const int levels = h.game().levelCount;
  if (store) engine::Preferences::SetCurrent(store);
  StoreProgress(engine::Preferences::Current(), levels);
  h.game().StartLevel();
  h.Frames(2);
  for (auto _ : state) {
    h.game().OpenMap();
    state.PauseTiming();
    Map(h).Close();
    state.ResumeTiming();
  }
  state.counters["levels"] = static_cast<double>(Map(h).contents().cells.size());
  state.counters["cells"] = static_cast<double>(Map(h).PoolSize());
  if (store) engine::Preferences::SetCurrent(&h.prefs());
}

void BM_OpenMapOfTheWholeSetInMemory(benchmark::State& state) { OpenMap(state, nullptr); }
BENCHMARK(BM_OpenMapOfTheWholeSetInMemory)->Unit(benchmark::kMillisecond);

void BM_OpenMapOfTheWholeSetFromSqlite(benchmark::State& state) {
  const auto folder = FreshFolder();
  {
    engine::SqlitePreferences store(engine::SqlitePreferences::FileIn(folder));
    if (!store.OnDisk()) state.SkipWithError("no store on disk");
    OpenMap(state, &store);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OpenMapOfTheWholeSetFromSqlite)->Unit(benchmark::kMillisecond);

// A finger held on the map sweeps up and down the screen, 12 pixels a
// frame: the sheet follows, rows leave and enter, and their cells refill.
void BM_FrameWhileScrollingTheMap(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::Random::Seed(3);
  testing::GameHarness h;
  h.Frames(2);
  StoreProgress(h.prefs(), h.game().levelCount);
  h.game().StartLevel();
  h.Frames(30);
  h.game().OpenMap();
  h.Frames(30);  // past the guard against taps as a page appears
  LevelMap& map = Map(h);
  engine::Vec2 at(270.0f, 200.0f);
  float step = 12.0f;
  h.touches().PushTouch(at, engine::TouchPhase::Began);
  h.Frames(1);
  double travelled = 0;
  const float start = map.scroll().offset;
  for (auto _ : state) {
    state.PauseTiming();
    if (at.y + step > 800.0f || at.y + step < 200.0f) step = -step;
    at.y += step;
    h.touches().PushTouch(at, engine::TouchPhase::Moved);
    state.ResumeTiming();
    h.Frames(1);
    state.PauseTiming();
    travelled += std::abs(map.scroll().offset - start);
    state.ResumeTiming();
  }
  if (!map.scroll().dragging) state.SkipWithError("the finger never dragged the sheet");
  state.counters["cells"] = static_cast<double>(map.PoolSize());
  state.counters["meanOffsetFromStart"] = travelled / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWhileScrollingTheMap)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hoopsort

BENCHMARK_MAIN();
