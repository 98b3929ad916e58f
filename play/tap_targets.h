#pragma once
// Tap targets: which post a tap on the board is for, from the posts' areas
// on screen. A tap inside a post's area is that post's. A tap beside posts
// goes to the nearest one when it lies within half the gap between that
// post and the next nearest (so neighbours split the gap between them),
// no further off than the post is wide, and in any case within what makes
// its tap area kMinTapSide square (a fingertip) where the posts are small.
#include <vector>

#include "engine/math/math.h"

namespace hoopsort {

inline constexpr float kMinTapSide = 44.0f;  // CSS pixels

struct ScreenRect {
  engine::Vec2 min{0.0f}, max{0.0f};
};

// How far `p` lies outside `r` (0 inside).
float Distance(const ScreenRect& r, engine::Vec2 p);
// The gap between two rectangles (0 when they touch or overlap).
float Gap(const ScreenRect& a, const ScreenRect& b);

// The index of the post whose area takes a tap at `p`; -1 for none.
// `minSide` is kMinTapSide in screen pixels.
int PostForTap(const std::vector<ScreenRect>& posts, engine::Vec2 p, float minSide);

}  // namespace hoopsort
