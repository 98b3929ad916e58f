#pragma once
// The game's random numbers: one seedable generator shared by every draw, so
// tests can make a run reproducible with Seed().
#include <cstdint>
#include <random>

namespace engine::Random {

void Seed(uint32_t seed);
float value();                                   // uniform in [0, 1]
float Range(float minInclusive, float maxInclusive);
int Range(int minInclusive, int maxExclusive);   // minInclusive when the range is empty
std::mt19937& Generator();

}  // namespace engine::Random
