/*
 * Maps linear progress to eased progress with one closed formula per curve, keeping no state; the
 * sine and cosine curves share a quarter turn as their angle.
 */
#include "motion/juice.h"

#include <cmath>

namespace hoopsort {

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
}  // namespace

float Tools::Juice(float perc, Motion flavor) {
  const float p = perc;
  const float a = (p * kPi) * 0.5f;
  switch (flavor) {
    case Motion::LINEAR:
      return p;
    case Motion::SIN:
    case Motion::ACCELERATE:
      return std::sin(a);
    case Motion::DECELERATE:
    case Motion::COS:
      return 1.0f - std::cos(a);
    case Motion::QUAD:
      return p * p;
    case Motion::CUBE:
    case Motion::CUBE_DOWN:
      return p * p * p;
    case Motion::SMOOTH:
      return p * p * (3.0f - 2.0f * p);
    case Motion::SMOOTHER:
      return p * p * p * ((6.0f * p - 15.0f) * p + 10.0f);
    case Motion::DAMP:
      // The sine repeats every 0.4 of progress, two and a half swings from 0 to 1, so it is back
      // at about 0 when p reaches 1.
      return (0.6f / (p - 4.2f)) * std::sin((p * kTwoPi) / 0.4f);
    case Motion::CUBE_UP: {
      const float q = p - 1.0f;
      return q * q * q + 1.0f;
    }
  }
  return p;
}

}  // namespace hoopsort
