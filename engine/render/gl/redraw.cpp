/*
 * Finds the parts of the screen that changed between two frames by comparing their summaries draw
 * by draw. ScreenRectOf turns world points into padded pixel rectangles; PlanRedraw collects the
 * old and new rectangles of the draws that differ, and MergeRects makes them disjoint before their
 * area is weighed against the limit. Whatever cannot be projected or compared ends as the whole
 * screen. No state is kept between calls.
 */
#include "engine/render/gl/redraw.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

PixelRect PixelRect::Union(const PixelRect& o) const {
  if (o.empty()) return *this;
  if (empty()) return o;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelRect PixelRect::Grown(int by, int width, int height) const {
  if (empty()) return *this;
  return {std::max(x0 - by, 0), std::max(y0 - by, 0), std::min(x1 + by, width), std::min(y1 + by, height)};
}

PixelRect ScreenRectOf(std::span<const Vec3> points, const Mat4& viewProjection, int width, int height) {
  if (points.empty()) return {};
  float lx = std::numeric_limits<float>::max(), ly = lx, hx = -lx, hy = -lx;
  for (const Vec3& p : points) {
    const Vec4 c = viewProjection * Vec4(p, 1.0f);
    // Written as a negation so that a NaN w also takes this path; dividing by it would give a
    // meaningless position.
    if (!(c.w > 1e-5f)) return PixelRect::Whole(width, height);
    const float x = (c.x / c.w * 0.5f + 0.5f) * static_cast<float>(width);
    const float y = (c.y / c.w * 0.5f + 0.5f) * static_cast<float>(height);
    if (!std::isfinite(x) || !std::isfinite(y)) return PixelRect::Whole(width, height);
    lx = std::min(lx, x);
    ly = std::min(ly, y);
    hx = std::max(hx, x);
    hy = std::max(hy, y);
  }
  // Beyond the screen's edges the rectangle is clamped before it turns to
  // integers, so far-away points cannot overflow.
  auto clampTo = [](float v, int limit) { return std::clamp(v, -2.0f, static_cast<float>(limit) + 2.0f); };
  // One spare pixel on each side: 10.3 to 20.2 becomes 9 to 22. The clamp margin of 2 exceeds that
  // pixel, so a shape wholly right of a 100 pixel wide screen gets x0 = 101 and x1 = 100 and comes
  // out empty.
  PixelRect r{static_cast<int>(std::floor(clampTo(lx, width))) - 1, static_cast<int>(std::floor(clampTo(ly, height))) - 1,
              static_cast<int>(std::ceil(clampTo(hx, width))) + 1, static_cast<int>(std::ceil(clampTo(hy, height))) + 1};
  r.x0 = std::max(r.x0, 0);
  r.y0 = std::max(r.y0, 0);
  r.x1 = std::min(r.x1, width);
  r.y1 = std::min(r.y1, height);
  if (r.empty()) return {};
  return r;
}

PixelRect ScreenRectOf(const Bounds& world, const Mat4& viewProjection, int width, int height) {
  Vec3 corners[8];
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i pick the signs of x, y and z; i = 5 gives (+, -, +).
    const Vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    corners[i] = world.center + world.extents * sign;
  }
  return ScreenRectOf(corners, viewProjection, width, height);
}

std::vector<PixelRect> MergeRects(std::vector<PixelRect> rects, int maxRects) {
  std::erase_if(rects, [](const PixelRect& r) { return r.empty(); });
  // With a limit of 0 a lone rectangle would be joined with itself and then erased, as bestA and
  // bestB would both stay 0.
  maxRects = std::max(maxRects, 1);
  for (;;) {
    // Overlapping rectangles are always joined (a pixel is drawn once);
    // past the limit the cheapest pair is.
    size_t bestA = 0, bestB = 0;
    int64_t bestCost = std::numeric_limits<int64_t>::max();
    bool overlap = false;
    for (size_t a = 0; a < rects.size() && !overlap; ++a)
      for (size_t b = a + 1; b < rects.size(); ++b) {
        if (rects[a].Touches(rects[b])) {
          bestA = a;
          bestB = b;
          overlap = true;
          break;
        }
        // Pixels the union adds: two 10 x 10 squares side by side with a gap of 10 cost 300 - 200
        // = 100.
        const int64_t cost = rects[a].Union(rects[b]).area() - rects[a].area() - rects[b].area();
        if (cost < bestCost) {
          bestCost = cost;
          bestA = a;
          bestB = b;
        }
      }
    if (!overlap && static_cast<int>(rects.size()) <= maxRects) return rects;
    rects[bestA] = rects[bestA].Union(rects[bestB]);
    // bestB lies after bestA, so the erase leaves the union in place. The search then starts over,
    // since the union may touch rectangles that neither half did.
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestB));
  }
}

RedrawPlan PlanRedraw(const FramePrint& before, const FramePrint& now, int width, int height,
                      const RedrawLimits& limits) {
  RedrawPlan plan;
  plan.whole = true;
  if (!before.complete || !now.complete || before.frameKey != now.frameKey ||
      before.draws.size() != now.draws.size())
    return plan;
  std::vector<PixelRect> dirty;
  for (size_t i = 0; i < now.draws.size(); ++i) {
    const PrintedDraw& a = before.draws[i];
    const PrintedDraw& b = now.draws[i];
    if (a.key == b.key && a.rect == b.rect && a.shadow == b.shadow) continue;
    for (const PixelRect& r : {a.rect, b.rect, a.shadow, b.shadow})
      if (!r.empty()) dirty.push_back(r.Grown(limits.reach, width, height));
  }
  dirty = MergeRects(std::move(dirty), limits.maxRects);
  int64_t area = 0;
  for (const PixelRect& r : dirty) area += r.area();
  if (static_cast<double>(area) > limits.maxShare * static_cast<double>(width) * height) return plan;
  plan.whole = false;
  plan.rects = std::move(dirty);
  return plan;
}

}  // namespace engine
