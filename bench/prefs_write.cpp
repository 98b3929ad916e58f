// One durable preference write: the cost the game pays each time it stores
// the level, the gem count or an unlock.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/log/log.h"
#include "engine/prefs/sqlite_preferences.h"

namespace {

std::filesystem::path FreshFolder() {
  // mkdtemp overwrites the six X characters in place, so it needs a writable string, and pattern
  // then holds the real name. On failure the result is an empty path.
  std::string pattern = (std::filesystem::temp_directory_path() / "hoopsort-bench-XXXXXX").string();
  return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

void BM_PrefsWriteInt(benchmark::State& state) {
  const auto folder = FreshFolder();
  {
    // The inner block destroys the store before the folder it lives in is removed.
    engine::SqlitePreferences store(engine::SqlitePreferences::FileIn(folder));
    if (!store.OnDisk()) state.SkipWithError("no store on disk");
    int gems = 0;
    for (auto _ : state) store.SetInt("gemcount", ++gems);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PrefsWriteInt)->Unit(benchmark::kMicrosecond);

void BM_PrefsWriteString(benchmark::State& state) {
  const auto folder = FreshFolder();
  {
    engine::SqlitePreferences store(engine::SqlitePreferences::FileIn(folder));
    if (!store.OnDisk()) state.SkipWithError("no store on disk");
    std::string value(64, 'h');
    int n = 0;
    for (auto _ : state) {
      // The sum has eight digits for any n below 90000000, so the value stays 64 characters long:
      // n = 1 gives 10000001 followed by 56 h's.
      value.replace(0, 8, std::to_string(10000000 + ++n));  // a change every time
      // Nine keys, name0 to name8, take turns. From the tenth write on, each write replaces an
      // earlier value, so the number of keys stops growing.
      store.SetString("name" + std::to_string(n % 9), value);
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PrefsWriteString)->Unit(benchmark::kMicrosecond);

void BM_PrefsReadInt(benchmark::State& state) {
  const auto folder = FreshFolder();
  {
    engine::SqlitePreferences store(engine::SqlitePreferences::FileIn(folder));
    // Stored before the loop so that the timed reads look up a key that exists.
    store.SetInt("level", 12);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("level", 1));
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PrefsReadInt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
