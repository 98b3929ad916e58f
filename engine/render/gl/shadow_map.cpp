/*
 * Works out which texels of a light's depth map are out of date and sets up GL so that a caller
 * can redraw just those. Update fits the light's box, lists the casters inside it and compares
 * that list with the one from its last call. The caller then draws, between BeginDraw and EndDraw,
 * the casters for which Reaches is true. Update stores the new list before anything is drawn, so a
 * caller that skips the requested drawing has to call Invalidate.
 */
#include "engine/render/gl/shadow_map.h"

#include "engine/render/gl/gl_api.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/log/log.h"

namespace engine::gl {
namespace {

// A steady light's box is this much larger than the casters' sphere when
// it is fitted, so a hoop lifted above its post does not leave it.
constexpr float kSteadyMargin = 1.35f;

}  // namespace

Frustum::Frustum(const Mat4& m) {
  // GLM indexes by column first, so this gathers a row. Clip space keeps x between -w and w, which
  // gives row 3 plus or minus row 0 >= 0. The planes are not normalised, so only the sign of a
  // distance has meaning.
  auto row = [&m](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  for (int axis = 0; axis < 3; ++axis) {
    planes[axis * 2] = row(3) + row(axis);
    planes[axis * 2 + 1] = row(3) - row(axis);
  }
}

bool Frustum::Touches(const Bounds& b) const {
  for (const Vec4& p : planes) {
    Vec3 n(p);
    // Tests the corner furthest along the normal. With plane (1, 0, 0, 1) and a centre at x =
    // -1.5, extent 0.25 gives -0.25, outside; extent 0.75 gives 0.25, touching. A box beyond a
    // frustum corner can still pass.
    if (glm::dot(n, b.center) + p.w + glm::dot(glm::abs(n), b.extents) < 0) return false;
  }
  return true;
}

ShadowMap::~ShadowMap() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (texture_) glDeleteTextures(1, &texture_);
}

// A depth texture compared in hardware (linear filtering then softens the
// edges), with a framebuffer drawing into it and nothing else.
bool ShadowMap::Prepare(int size) {
  // A failed attempt is final, so the error is logged once and not every frame.
  if (broken_) return false;
  if (fbo_ && size_ == size) return true;
  if (!texture_) glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (!fbo_) glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    LogError("shadow map target is incomplete; shadows are off");
    broken_ = true;
    return false;
  }
  size_ = size;
  // New storage has undefined contents, so the next draw must cover the whole map.
  valid_ = false;
  return true;
}

// The key light looks at the box from outside it.
void ShadowMap::Place(Vec3 keyDirection, int size) {
  const Vec3 toLight = glm::normalize(keyDirection);
  // Within about 8 degrees of vertical the usual up vector would be nearly parallel to the view
  // and give no stable sideways axis.
  const Vec3 up = std::abs(toLight.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const Mat4 lightView = glm::lookAtLH(center_ + toLight * (radius_ * 2.0f), center_, up);
  // The eye is 2 radii from the centre, so the sphere spans depths of 1 to 3 radii, with half a
  // radius spare at each end.
  const Mat4 lightProj = glm::orthoLH_NO(-radius_, radius_, -radius_, radius_, radius_ * 0.5f, radius_ * 3.5f);
  lightViewProj_ = lightProj * lightView;
  box_ = Frustum(lightViewProj_);
  // Clip space to texture space.
  const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  shadowMatrix_ = bias * lightViewProj_;
  texel_ = 1.0f / static_cast<float>(size);
  offset_ = 2.0f * radius_ / static_cast<float>(size) * 1.5f;
}

bool ShadowMap::Update(const std::vector<ShadowCaster>& casters, Vec3 keyDirection, int size, bool steady,
                       ShadowDraw& draw) {
  draw = {};
  Bounds all;
  bool any = false;
  for (const ShadowCaster& c : casters) {
    if (!c.inView) continue;
    if (any) {
      all.Encapsulate(c.bounds);
    } else {
      all = c.bounds;
      any = true;
    }
  }
  if (!any || !Prepare(size)) {
    Reset();
    return false;
  }
  const Vec3 center = all.center;
  // Half the box's diagonal, so the sphere holds the whole box; the floor keeps the projection
  // from dividing by zero.
  const float radius = std::max(glm::length(all.extents), 0.01f);
  bool refit = !placed_ || steady != steady_;
  if (steady) {
    // A caster's own sphere must fit in the stored one: with radius_ 13.5, distance 12 plus size 1
    // stays, plus size 2 refits.
    for (const ShadowCaster& c : casters)
      if (!refit && c.inView && glm::distance(c.bounds.center, center_) + glm::length(c.bounds.extents) > radius_)
        refit = true;
  } else {
    refit = refit || center != center_ || radius != radius_;
  }
  if (refit) {
    center_ = center;
    radius_ = steady ? radius * kSteadyMargin : radius;
    placed_ = true;
    steady_ = steady;
    valid_ = false;
  }
  if (keyDirection != placedDirection_) valid_ = false;
  placedDirection_ = keyDirection;
  Place(keyDirection, size);

  // The casters in the light's box in scene order, each with the texels it
  // covers; paired with those the map was drawn from, the texels of those
  // that changed are drawn again.
  std::vector<Drawn> now;
  // Casters out of view count too, since their shadows can fall into it. box_ comes from Place,
  // which must run first.
  for (const ShadowCaster& c : casters)
    if (box_.Touches(c.bounds)) now.push_back({c.serial, c.key, ScreenRectOf(c.bounds, lightViewProj_, size, size)});
  std::sort(now.begin(), now.end(), [](const Drawn& a, const Drawn& b) {
    return a.serial != b.serial ? a.serial < b.serial : a.key < b.key;
  });
  bool whole = !valid_ || now.size() != drawn_.size();
  PixelRect changed;
  for (size_t i = 0; i < now.size() && !whole; ++i) {
    if (now[i].serial != drawn_[i].serial) whole = true;
    // The old texels must lose the caster's former depth and the new ones take its present depth.
    if (now[i].key != drawn_[i].key) changed = changed.Union(now[i].texels).Union(drawn_[i].texels);
  }
  if (whole) {
    draw.any = true;
  } else if (!changed.empty()) {
    draw.any = true;
    draw.whole = false;
    draw.region = changed.Grown(2, size, size);
  }
  drawn_ = std::move(now);
  valid_ = true;
  return true;
}

void ShadowMap::BeginDraw(const ShadowDraw& draw) const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size_, size_);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  if (!draw.whole) {
    const PixelRect& r = draw.region;
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
  }
  // The scissor limits the clear as well, so depth outside the region survives. The depth mask
  // must already be on, or nothing is cleared.
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
}

void ShadowMap::EndDraw(const ShadowDraw& draw) const {
  glDisable(GL_POLYGON_OFFSET_FILL);
  if (!draw.whole) glDisable(GL_SCISSOR_TEST);
}

bool ShadowMap::Reaches(const Bounds& bounds, const ShadowDraw& draw) const {
  if (!box_.Touches(bounds)) return false;
  return draw.whole || ScreenRectOf(bounds, lightViewProj_, size_, size_).Touches(draw.region);
}

}  // namespace engine::gl
