#pragma once
// The wave shared by the pulsing and sliding behaviours: a triangle wave
// eased by the smooth curve.
namespace hoopsort {

// Rises from 0 to `length` while t goes from 0 to `length`, falls back to 0
// by 2 * `length`, and repeats; negative t mirrors. A length of 0 or less
// gives 0.
float PingPong(float t, float length);
// The smooth easing curve, p² (3 − 2p), unclamped.
float Smooth(float p);

}  // namespace hoopsort
