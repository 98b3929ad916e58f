#include "play/tap_targets.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hoopsort {

float Distance(const ScreenRect& r, engine::Vec2 p) {
  const float dx = std::max({r.min.x - p.x, 0.0f, p.x - r.max.x});
  const float dy = std::max({r.min.y - p.y, 0.0f, p.y - r.max.y});
  return std::sqrt(dx * dx + dy * dy);
}

float Gap(const ScreenRect& a, const ScreenRect& b) {
  const float dx = std::max({a.min.x - b.max.x, 0.0f, b.min.x - a.max.x});
  const float dy = std::max({a.min.y - b.max.y, 0.0f, b.min.y - a.max.y});
  return std::sqrt(dx * dx + dy * dy);
}

int PostForTap(const std::vector<ScreenRect>& posts, engine::Vec2 p, float minSide) {
  // The nearest post and the next nearest, which it shares the gap with.
  int best = -1, next = -1;
  float bestDistance = std::numeric_limits<float>::max(), nextDistance = bestDistance;
  for (size_t i = 0; i < posts.size(); ++i) {
    const float d = Distance(posts[i], p);
    if (d < bestDistance) {
      next = best;
      nextDistance = bestDistance;
      best = static_cast<int>(i);
      bestDistance = d;
    } else if (d < nextDistance) {
      next = static_cast<int>(i);
      nextDistance = d;
    }
  }
  if (best < 0) return -1;
  const ScreenRect& r = posts[best];
  const float width = r.max.x - r.min.x;
  const float side = std::min(width, r.max.y - r.min.y);
  const float halfGap = next >= 0 ? Gap(r, posts[next]) * 0.5f : std::numeric_limits<float>::max();
  // Half the gap, but no further off than the post is wide; a fingertip's
  // reach in any case.
  const float reach = std::max((minSide - side) * 0.5f, std::min(halfGap, width));
  return bestDistance <= reach ? best : -1;
}

}  // namespace hoopsort
