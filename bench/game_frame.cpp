// The game headless: start-up to the first frame, the steady frame of the
// largest shipped level while hoops fly (logic, tweens and physics; no
// rendering), and memory over a long autoplay.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <utility>

#include "core/game.h"
#include "app/game_session.h"
#include "engine/audio/audio.h"
#include "engine/diagnostics/memory_use.h"
#include "engine/platform/attribution.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/memory_preferences.h"
#include "engine/random/random.h"
#include "app/autoplay.h"
#include "puzzle/playable.h"
#include "puzzle/solver.h"
#include "services/util.h"
#include "tests/support/flying_moves.h"
#include "tests/support/game_harness.h"
#include "tests/support/shipped_levels.h"

namespace hoopsort {
namespace {

void BM_StartupToFirstFrame(benchmark::State& state) {
  engine::SetLogEcho(false);
  for (auto _ : state) {
    engine::MemoryPreferences prefs;
    engine::Preferences::SetCurrent(&prefs);
    GameSessionDef def;
    def.levelCheck = WhyUnplayable;
    GameSession session(def);
    if (!session.Load()) state.SkipWithError(session.error().c_str());
    session.app().Frame();  // the creation step: level count, UI registry, first level (checked)
    benchmark::DoNotOptimize(Post::pool.size());
    engine::Preferences::SetCurrent(nullptr);
  }
}

void BM_SteadyFrameLargestLevelWhileHoopsFly(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::Random::Seed(3);
  int level = testing::LevelWithMostHoops();
  testing::GameHarness h;
  h.prefs().SetInt("level", level);
  h.Frames(120);  // built and settled
  Game& game = h.game();
  testing::FlyingMoves moves(h, level);
  int flying = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    // Keep hoops in the air: a new move whenever the last one has been sent.
    state.PauseTiming();
    moves.Next();
    flying = 0;
    for (const auto& hoop : Hoop::pool) flying += hoop->transfering || hoop->rising;
    state.ResumeTiming();
    h.Frames(1);
    ++frames;
  }
  state.counters["level"] = level;
  state.counters["hoops"] = static_cast<double>(Hoop::pool.size());
  state.counters["frames"] = static_cast<double>(frames);
}

// One fixed physics step of the largest shipped level with every hoop
// falling (each lifted 1.5 units above where it rested, then stepped).
void BM_PhysicsStepLargestLevelAllFalling(benchmark::State& state) {
  engine::SetLogEcho(false);
  int level = testing::LevelWithMostHoops();
  testing::GameHarness h;
  h.prefs().SetInt("level", level);
  h.Frames(120);
  engine::PhysicsWorld& world = h.session().physics();
  int stepsSinceLift = 10;
  for (auto _ : state) {
    if (stepsSinceLift == 10) {
      state.PauseTiming();
      h.Frames(60);  // settle again
      for (const auto& hoop : Hoop::pool) {
        hoop->go->SetPosition(hoop->go->position() + engine::Vec3(0, 1.5f, 0));
        if (auto* body = hoop->go->GetComponent<engine::Rigidbody>()) body->WakeUp();
      }
      world.SyncTransforms();
      stepsSinceLift = 0;
      state.ResumeTiming();
    }
    world.FixedStep(0.02f);
    ++stepsSinceLift;
  }
  state.counters["hoops"] = static_cast<double>(Hoop::pool.size());
  state.counters["awake"] = world.counts().awakeBodies;
}

long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

constexpr double kMB = 1024.0 * 1024.0;

// 200 levels by the bot through touches; resident memory after level 50 and
// at the end, and the peak.
void BM_Autoplay200LevelsMemory(benchmark::State& state) {
  engine::SetLogEcho(false);
  for (auto _ : state) {
    engine::Random::Seed(5);
    testing::GameHarness h;
    // The harness's recording fakes keep every pulse, sound and event: leave
    // them out, so only the game's own memory is measured.
    Util::SetHaptics(nullptr);
    engine::Audio::SetCurrent(nullptr);
    engine::Attribution::SetCurrent(nullptr);
    AutoplayDef def;
    std::FILE* sink = std::tmpfile();
    def.out = sink;
    def.levels = 50;
    if (RunAutoplay(h.session(), h.touches(), def) != 0) state.SkipWithError("autoplay failed");
    const engine::MemoryUse at50 = engine::MeasureMemory();
    def.levels = 75;
    if (RunAutoplay(h.session(), h.touches(), def) != 0) state.SkipWithError("autoplay failed");
    const engine::MemoryUse at125 = engine::MeasureMemory();
    if (RunAutoplay(h.session(), h.touches(), def) != 0) state.SkipWithError("autoplay failed");
    const engine::MemoryUse at200 = engine::MeasureMemory();
    std::fclose(sink);
    for (auto [name, use] : {std::pair{"50", &at50}, {"125", &at125}, {"200", &at200}}) {
      state.counters[std::string("rss_at_") + name + "_MB"] = use->residentKb / 1024.0;
      state.counters[std::string("heap_at_") + name + "_MB"] = use->heapInUse / kMB;
    }
    state.counters["heap_free_at_50_MB"] = at50.heapFree / kMB;
    state.counters["heap_free_at_200_MB"] = at200.heapFree / kMB;
    state.counters["growth_50_to_200_MB"] = (at200.residentKb - at50.residentKb) / 1024.0;
    state.counters["peak_rss_MB"] = PeakRssKb() / 1024.0;
    state.counters["level_reached"] = h.prefs().GetInt("level", 0);
  }
}

BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SteadyFrameLargestLevelWhileHoopsFly)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_PhysicsStepLargestLevelAllFalling)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_Autoplay200LevelsMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace hoopsort

BENCHMARK_MAIN();
