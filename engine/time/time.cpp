/*
 * Keeps one process-wide clock: BeginFrame advances it from the real frame length, the getters
 * read the stored result, and Reset restores every default, time scale and target frame rate
 * included.
 */
#include "engine/time/time.h"

namespace engine::Time {
namespace {
struct State {
  float delta = 0;
  float unscaledDelta = 0;
  // Summed in double so small steps still register after long runs; the float getters narrow only
  // on return.
  double time = 0;
  double unscaledTime = 0;
  int frame = 0;
  float scale = 1;
  int targetFps = -1;
};
State g;
}  // namespace

float deltaTime() { return g.delta; }
float unscaledDeltaTime() { return g.unscaledDelta; }
float time() { return static_cast<float>(g.time); }
double timeAsDouble() { return g.time; }
float unscaledTime() { return static_cast<float>(g.unscaledTime); }
int frameCount() { return g.frame; }
float timeScale() { return g.scale; }
void SetTimeScale(float scale) { g.scale = scale < 0 ? 0 : scale; }
float fixedDeltaTime() { return 0.02f; }
int targetFrameRate() { return g.targetFps; }
void SetTargetFrameRate(int fps) { g.targetFps = fps; }

namespace detail {
void BeginFrame(float unscaledDt) {
  g.unscaledDelta = unscaledDt;
  // The scale is sampled here, so SetTimeScale takes effect at the next BeginFrame.
  g.delta = unscaledDt * g.scale;
  g.time += g.delta;
  g.unscaledTime += unscaledDt;
  ++g.frame;
}
void Reset() { g = State{}; }
}  // namespace detail

}  // namespace engine::Time
