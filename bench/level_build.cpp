// Cost of building a level: the largest shipped level (most places, then
// most posts) and the largest the board layout allows (18 posts of four
// places, 56 hoops). Cloning the posts and generating both tubes of
// each, the tap and target colliders, cloning and colouring the hoops, and
// the physics world taking every new collider and body, as a level start
// does. The previous level is reset and freed in each iteration, outside
// the timing. Tubes of one capacity have the same triangles, so the physics
// world builds their tree once and keeps the last few; every iteration after
// the first is the common case of a level whose capacities came up lately.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <utility>

#include "core/hoop.h"
#include "puzzle/level_file.h"
#include "core/post.h"
#include "app/scene_types.h"
#include "engine/app/application.h"
#include "engine/assets/resource_store.h"
#include "engine/assets/scene_loader.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"
#include "puzzle/board_layout.h"

namespace {

using namespace hoopsort;

// The shipped level with the most places, then the most posts.
std::optional<Data> LargestShippedLevel() {
  engine::ResourceStore store(engine::DefaultAssetsRoot());
  std::optional<Data> best;
  const auto size = [](const Data& d) {
    size_t places = 0;
    for (const auto& row : d.vialContents) places += row.size();
    return std::pair(places, d.vialContents.size());
  };
  for (int n = 1;; n++) {
    auto asset = store.Load("data" + std::to_string(n));
    if (!asset) break;
    LevelDecodeResult decoded = DecodeLevel(asset->bytes);
    if (decoded.data && (!best || size(*decoded.data) > size(*best))) best = decoded.data;
  }
  return best;
}

Data LayoutMaximum() {
  Data d;
  d.vialPositions = LayoutPosts(18, 4).value();
  int colour = 0;
  for (int p = 0; p < 18; p++) {
    std::vector<BallColor> row(4, BallColor::Null);
    if (p < 14)
      for (BallColor& c : row) c = static_cast<BallColor>(colour++ % kColorCount);
    d.vialContents.push_back(row);
  }
  return d;
}

void BuildLevel(benchmark::State& state, const std::optional<Data>& level) {
  engine::SetLogEcho(false);
  RegisterSceneTypes();
  engine::Scene scene;
  engine::Application app(scene);
  engine::PhysicsWorld world(scene);
  app.SetPhysics(&world);
  const auto loaded = engine::LoadScene(scene, engine::DefaultAssetsRoot() / "hoopsort.scene");
  if (!loaded.ok()) {
    state.SkipWithError(loaded.error.c_str());
    return;
  }
  if (!level) {
    state.SkipWithError("no level files");
    return;
  }
  const int skin = static_cast<int>(state.range(0));
  app.Frame();
  for (auto _ : state) {
    state.PauseTiming();
    Post::Reset();
    Hoop::Reset();
    scene.FreeDestroyed();
    world.SyncTransforms();
    state.ResumeTiming();
    Post::CreateLevel(*level, skin);
    if (state.range(1)) world.SyncTransforms();
  }
  state.counters["posts"] = static_cast<double>(Post::pool.size());
  state.counters["hoops"] = static_cast<double>(Hoop::pool.size());
  Post::Reset();
  Hoop::Reset();
}
void BM_BuildLargestShippedLevel(benchmark::State& state) {
  static const std::optional<Data> level = LargestShippedLevel();
  BuildLevel(state, level);
}

void BM_BuildLayoutMaximum(benchmark::State& state) {
  static const std::optional<Data> level = LayoutMaximum();
  BuildLevel(state, level);
}

// Arguments: the hoop skin, and whether the physics world takes the new
// colliders and bodies inside the timing (1) or not (0: the scene side alone).
BENCHMARK(BM_BuildLargestShippedLevel)->Args({0, 1})->Args({6, 1})->Args({0, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLayoutMaximum)->Args({0, 1})->Args({6, 1})->Args({0, 0})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
