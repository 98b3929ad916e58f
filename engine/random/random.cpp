/*
 * Draws come from one function-local mt19937, seeded from random_device on first use and restarted
 * by Seed().
 */
#include "engine/random/random.h"

namespace engine::Random {
namespace {
std::mt19937& G() {
  static std::mt19937 g{std::random_device{}()};
  return g;
}
}  // namespace

void Seed(uint32_t seed) { G().seed(seed); }
std::mt19937& Generator() { return G(); }

float value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(G()) ; }

float Range(float a, float b) { return a + (b - a) * value(); }

int Range(int minInclusive, int maxExclusive) {
  // Range(3, 3) would otherwise ask the distribution for 3 to 2, which is undefined.
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(G());
}

}  // namespace engine::Random
