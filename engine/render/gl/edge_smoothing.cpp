/*
 * Smooths jagged edges in a single pass that reads a drawn frame's colour and depth and writes
 * both to the current target. Prepare builds the program once and keeps a framebuffer with two
 * textures at the asked size; the frame is drawn into it, and UseProgram then selects the shader
 * that reads it. Prepare must have returned true before UseProgram is called, and a current OpenGL
 * context is needed throughout. A failure sets broken_, after which Prepare answers false at once,
 * so the error is logged once rather than on every call.
 */
#include "engine/render/gl/edge_smoothing.h"

#include <string>

#include "engine/log/log.h"
#include "engine/render/gl/gl_shaders.h"

namespace engine::gl {
namespace {

// Where the corners of a pixel differ little in brightness the pixel is
// copied; across an edge it is blended along the edge's direction (found
// from the brightness of its four diagonal neighbours), and the wider blend
// is kept unless it brings in a brightness the neighbourhood does not have.
const char* kSmoothFragment = R"(
in vec2 vUv;
uniform sampler2D uFrame;
uniform sampler2D uFrameDepth;
uniform vec2 uTexel;
out vec4 fragColor;

float Brightness(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(uFrame, 0) - 1;
  vec4 centre = texelFetch(uFrame, p, 0);
  gl_FragDepth = texelFetch(uFrameDepth, p, 0).r;
  float m = Brightness(centre.rgb);
  float nw = Brightness(texelFetch(uFrame, clamp(p + ivec2(-1, 1), ivec2(0), last), 0).rgb);
  float ne = Brightness(texelFetch(uFrame, clamp(p + ivec2(1, 1), ivec2(0), last), 0).rgb);
  float sw = Brightness(texelFetch(uFrame, clamp(p + ivec2(-1, -1), ivec2(0), last), 0).rgb);
  float se = Brightness(texelFetch(uFrame, clamp(p + ivec2(1, -1), ivec2(0), last), 0).rgb);
  float lo = min(m, min(min(nw, ne), min(sw, se)));
  float hi = max(m, max(max(nw, ne), max(sw, se)));
  if (hi - lo < max(0.05, hi * 0.125)) {
    fragColor = centre;
    return;
  }
  // Across the brightness gradient is along the edge.
  vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 inner = 0.5 * (texture(uFrame, vUv - dir / 6.0).rgb + texture(uFrame, vUv + dir / 6.0).rgb);
  vec3 outer = inner * 0.5 + 0.25 * (texture(uFrame, vUv - dir * 0.5).rgb + texture(uFrame, vUv + dir * 0.5).rgb);
  float b = Brightness(outer);
  fragColor = vec4(b < lo || b > hi ? inner : outer, centre.a);
}
)";

}  // namespace

// Draws without vertex buffers: vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3), one
// triangle that covers the whole target and has no diagonal seam. vUv runs from 0 to 2 over it, so
// it is exactly 0 to 1 across the visible part.
const char* const kWholeTargetVertex = R"(
out vec2 vUv;
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1));
  vUv = corner * 0.5;
  gl_Position = vec4(corner - 1.0, 0.0, 1.0);
}
)";

// The context that made these names must still be current here. A zero name was never created and
// is skipped.
EdgeSmoothing::~EdgeSmoothing() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colour_) glDeleteTextures(1, &colour_);
  if (depth_) glDeleteTextures(1, &depth_);
  if (program_) glDeleteProgram(program_);
}

bool EdgeSmoothing::Prepare(int width, int height) {
  if (broken_) return false;
  // At an unchanged size nothing is touched, not even the framebuffer binding, whereas a rebuild
  // below leaves fbo_ bound. Callers should therefore bind their target themselves after either
  // path.
  if (fbo_ && width_ == width && height_ == height) return true;
  if (!program_) {
    std::string error;
    program_ = BuildCustomProgram(kWholeTargetVertex, kSmoothFragment, error);
    if (!program_) {
      LogError("edge smoothing program failed: " + error);
      broken_ = true;
      return false;
    }
    glUseProgram(program_);
    // Sampler units are stored in the program, so setting them once is enough, but the program has
    // to be in use while they are set. The colour is read from unit 0 and the depth from
    // kDepthUnit.
    glUniform1i(glGetUniformLocation(program_, "uFrame"), 0);
    glUniform1i(glGetUniformLocation(program_, "uFrameDepth"), kDepthUnit);
    texel_ = glGetUniformLocation(program_, "uTexel");
    glUseProgram(0);
  }
  // The colour is read with linear filtering (the blend reads between
  // pixels), the depth unfiltered (all OpenGL ES 3.0 allows).
  const auto texture = [](GLuint& name, GLint format, GLenum layout, GLenum type, GLint filter, int w, int h) {
    // A resize keeps the name and replaces only the storage. With no data passed, the contents are
    // undefined until a frame is drawn.
    if (!name) glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, layout, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // The blend reads up to 4 pixels away, so near the border it may fall outside the frame;
    // clamping repeats the edge pixel instead of wrapping to the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  };
  texture(colour_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR, width, height);
  texture(depth_, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST, width, height);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (!fbo_) glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  const GLenum attachment = GL_COLOR_ATTACHMENT0;
  glDrawBuffers(1, &attachment);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    LogError("edge smoothing target is incomplete; smoothing is off");
    broken_ = true;
    return false;
  }
  // Recorded only once the framebuffer is complete, so the early return above never accepts a size
  // that failed.
  width_ = width;
  height_ = height;
  return true;
}

GLuint EdgeSmoothing::UseProgram() const {
  glUseProgram(program_);
  // Set on each use because a resize changes it. The shader works out its blend direction in
  // pixels and multiplies by this to get texture coordinates: 8 pixels on a frame 800 wide become
  // 0.01. Binding the textures and drawing the three vertices is left to the caller.
  glUniform2f(texel_, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
  return program_;
}

}  // namespace engine::gl
