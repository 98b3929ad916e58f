// One fixed physics step of a full board: 14 posts and 60 hoop-like
// bodies. "Falling" times the first two seconds after the hoops are let go
// above their posts (falling, landing, stacking); "Resting" times a step
// once every hoop has settled. Two boards: rings of eight capsules on a rod
// in an open tube of small quads (the stacking test's shapes), and the
// game's own: rounded tubes from the tube generator, turned inside out,
// holding hoops that ride their post's axis (no turning, no sideways
// motion) and collide as a ball as tall as the hoop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "core/rounded_cube.h"
#include "engine/log/log.h"
#include "engine/render/mesh_filter.h"
#include "fx/inverse_collider.h"
#include "engine/physics/sphere_collider.h"
#include "tests/engine/physics/physics_fixture.h"

namespace {

using namespace engine;
using engine::testing::PhysicsScene;

constexpr int kPosts = 14;
constexpr int kRings = 60;

std::unique_ptr<PhysicsScene> RingBoard() {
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

// The post's physical tube as the game builds it: a rounded box of 10 by
// 10 cells, as tall as five places need, scaled to a tenth, inside out.
void GamePost(Scene& scene, Vec3 position) {
  SceneObject* post = scene.CreateObject("post");
  post->SetPosition(position);
  SceneObject* phys = scene.CreateObject("phys", post);
  phys->SetLocalScale(Vec3(0.1f));
  phys->AddComponent<MeshFilter>();
  auto* cube = phys->AddComponent<hoopsort::RoundedCube>();
  cube->xSize = cube->zSize = 10;
  cube->roundness = 1;
  phys->AddComponent<hoopsort::InverseCollider>();
  cube->Generate(5, true);
  if (!phys->GetComponent<MeshCollider>()) phys->AddComponent<MeshCollider>();
  phys->SetLocalPosition({0, 0.05f * cube->ySize, 0});
}

std::unique_ptr<PhysicsScene> GameBoard() {
  auto s = std::make_unique<PhysicsScene>();
  for (int p = 0; p < kPosts; ++p) GamePost(s->scene, {1.5f * p, 0, 0});
  for (int i = 0; i < kRings; ++i) {
    int post = i % kPosts, level = i / kPosts;
    SceneObject* h = s->scene.CreateObject("hoop");
    h->SetPosition({1.5f * post + 0.003f * (level % 2), 0.5f + 0.7f * level, 0});
    h->AddComponent<SphereCollider>(SphereColliderDef{.radius = 0.25f});
    h->AddComponent<Rigidbody>(RigidbodyDef{.mass = 1,
                                            .drag = 1,
                                            .constraints = kFreezeRotation | kFreezePositionX | kFreezePositionZ,
                                            .friction = 0.4f});
  }
  s->world.SyncTransforms();
  return s;
}

using BoardMaker = std::unique_ptr<PhysicsScene> (*)();

void BM_PhysicsStepFalling(benchmark::State& state, BoardMaker board) {
  SetLogEcho(false);
  std::unique_ptr<PhysicsScene> s;
  int stepsLeft = 0;
  for (auto _ : state) {
    if (stepsLeft == 0) {
      state.PauseTiming();
      s.reset();
      s = board();
      stepsLeft = 100;
      state.ResumeTiming();
    }
    s->world.FixedStep(0.02f);
    --stepsLeft;
  }
  state.counters["bodies"] = kRings;
}
BENCHMARK_CAPTURE(BM_PhysicsStepFalling, rings, RingBoard)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PhysicsStepFalling, game, GameBoard)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepResting(benchmark::State& state, BoardMaker board) {
  SetLogEcho(false);
  auto s = board();
  s->Steps(500);
  for (auto _ : state) s->world.FixedStep(0.02f);
  state.counters["awake"] = s->world.counts().awakeBodies;
  int lost = 0;  // bodies that left their tube: a broken board, not a fast one
  for (SceneObject* root : s->scene.roots())
    if (root->GetComponent<Rigidbody>() && (root->position().y < 0.0f || root->position().y > 4.2f)) ++lost;
  state.counters["lost"] = lost;
  if (lost) state.SkipWithError("bodies left their tubes");
}
BENCHMARK_CAPTURE(BM_PhysicsStepResting, rings, RingBoard)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PhysicsStepResting, game, GameBoard)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
