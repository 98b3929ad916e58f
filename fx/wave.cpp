#include "fx/wave.h"

#include <cmath>

namespace hoopsort {

float PingPong(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  const float period = length * 2.0f;
  float r = std::fmod(t, period);
  if (r < 0.0f) r += period;
  return length - std::fabs(r - length);
}

float Smooth(float p) { return p * p * (3.0f - 2.0f * p); }

}  // namespace hoopsort
