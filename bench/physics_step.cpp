// One fixed physics step of a full board: 14 posts (a hollow tube with a
// rod) and 60 hoop-like rings. "Falling" times the first two seconds after
// the rings are let go above their posts (falling, landing, stacking);
// "Resting" times a step once every ring has settled.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/log/log.h"
#include "tests/physics/physics_fixture.h"

namespace {

using namespace engine;
using engine::testing::PhysicsScene;

constexpr int kPosts = 14;
constexpr int kRings = 60;

std::unique_ptr<PhysicsScene> Board() {
  auto s = std::make_unique<PhysicsScene>();
  for (int p = 0; p < kPosts; ++p) engine::testing::Post(s->scene, "post", {1.5f * p, 0, 0}, 3.0f);
  for (int i = 0; i < kRings; ++i) {
    int post = i % kPosts, level = i / kPosts;
    SceneObject* r = engine::testing::Ring(s->scene, "ring", {1.5f * post + 0.003f * (level % 2), 1.0f + 0.5f * level, 0});
    r->SetLocalEulerAngles({0, 29.0f * i, 0});
  }
  s->world.SyncTransforms();
  return s;
}

void BM_PhysicsStepFalling(benchmark::State& state) {
  SetLogEcho(false);
  std::unique_ptr<PhysicsScene> s;
  int stepsLeft = 0;
  for (auto _ : state) {
    if (stepsLeft == 0) {
      state.PauseTiming();
      s.reset();
      s = Board();
      stepsLeft = 100;
      state.ResumeTiming();
    }
    s->world.FixedStep(0.02f);
    --stepsLeft;
  }
  state.counters["bodies"] = kRings;
}
BENCHMARK(BM_PhysicsStepFalling)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepResting(benchmark::State& state) {
  SetLogEcho(false);
  auto s = Board();
  s->Steps(500);
  for (auto _ : state) s->world.FixedStep(0.02f);
  state.counters["awake"] = s->world.counts().awakeBodies;
}
BENCHMARK(BM_PhysicsStepResting)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
