// Frame cost of the GL renderer, off-screen at phone size (on this machine
// that is Mesa's software rasteriser, so it measures the CPU side and the
// rasteriser together): a demo board, the game's own scene, and the cost of
// building and re-uploading meshes.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/application.h"
#include "engine/app/screen.h"
#include "engine/log/log.h"
#include "engine/platform/sdl/gl_app.h"
#include "engine/random/random.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shapes.h"
#include "engine/scene/scene.h"
#include "services/util.h"
#include "tests/engine/render/demo_board.h"
#include "tests/support/game_harness.h"
#include "tests/support/shipped_levels.h"

namespace {

std::unique_ptr<engine::GlApp> OpenOffscreen() {
  engine::WindowDef def;
  def.offscreen = true;
  def.vsync = false;
  def.width = 540;
  def.height = 960;
  std::string error;
  auto gl = engine::GlApp::Open(def, error);
  if (!gl) std::fprintf(stderr, "no off-screen GL context: %s\n", error.c_str());
  return gl;
}

// The demo board with its application, drawn off-screen; without a GL
// context `gl` stays null and the benchmark is skipped.
struct OffscreenDemoBoard {
  explicit OffscreenDemoBoard(benchmark::State& state) : gl(OpenOffscreen()) {
    if (!gl) {
      state.SkipWithError("no off-screen GL context");
      return;
    }
    engine::testing::BuildDemoBoard(scene);
  }

  std::unique_ptr<engine::GlApp> gl;
  engine::Scene scene;
  engine::Application app{scene};
};

void BM_RenderDemoBoardFrame(benchmark::State& state) {
  OffscreenDemoBoard board(state);
  if (!board.gl) return;
  board.gl->Attach(board.app);
  board.app.Frame();
  glFinish();
  for (auto _ : state) {
    board.app.Frame();
    glFinish();  // the frame is drawn, not only queued
  }
  state.counters["draw_calls"] = board.gl->renderer().stats().drawCalls;
}
BENCHMARK(BM_RenderDemoBoardFrame)->Unit(benchmark::kMillisecond);

// A dynamic mesh of about 10 000 vertices changed and drawn every frame.
void BM_ReuploadChangedMesh(benchmark::State& state) {
  OffscreenDemoBoard board(state);
  if (!board.gl) return;
  auto mesh = engine::CreateTorus({0.5f, 0.1f, 200, 48});
  mesh->MarkDynamic();
  auto* o = board.scene.CreateObject("changing");
  o->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
  o->AddComponent<engine::MeshRenderer>()->SetMaterials({std::make_shared<engine::Material>()});
  o->SetPosition({0, 3, -2});
  board.gl->Attach(board.app);
  for (auto _ : state) {
    mesh->MarkChanged();
    board.app.Frame();
    glFinish();
  }
  state.counters["vertices"] = static_cast<double>(mesh->vertices.size());
  state.counters["uploads"] = static_cast<double>(board.gl->renderer().stats().meshUploads);
}
BENCHMARK(BM_ReuploadChangedMesh)->Unit(benchmark::kMillisecond);

// CPU seconds of the whole process (every thread) so far.
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// The game at phone size with an off-screen window drawing it: level 1 or
// the largest level, its board settled. `tune` sets up the window before it
// opens. Without a GL context (or without the game) the benchmark is
// skipped and `gl` stays null.
struct GameWindow {
  GameWindow(benchmark::State& state, bool largest, const std::function<void(engine::WindowDef&)>& tune = {})
      : level(largest ? hoopsort::testing::LevelWithMostHoops() : 1) {
    engine::SetLogEcho(false);
    engine::Random::Seed(3);
    h = std::make_unique<hoopsort::testing::GameHarness>();
    if (!h->loaded()) {
      state.SkipWithError(h->error().c_str());
      return;
    }
    hoopsort::Util::Set(hoopsort::Keys::level, level);
    h->Frames(30);  // the board stands and the stacks settle
    engine::Screen::SetSize(540, 960);
    engine::WindowDef def;
    def.offscreen = true;
    def.vsync = false;
    def.width = 540;
    def.height = 960;
    if (tune) tune(def);
    std::string error;
    gl = engine::GlApp::Open(def, error);
    if (!gl) state.SkipWithError(("no off-screen GL context: " + error).c_str());
  }
  ~GameWindow() {
    if (gl) h->session().app().SetRenderer(nullptr);
  }

  // Draws one frame to start with, then one per iteration, each drawn and
  // not only queued; gives the process's CPU time a frame (the rasteriser's
  // threads included: on a shared machine this moves less with the load
  // than the wall time does) and the level.
  void Time(benchmark::State& state) {
    gl->Attach(h->session().app());
    h->session().app().Frame();
    glFinish();
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
      h->session().app().Frame();
      glFinish();
    }
    state.counters["cpu_ms_per_frame"] =
        (ProcessCpuSeconds() - cpuBefore) * 1000.0 / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["level"] = level;
  }

  const int level;
  std::unique_ptr<hoopsort::testing::GameHarness> h;
  std::unique_ptr<engine::GlApp> gl;
};

// The game's own frame: the real scene with the largest shipped level (the
// most hoops) or level 1, drawn off-screen at phone size. The argument takes
// one cost away at a time, to show where the frame's time goes:
//   0 everything, 1 no shadows, 2 no multisampling, 3 no glass, 4 no
//   instancing (each object drawn alone).
// Besides the frame's draw calls (the shadow map is kept while nothing
// moves), those of a frame that draws the whole shadow map again.
void BM_RenderGameFrame(benchmark::State& state) {
  const int without = static_cast<int>(state.range(1));
  GameWindow w(state, state.range(0) != 0, [&](engine::WindowDef& def) {
    if (without == 2) def.msaaSamples = 0;
  });
  if (!w.gl) return;
  if (without == 1) {
    engine::LightingDef lighting = w.gl->renderer().lighting();
    lighting.shadows = false;
    w.gl->renderer().SetLighting(lighting);
  }
  if (without == 3)
    for (engine::SceneObject* root : w.h->scene().roots())
      for (engine::MeshRenderer* r : root->GetComponentsInChildren<engine::MeshRenderer>(true))
        for (const auto& m : r->sharedMaterials)
          if (m && m->shading == engine::Shading::Transparent) r->enabled = false;
  w.gl->renderer().SetInstancing(without != 4);
  w.Time(state);
  state.counters["draw_calls"] = w.gl->renderer().stats().drawCalls;
  w.gl->renderer().ForceFullRedraw();
  w.h->session().app().Frame();
  state.counters["draw_calls_shadow_map"] = w.gl->renderer().stats().drawCalls;
}
BENCHMARK(BM_RenderGameFrame)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4}})
    ->ArgNames({"largest", "without"})
    ->Unit(benchmark::kMillisecond);

// The game's frame as its window draws it under a software rasteriser
// (WindowDef::softwareDrawing: no multisampling but smoothed edges, and only
// what changed drawn again), resting, level 1 or the largest level. Where
// the GL is not a software one it draws as BM_RenderGameFrame's case 0.
void BM_RenderGameFrameSoftwareWindow(benchmark::State& state) {
  GameWindow w(state, state.range(0) != 0, [](engine::WindowDef& def) { def.softwareDrawing = true; });
  if (!w.gl) return;
  w.Time(state);
  state.counters["draw_calls"] = w.gl->renderer().stats().drawCalls;
  state.counters["redraw_pixels"] = static_cast<double>(w.gl->renderer().stats().redrawPixels);
  state.counters["multisampled"] = w.gl->window().samples() > 0;
}
BENCHMARK(BM_RenderGameFrameSoftwareWindow)->Arg(0)->Arg(1)->ArgName("largest")->Unit(benchmark::kMillisecond);

// The game's frame with the adaptive quality forced to each of its steps
// (0: everything; 1: no multisampling; 2: hard shadows; 3 on: the 3D scene
// at a lower resolution, the last at half), level 1 or the largest level.
void BM_RenderGameFrameAtQualityStep(benchmark::State& state) {
  const engine::AdaptiveQuality steps;
  const int step = static_cast<int>(state.range(1));
  if (step >= steps.stepCount()) {
    state.SkipWithError("no such step");
    return;
  }
  GameWindow w(state, state.range(0) != 0);
  if (!w.gl) return;
  w.gl->renderer().SetQuality(steps.SettingsOf(step));
  w.Time(state);
  state.counters["scene_width"] = w.gl->renderer().stats().sceneWidth;
  state.counters["draw_calls"] = w.gl->renderer().stats().drawCalls;
}
BENCHMARK(BM_RenderGameFrameAtQualityStep)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4, 5, 6}})
    ->ArgNames({"largest", "step"})
    ->Unit(benchmark::kMillisecond);

void BM_CreateRoundedTorus(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(engine::CreateRoundedTorus({}));
}
BENCHMARK(BM_CreateRoundedTorus)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
