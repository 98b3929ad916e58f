#pragma once
// Easing: every timed animation maps its linear progress through Juice
// before interpolating. Progress is not clamped; callers pass values past 1
// on a tween's last step and each curve is evaluated there unchanged.
#include <cstdint>

namespace hoopsort {

enum class Motion : int32_t {
  LINEAR = 0,
  SIN = 1,
  DECELERATE = 2,
  COS = 3,
  ACCELERATE = 4,
  QUAD = 5,
  CUBE = 6,
  SMOOTH = 7,
  SMOOTHER = 8,
  DAMP = 9,
  CUBE_UP = 10,
  CUBE_DOWN = 11,
};

struct Tools {
  // The eased progress for `perc` (nominally 0..1). ACCELERATE is the sine
  // curve (steep start, flat end) and DECELERATE the 1 - cos curve (flat
  // start, steep end); CUBE_DOWN equals CUBE. DAMP is an oscillation around
  // 0, not a ramp. Unknown flavours return `perc`.
  static float Juice(float perc, Motion flavor);
};

}  // namespace hoopsort
