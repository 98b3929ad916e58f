#pragma once
// Frame time. The application advances it once per frame; everything reads
// it through these functions. Game time and delta time are scaled by the
// time scale; the unscaled values are not.
namespace engine::Time {

float deltaTime();          // scaled duration of this frame, seconds
float unscaledDeltaTime();
float time();               // scaled seconds since start
double timeAsDouble();
float unscaledTime();
int frameCount();           // frames begun since start (the first frame is 1)
float timeScale();
void SetTimeScale(float scale);
float fixedDeltaTime();     // physics step, 0.02 s
int targetFrameRate();
void SetTargetFrameRate(int fps);

namespace detail {
void BeginFrame(float unscaledDt);
void Reset();
}  // namespace detail

}  // namespace engine::Time
