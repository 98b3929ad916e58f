#pragma once
// EdgeSmoothing: smoothing in place of multisampling, which a software
// rasteriser pays for at every pixel of every draw. The scene is drawn into
// a colour and depth texture of its own, then copied onto the target
// through a program that blends across the edges it finds; the depth comes
// along for the passes drawn after it. GlRenderer owns one (see
// GlRenderer::SetEdgeSmoothing).
#include "engine/render/gl/gl_api.h"

namespace engine::gl {

// The vertex program of one triangle over the whole target, with the
// texture coordinate of each pixel in `vUv`; it draws from an empty vertex
// array (the edge smoothing and the scale-up both use it).
extern const char* const kWholeTargetVertex;

// How far a pixel's change spreads through the smoothing: the widest blend
// reads half of an 8-texel step away, with a bilinear neighbour beyond it,
// and a pixel for rounding.
constexpr int kSmoothReach = 6;

class EdgeSmoothing {
 public:
  EdgeSmoothing() = default;
  ~EdgeSmoothing();
  EdgeSmoothing(const EdgeSmoothing&) = delete;
  EdgeSmoothing& operator=(const EdgeSmoothing&) = delete;

  // The frame's textures at width x height with the smoothing program;
  // false, and the smoothing stays off for good, when the driver cannot
  // give them.
  bool Prepare(int width, int height);

  // What the scene is drawn into.
  GLuint framebuffer() const { return fbo_; }
  GLuint colour() const { return colour_; }
  GLuint depth() const { return depth_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Binds the program with its texel size; the caller draws the triangle
  // with the frame's colour on unit 0 and its depth on the depth unit.
  GLuint UseProgram() const;

 private:
  bool broken_ = false;
  GLuint fbo_ = 0, colour_ = 0, depth_ = 0, program_ = 0;
  GLint texel_ = -1;
  int width_ = 0, height_ = 0;
};

}  // namespace engine::gl
