/*
 * Supplies a repeating triangle wave and an easing curve, both free of state.
 */
#include "fx/wave.h"

#include <cmath>

#include "motion/juice.h"

namespace hoopsort {

float PingPong(float t, float length) {
  // Written as a negation so that a NaN length also gives 0.
  if (!(length > 0.0f)) return 0.0f;
  const float period = length * 2.0f;
  float r = std::fmod(t, period);
  // fmod keeps the sign of t, so a negative remainder is moved up by one period. With length 2, t
  // = -1 becomes 3 and gives 2 - |3 - 2| = 1.
  if (r < 0.0f) r += period;
  return length - std::fabs(r - length);
}

float Smooth(float p) { return Tools::Juice(p, Motion::SMOOTH); }

}  // namespace hoopsort
