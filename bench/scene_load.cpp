// Cost of loading a scene file: a canvas of N store-like items made from one
// prototype (an image, a button stand-in and two children each, with a
// reference from every item to its own "lock"), next to a board of posts
// with generated tube meshes. Measures parse, prototype expansion, building
// and reference fix-ups together, then the objects are freed untimed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/assets/component_registry.h"
#include "engine/assets/engine_types.h"
#include "engine/assets/scene_loader.h"
#include "engine/scene/scene.h"

namespace {

// Stands in for a game component. SceneText spreads its fields over two places: label and lock are
// given in the prototype, tint on each instance.
struct Item : engine::ComponentOf<Item> {
  std::string label;
  engine::Color tint{1.0f};
  engine::Ref<engine::SceneObject> lock;
  void Load(const engine::Fields& f) {
    f.Read("label", label);
    f.Read("tint", tint);
    f.ReadRef("lock", lock);
  }
};

std::string SceneText(int items) {
  // This literal stops inside the open child list of "grid". The pieces appended below must close
  // what it leaves open, in the same order, for the text to parse.
  std::string text = R"({
    "materials": { "paper": { "color": "#f4ecd8", "shading": "Unlit" }, "red": { "color": [1, 0, 0] } },
    "meshes": { "tube": { "generator": "cylinder", "height": 3, "segments": 24 },
                "ring": { "generator": "torus", "majorSegments": 32, "minorSegments": 12 } },
    "prototypes": {
      "item": {
        "scale": 0.8,
        "components": [ { "type": "Item", "label": "locked", "lock": "./lock" },
                        { "type": "MeshRenderer", "material": "paper" } ],
        "children": [ { "name": "outline", "active": false }, { "name": "lock" } ]
      },
      "post": {
        "children": [ { "name": "obj", "children": [
          { "name": "vis", "components": [ { "type": "MeshFilter", "mesh": "tube" },
                                           { "type": "MeshRenderer", "material": "red" } ] },
          { "name": "rod0" }, { "name": "rod1" }, { "name": "rod2" }, { "name": "rod3" }, { "name": "rod4" } ] },
          { "name": "box", "layer": 8 }, { "name": "box2", "layer": 9 } ]
      }
    },
    "objects": [ { "name": "Canvas", "children": [ { "name": "grid", "children": [)";
  // Items fill rows of three: item 7 gets x = 7 % 3 = 1 and y = 7 / 3 = 2. The comma goes before
  // every item but the first, as JSON allows none after the last.
  for (int i = 0; i < items; ++i) {
    std::string n = std::to_string(i);
    text += std::string(i ? "," : "") + "{ \"prototype\": \"item\", \"name\": \"paperunlock (" + n + ")\"," +
            " \"position\": [" + std::to_string(i % 3) + ", " + std::to_string(i / 3) + ", 0]," +
            R"j( "components": [ { "type": "Item", "tint": [0.5, 0.5, 1] } ],)j" +
            R"j( "overrides": { "lock": { "active": false } } })j";
  }
  // Closes the child list of "grid", "grid" itself, the child list of "Canvas" and "Canvas", then
  // opens "Board" as the second root object.
  text += R"(] } ] }, { "name": "Board", "children": [)";
  // The board grows with the canvas: 9 items bring 3 posts, 90 bring 23 and 900 bring 226. The + 1
  // keeps at least one post for small counts.
  for (int i = 0; i < items / 4 + 1; ++i) text += std::string(i ? "," : "") + R"({ "prototype": "post" })";
  text += "] } ] }";
  return text;
}

void BM_LoadScene(benchmark::State& state) {
  // Both registrations come before the first load because the text refers to component types by
  // name, "Item" among them. The library may run this function several times, so they are repeated
  // in one process.
  engine::RegisterEngineTypes();
  engine::ComponentRegistry::RegisterType<Item>("Item");
  const std::string text = SceneText(static_cast<int>(state.range(0)));
  size_t objects = 0;
  for (auto _ : state) {
    // A fresh scene each time keeps objects from piling up across iterations. Creating the empty
    // scene is part of the measured time.
    auto scene = std::make_unique<engine::Scene>();
    engine::SceneLoadResult r = engine::LoadSceneFromText(*scene, text);
    if (!r) {
      state.SkipWithError(r.error.c_str());
      break;
    }
    // Read while the scene still exists; the last successful load supplies the counter.
    objects = scene->ObjectCount();
    state.PauseTiming();
    // Freed explicitly while the clock is stopped. Left to the end of the loop body, the
    // destructor would run after ResumeTiming and be counted as loading time.
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadScene)->Arg(9)->Arg(90)->Arg(900)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
