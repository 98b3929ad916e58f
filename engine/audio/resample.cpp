/*
 * Resamples interleaved audio by linear interpolation and converts between pitch ratios and the
 * steps under which pitched copies are stored.
 */
#include "engine/audio/resample.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

std::vector<int16_t> Resample(const int16_t* samples, size_t frames, int channels, float ratio) {
  assert(ratio > 0 && channels > 0);
  std::vector<int16_t> out;
  if (frames == 0) return out;
  // Five frames at ratio 2 give two, read from positions 0 and 2.
  const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(frames) / ratio));
  out.resize(outFrames * channels);
  for (size_t i = 0; i < outFrames; ++i) {
    const double at = static_cast<double>(i) * ratio;
    // At ratios below 1 the last positions pass the final frame; both indices then stop there and
    // its value is held.
    const size_t a = std::min(static_cast<size_t>(at), frames - 1);
    const size_t b = std::min(a + 1, frames - 1);
    const double t = std::min(1.0, at - static_cast<double>(a));
    for (int c = 0; c < channels; ++c) {
      double v = samples[a * channels + c] * (1.0 - t) + samples[b * channels + c] * t;
      out[i * channels + c] = static_cast<int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
    }
  }
  return out;
}

int PitchStep(float ratio) {
  // Written this way so NaN also gives step 0.
  if (!(ratio > 0)) return 0;
  return std::clamp(static_cast<int>(std::lround(48.0 * std::log2(ratio))), -96, 96);
}

float PitchOfStep(int step) { return static_cast<float>(std::exp2(step / 48.0)); }

}  // namespace engine
