// Cost of one headless frame: with 1,000 tweens running, and idle (a small
// scene of a few behaviours and a waiting routine). Every heap allocation in
// the program is counted, and each benchmark reports its allocations per
// frame; an idle frame should make none.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "fx/pulsar.h"
#include "fx/rotato.h"
#include "fx/slider.h"
#include "motion/tween.h"
#include "services/util.h"
#include "services/touch_feed.h"

namespace {
// Raised by every replaced operator new in this program, including during set-up and static
// initialisation, so the absolute value means little; RunFrames uses the difference between two
// readings. Memory taken by calling malloc directly does not pass through here and is not counted.
long long g_allocations = 0;

void* Allocate(std::size_t size) {
  ++g_allocations;
  // malloc(0) may return null, which would be mistaken for exhaustion below, while operator new
  // must give a non-null pointer even for zero bytes.
  if (size == 0) size = 1;
  if (void* p = std::malloc(size)) return p;
  throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
  ++g_allocations;
  std::size_t a = static_cast<std::size_t>(align);
  // Rounds up to a multiple of the alignment, as aligned_alloc expects: 40 bytes at alignment 32
  // gives 71 / 32 * 32 = 64. Size 0 stays 0, so the call below asks for one whole alignment unit
  // instead.
  std::size_t rounded = (size + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Goes through the throwing path so the request is counted, even a failed one, then turns the
// exception into the null that nothrow callers test for.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
// Every form of delete ends in free, which accepts memory from both malloc and aligned_alloc, so
// the size and alignment arguments can be ignored. Changing either allocator means changing these
// with it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using hoopsort::Motion;
namespace SOE = hoopsort::SceneObjectExtension;

// Runs the frames of the benchmark's loop and reports allocations per frame.
void RunFrames(benchmark::State& state, engine::Application& app) {
  // Read after the caller's set-up, so building the scene and warming up are left out of the
  // figure.
  const long long before = g_allocations;
  for (auto _ : state) app.Frame();
  // The right side of the assignment is evaluated first, so anything allocated for the counter's
  // own entry comes too late to be included.
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations());
}

void BM_FrameWith1000Tweens(benchmark::State& state) {
  hoopsort::Util::Reset();
  engine::Scene scene;
  engine::Application app(scene, engine::AppOptions{1.0f / 64.0f});
  scene.CreateObject("utility")->AddComponent<hoopsort::TouchFeed>();
  app.Frame();
  // Under a moved parent, so every write goes through the parent's inverse.
  engine::SceneObject* level = scene.CreateObject("level");
  level->SetPosition({0, -2, 0});
  level->SetLocalScale({1.5f, 1.5f, 1.5f});
  for (int i = 0; i < 1000; ++i) {
    engine::SceneObject* go = scene.CreateObject("hoop " + std::to_string(i), level);
    go->SetPosition({static_cast<float>(i % 10), 0, 0});
    // Long enough to run through the whole measurement.
    const float dur = 1.0e6f;
    // Every fourth object scales and the rest move: 250 scale tweens and 750 position tweens.
    if (i % 4 == 3)
      SOE::ToScale(go, {2, 2, 2}, dur, Motion::ACCELERATE);
    else
      SOE::To(go, {0, 10, static_cast<float>(i)}, dur, -1, Motion::SMOOTH);
  }
  app.RunFrames(3);  // the scheduler's queues at their steady size
  RunFrames(state, app);
  // Read after the measured loop, so it shows what is still pending at the end, not how many
  // tweens were started.
  state.counters["tweens"] = static_cast<double>(scene.routines().PendingCount());
  hoopsort::Util::Reset();
}
BENCHMARK(BM_FrameWith1000Tweens);

engine::Routine Waiting() {
  // The loop starts a new wait whenever one ends, so the routine never finishes however many
  // frames are run.
  for (;;) co_await engine::WaitSeconds{3600};
}

// The scene is declared before the application that is built on it, so it is constructed first and
// destroyed last; keep that order.
struct Idle {
  engine::Scene scene;
  engine::Application app{scene, engine::AppOptions{1.0f / 60.0f}};

  explicit Idle(bool withUtility) {
    hoopsort::Util::Reset();
    if (withUtility) scene.CreateObject("utility")->AddComponent<hoopsort::TouchFeed>();
    engine::SceneObject* board = scene.CreateObject("board");
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject* o = scene.CreateObject("preview", board);
      auto* spin = o->AddComponent<hoopsort::Rotato>();
      spin->on = true;
      auto* pulse = o->AddComponent<hoopsort::Pulsar>();
      pulse->speed = 1;
      pulse->max = 0.2f;
      pulse->min = 0.9f;
    }
    auto* slide = scene.CreateObject("hand", board)->AddComponent<hoopsort::Slider>();
    slide->speed = 1;
    slide->max = 1;
    slide->StartRoutine(Waiting());
    app.RunFrames(3);  // everything started, vectors at their steady size
  }
  // Runs before the members are destroyed, so the reset happens while the scene and application
  // still exist.
  ~Idle() { hoopsort::Util::Reset(); }
};

void BM_IdleFrame(benchmark::State& state) {
  Idle idle(false);
  RunFrames(state, idle.app);
}
BENCHMARK(BM_IdleFrame);

// The same scene as BM_IdleFrame plus one TouchFeed, so the difference between the two results is
// what that component adds to an idle frame.
void BM_IdleFrameWithUtility(benchmark::State& state) {
  Idle idle(true);
  RunFrames(state, idle.app);
}
BENCHMARK(BM_IdleFrameWithUtility);

}  // namespace

BENCHMARK_MAIN();
