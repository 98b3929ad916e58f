#pragma once
// CIE L*a*b* colours, to tell the hoop colours apart by how far apart people
// see them rather than by their numbers.
#include <cmath>

#include "engine/math/math.h"

namespace hoopsort::testing {

// An sRGB channel (0 to 1) in linear light.
inline float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// L*a*b* (D65 white) of an sRGB colour.
inline engine::Vec3 LabOfSrgb(engine::Vec3 srgb) {
  const engine::Vec3 l(Linear(srgb.r), Linear(srgb.g), Linear(srgb.b));
  const float x = (0.4124f * l.r + 0.3576f * l.g + 0.1805f * l.b) / 0.95047f;
  const float y = 0.2126f * l.r + 0.7152f * l.g + 0.0722f * l.b;
  const float z = (0.0193f * l.r + 0.1192f * l.g + 0.9505f * l.b) / 1.08883f;
  const auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
  return engine::Vec3(116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z)));
}

}  // namespace hoopsort::testing
