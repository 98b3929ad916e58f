#pragma once
// ShadowMap: the key light's depth map, which lit surfaces read for their
// soft shadows. The light's box is a sphere around the casting surfaces in
// view; the map is drawn again only where a caster changed since it was
// last drawn (its mesh, sub-mesh or matrix), so resting posts and hoops cast
// their shadows into it once and a flying hoop redraws only the texels it
// leaves and enters. GlRenderer owns one; the casters' depth is drawn by
// the renderer between BeginDraw and EndDraw.
#include <cstdint>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/gl/redraw.h"

namespace engine::gl {

// The six planes of a view-projection's frustum (inside: dot(n, p) + d >= 0).
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& m);
  bool Touches(const Bounds& b) const;
};

// One surface that casts a shadow this frame.
struct ShadowCaster {
  Bounds bounds;      // in the world
  uint64_t key = 0;   // everything its depth in the map depends on
  int serial = 0;     // scene order: pairs it with itself from frame to frame
  bool inView = true; // it touches the camera's view (the light's box is fitted to these)
};

// What Update asks to be drawn into the map.
struct ShadowDraw {
  bool any = false;    // nothing to draw: the map is still right
  bool whole = true;   // the whole map, or only `region` of it
  PixelRect region;    // texels of the map
};

class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // Places the light for this frame's casters (`keyDirection` towards the
  // light, a map of `size` texels square) and says what of the map must be
  // drawn again. With `steady` the light's box stays where it is while every
  // caster in view stays inside (a refit leaves room around them), so a
  // hoop in flight moves only its own shadow; otherwise it is fitted to the
  // casters every frame. False when nothing in view casts or the map cannot
  // be made: the frame has no shadows.
  bool Update(const std::vector<ShadowCaster>& casters, Vec3 keyDirection, int size, bool steady,
              ShadowDraw& draw);
  // The next Update draws the whole map; Reset also fits the light's box
  // afresh.
  void Invalidate() { valid_ = false; }
  void Reset() { valid_ = placed_ = false; }

  // Binds the map's target for `draw` (scissored to its region), with the
  // depth offset that keeps surfaces from shadowing themselves; EndDraw
  // puts the state back.
  void BeginDraw(const ShadowDraw& draw) const;
  void EndDraw(const ShadowDraw& draw) const;
  // Whether a caster's depth reaches the texels `draw` redraws (a caster
  // outside the light's box would be clipped away whole).
  bool Reaches(const Bounds& bounds, const ShadowDraw& draw) const;

  unsigned texture() const { return texture_; }
  int size() const { return size_; }
  const Mat4& lightViewProjection() const { return lightViewProj_; }
  const Mat4& shadowMatrix() const { return shadowMatrix_; }  // world to the map's texture space
  float offset() const { return offset_; }  // along the normal, against self-shadowing
  float texel() const { return texel_; }
  Vec3 lightCenter() const { return center_; }
  float lightRadius() const { return radius_; }

 private:
  bool Prepare(int size);
  void Place(Vec3 keyDirection, int size);

  unsigned fbo_ = 0, texture_ = 0;
  int size_ = 0;
  bool broken_ = false;
  bool placed_ = false;  // center_/radius_ hold a box
  bool valid_ = false;   // the map holds the casters in `drawn_`
  bool steady_ = false;  // the box was fitted steady
  Vec3 center_{0.0f};
  float radius_ = 0;
  Vec3 placedDirection_{0.0f};
  Mat4 lightViewProj_{1.0f}, shadowMatrix_{1.0f};
  Frustum box_{Mat4(1.0f)};
  float offset_ = 0, texel_ = 0;
  struct Drawn {
    int serial = 0;
    uint64_t key = 0;
    PixelRect texels;
  };
  std::vector<Drawn> drawn_;  // what the map was last drawn from, in scene order
};

}  // namespace engine::gl
