// What a designer waits for in the level editor: the verdict on the board,
// asked over HTTP of `hoopsort-levels serve` as the page asks it, for the
// shipped levels that take the solver longest (the most states expanded) and
// the most hoops. The solver and the measures on their own beside it.
#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include "puzzle/level_file.h"
#include "engine/assets/resource_store.h"
#include "levels/editor_verdict.h"
#include "levels/level_bridge.h"
#include "levels/level_editor.h"
#include "levels/level_files.h"
#include "levels/level_json.h"
#include "puzzle/level_measures.h"
#include "puzzle/solver.h"

namespace {

using namespace hoopsort;

// A shipped level with the two figures Pick compares, both worked out once at loading.
struct Shipped {
  std::string name;
  Data level;
  size_t expanded = 0;
  size_t hoops = 0;
};

std::filesystem::path LevelsDir() { return engine::DefaultAssetsRoot() / "levels"; }

// Reads and solves the levels on the first call only. The benchmark library may run a function
// several times to settle its iteration count, and the static spares those runs the solving.
const std::vector<Shipped>& ShippedLevels() {
  static const std::vector<Shipped> levels = [] {
    std::vector<Shipped> out;
    for (int n = 1;; ++n) {
      std::string error;
      const std::string name = "data" + std::to_string(n);
      std::optional<Data> level = ReadLevelFile(LevelsDir() / (name + ".bytes"), error);
      // The first number that cannot be read ends the list: with data1, data2 and data4 present,
      // only two levels are loaded.
      if (!level) break;
      Shipped s{name, *level};
      s.expanded = Solve(*level).stats.statesExpanded;
      for (const auto& row : level->vialContents) {
        // Empty places are stored as BallColor::Null, so a row of four cells with one Null adds 3.
        s.hoops += static_cast<size_t>(std::count_if(row.begin(), row.end(), [](BallColor c) {
          return c != BallColor::Null;
        }));
      }
      out.push_back(std::move(s));
    }
    return out;
  }();
  return levels;
}

// 0: the level the solver works longest on; 1: the one with the most hoops.
const Shipped* Pick(int which) {
  const auto& all = ShippedLevels();
  if (all.empty()) return nullptr;
  // Neither lambda captures anything, so both convert to one function pointer type; a capture in
  // either would break the conditional.
  auto by = which == 0 ? [](const Shipped& a, const Shipped& b) { return a.expanded < b.expanded; }
                       : [](const Shipped& a, const Shipped& b) { return a.hoops < b.hoops; };
  // On a tie the lowest-numbered level wins. The pointer stays valid because the list is static
  // and never changes after loading.
  return &*std::max_element(all.begin(), all.end(), by);
}

void Label(benchmark::State& state, const Shipped& s) {
  state.SetLabel(s.name + ", " + std::to_string(s.level.vialContents.size()) + " posts, " +
                 std::to_string(s.hoops) + " hoops");
  // This count comes from the solve at loading, not from the timed loop.
  state.counters["statesExpanded"] = static_cast<double>(s.expanded);
}

void BM_VerdictOverHttp(benchmark::State& state) {
  const Shipped* s = Pick(static_cast<int>(state.range(0)));
  if (!s) return state.SkipWithError("no shipped levels found");
  EditorOptions options;
  options.dir = LevelsDir();
  LevelEditor editor(options);
  LevelBridge bridge(LevelsDir());
  bridge.LogTo(nullptr);
  editor.Mount(bridge);
  // Port 0 lets the system choose a free port, and Bind returns the one to connect to.
  const int port = bridge.Bind("127.0.0.1", 0);
  // Returning is possible here because the serving thread has not started yet.
  if (port < 0) return state.SkipWithError("cannot listen on 127.0.0.1");
  std::thread serving([&] { bridge.Serve(); });
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(30);
  // Built once before the loop, so turning the level into JSON on the client's side is not timed.
  const std::string body = nlohmann::json({{"level", LevelToJson(s->level)}, {"name", s->name}}).dump();
  for (auto _ : state) {
    auto res = client.Post("/edit/api/verdict", body, "application/json");
    if (!res || res->status != 200) {
      state.SkipWithError("the verdict request failed");
      // Leaves the loop rather than the function: the thread must still be joined below, as
      // destroying a joinable std::thread ends the program.
      break;
    }
    benchmark::DoNotOptimize(res->body.size());
  }
  // Stop comes before join, which waits for Serve to return.
  bridge.Stop();
  serving.join();
  Label(state, *s);
}
// The verdict is worked out on the server's thread while this one waits, so wall-clock time is
// measured instead of this thread's CPU time.
BENCHMARK(BM_VerdictOverHttp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SolveOnly(benchmark::State& state) {
  const Shipped* s = Pick(static_cast<int>(state.range(0)));
  if (!s) return state.SkipWithError("no shipped levels found");
  // DoNotOptimize keeps the compiler from dropping a solve whose result is otherwise unused.
  for (auto _ : state) benchmark::DoNotOptimize(Solve(s->level).moves);
  Label(state, *s);
}
BENCHMARK(BM_SolveOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MeasuresOnly(benchmark::State& state) {
  const Shipped* s = Pick(static_cast<int>(state.range(0)));
  if (!s) return state.SkipWithError("no shipped levels found");
  MeasureLimits limits;
  // The time limit is the editor's own constant, not one chosen for the benchmark.
  limits.maxSeconds = kEditorSolveSeconds;
  for (auto _ : state) benchmark::DoNotOptimize(MeasureLevel(s->level, limits).score);
  Label(state, *s);
}
BENCHMARK(BM_MeasuresOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
