// Cost of one water frame: CalcWave over a low-poly water surface (a plane
// of 13 x 7 cells, as the scene has it, unwelded into 546 vertices, and one
// of 26 x 14 cells), wave heights, the mesh's positions and its normals;
// and the same on the mesh the scene file gives its Water object.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/scene_types.h"
#include "engine/app/application.h"
#include "engine/assets/scene_loader.h"
#include "engine/log/log.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/plane_shape.h"
#include "engine/scene/scene.h"
#include "fx/water.h"

namespace {

void Measure(benchmark::State& state, hoopsort::Water& water, engine::Application& app) {
  app.Frame();  // Start: unweld
  for (auto _ : state) {
    water.CalcWave();
    benchmark::DoNotOptimize(water.mesh->normals.data());
  }
  state.counters["vertices"] = static_cast<double>(water.verts.size());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(water.verts.size()));
}

void BM_WaterWave(benchmark::State& state) {
  engine::Scene scene;
  engine::Application app(scene);
  engine::SceneObject* o = scene.CreateObject("water");
  const int x = static_cast<int>(state.range(0)), z = static_cast<int>(state.range(1));
  o->AddComponent<engine::MeshFilter>()->sharedMesh = engine::CreatePlane({{26.0f, 28.0f}, x, z});
  auto* water = o->AddComponent<hoopsort::Water>();
  Measure(state, *water, app);
}
BENCHMARK(BM_WaterWave)->Args({13, 7})->Args({26, 14});

void BM_WaterWaveOfTheSceneFile(benchmark::State& state) {
  const std::filesystem::path file = std::filesystem::path(HOOPSORT_SOURCE_DIR) / "assets" / "hoopsort.scene";
  hoopsort::RegisterSceneTypes();
  engine::SetLogEcho(false);  // the game's own start-up lines
  engine::Scene scene;
  engine::Application app(scene);
  if (!std::filesystem::exists(file)) {
    state.SkipWithError("no assets/hoopsort.scene");
    return;
  }
  auto loaded = engine::LoadScene(scene, file);
  if (!loaded) {
    state.SkipWithError(loaded.error.c_str());
    return;
  }
  hoopsort::Water* water = nullptr;
  for (engine::SceneObject* root : loaded.roots)
    if (!water) water = root->GetComponentInChildren<hoopsort::Water>(true);
  if (!water) {
    state.SkipWithError("the scene has no Water");
    return;
  }
  Measure(state, *water, app);
}
BENCHMARK(BM_WaterWaveOfTheSceneFile);

}  // namespace

BENCHMARK_MAIN();
