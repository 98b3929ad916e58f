#pragma once
// Partial redraw: what a frame will draw, summed up draw by draw (a print),
// and the screen rectangles that must be drawn again because the print
// changed since the frame before. CPU only; GlRenderer uses it when partial
// redraw is on.
#include <cstdint>
#include <cmath>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math/math.h"

namespace engine {

// Pixels [x0, x1) x [y0, y1), rows counted from the bottom as GL does.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
  bool Touches(const PixelRect& o) const {
    return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
  }
  // The smallest rectangle holding both (an empty one adds nothing).
  PixelRect Union(const PixelRect& o) const;
  // Grown by `by` pixels on every side, kept inside width x height.
  PixelRect Grown(int by, int width, int height) const;
  static PixelRect Whole(int width, int height) { return {0, 0, width, height}; }
  bool operator==(const PixelRect&) const = default;
};

// The pixels that points of the world cover on a width x height screen
// under `viewProjection`, with a pixel to spare for rounding; the whole
// screen when a point lies at or behind the eye (it cannot be projected).
PixelRect ScreenRectOf(std::span<const Vec3> points, const Mat4& viewProjection, int width, int height);
PixelRect ScreenRectOf(const Bounds& world, const Mat4& viewProjection, int width, int height);

// FNV-1a over whatever a draw depends on.
class PrintKey {
 public:
  PrintKey& Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 0x100000001b3ull;
    return *this;
  }
  template <typename T>
    requires std::is_trivially_copyable_v<T>
  PrintKey& Add(const T& value) {
    return Bytes(&value, sizeof value);
  }
  PrintKey& Add(std::string_view text) {
    Add(text.size());
    return Bytes(text.data(), text.size());
  }
  // A matrix to 1/65536 of a unit: a resting body that physics nudges by
  // the last bit of a float every step does not count as moved (it moves a
  // thousandth of a pixel).
  PrintKey& AddMatrix(const Mat4& m) {
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) Add(static_cast<int64_t>(std::llround(static_cast<double>(m[c][r]) * 65536.0)));
    return *this;
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

// One draw of a frame: everything it depends on hashed into `key`, the
// pixels it covers, and for a shadow caster the pixels its shadow may fall
// on (empty for anything else).
struct PrintedDraw {
  uint64_t key = 0;
  PixelRect rect;
  PixelRect shadow;
};

struct FramePrint {
  uint64_t frameKey = 0;  // what changes every pixel: size, camera, lighting, background
  bool complete = true;   // false when something drawn could not be described
  std::vector<PrintedDraw> draws;

  void Clear() {
    frameKey = 0;
    complete = true;
    draws.clear();
  }
};

struct RedrawLimits {
  float maxShare = 0.6f;  // beyond this share of the screen the whole frame is drawn
  int maxRects = 4;
  int reach = 0;  // pixels a change spreads to afterwards (edge smoothing)
};

// What to draw again: the whole frame, or a few disjoint rectangles
// (possibly none when nothing changed).
struct RedrawPlan {
  bool whole = true;
  std::vector<PixelRect> rects;
};

// Pairs the draws of two prints in order. The whole frame is drawn again
// when either print is incomplete, the frame keys or the number of draws
// differ, or the changed area grows past the limit; otherwise every draw
// whose key or rectangles changed dirties its old and new rectangles (its
// shadow's too), grown by the limits' reach and merged.
RedrawPlan PlanRedraw(const FramePrint& before, const FramePrint& now, int width, int height,
                      const RedrawLimits& limits = {});

// Merges rectangles until none overlap and at most `maxRects` remain,
// joining first the pair whose union adds the fewest pixels.
std::vector<PixelRect> MergeRects(std::vector<PixelRect> rects, int maxRects);

}  // namespace engine
