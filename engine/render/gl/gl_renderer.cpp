#include "engine/render/gl/gl_renderer.h"

#include "engine/render/gl/gl_api.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/app/screen.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_mesh_cache.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/gl/gl_textures.h"
#include "engine/render/gl/sprite_pass.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// One sub-mesh to draw.
struct DrawItem {
  MeshPtr mesh;
  int subMesh = 0;
  const Material* material = nullptr;
  Mat4 model{1.0f};
  float distance = 0;  // from the camera, for sorting glass
  Bounds bounds;       // world bounds of the renderer
  const void* owner = nullptr;  // the renderer; its sub-meshes draw as one glass body
  bool castsShadows = true;
  bool receivesShadows = true;
  bool visible = true;          // its bounds touch the camera's view
  int serial = 0;               // in scene order
  PixelRect rect;               // with partial redraw: the pixels it covers,
  PixelRect shadow;             // and those its shadow may fall on
};

// The six planes of a view-projection's frustum (inside: dot(n, p) + d >= 0).
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& m) {
    auto row = [&m](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    for (int axis = 0; axis < 3; ++axis) {
      planes[axis * 2] = row(3) + row(axis);
      planes[axis * 2 + 1] = row(3) - row(axis);
    }
  }
  bool Touches(const Bounds& b) const {
    for (const Vec4& p : planes) {
      Vec3 n(p);
      if (glm::dot(n, b.center) + p.w + glm::dot(glm::abs(n), b.extents) < 0) return false;
    }
    return true;
  }
};

// Which faces a draw shows: glass draws its inner faces, then its outer ones.
enum class Faces { Both, Inner, Outer };

bool Blended(const Material& m) {
  return m.shading == Shading::Transparent || (m.shading == Shading::Unlit && m.color.a < 1.0f);
}

gl::ProgramKind KindOf(const Material& m) {
  switch (m.shading) {
    case Shading::Lit: return gl::ProgramKind::Lit;
    case Shading::Unlit: return gl::ProgramKind::Unlit;
    case Shading::Transparent: return gl::ProgramKind::Glass;
  }
  return gl::ProgramKind::Lit;
}

using Mat3 = glm::mat3;

Vec3 Rgb(const Color& c, float intensity = 1.0f) { return Vec3(c) * intensity; }

// How a depth-only target's texture is read afterwards.
enum class DepthRead { Values, Compared };

// Makes `texture` a depth texture of width x height and `fbo` a framebuffer
// drawing into it and nothing else, each created on first use. False when
// the driver will not draw into it.
bool BuildDepthOnlyTarget(GLuint& texture, GLuint& fbo, int width, int height, DepthRead read) {
  if (!texture) glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  if (read == DepthRead::Compared) {
    // Compared in hardware, so linear filtering softens the edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  } else {
    // Depth values are read unfiltered (all OpenGL ES 3.0 allows).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (!fbo) glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Edge smoothing: one triangle over the whole target reads the frame's
// texture. Where the corners of a pixel differ little in brightness the
// pixel is copied; across an edge it is blended along the edge's direction
// (found from the brightness of its four diagonal neighbours), and the
// wider blend is kept unless it brings in a brightness the neighbourhood
// does not have. The frame's depth comes along for the passes after it.
const char* kSmoothVertex = R"(
out vec2 vUv;
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1));
  vUv = corner * 0.5;
  gl_Position = vec4(corner - 1.0, 0.0, 1.0);
}
)";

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

// The scene drawn at a lower resolution, scaled up onto the target: its
// colour read with linear filtering, its depth along for the passes after it.
const char* kScaleUpFragment = R"(
in vec2 vUv;
uniform sampler2D uFrame;
uniform sampler2D uFrameDepth;
out vec4 fragColor;

void main() {
  fragColor = texture(uFrame, vUv);
  gl_FragDepth = texture(uFrameDepth, vUv).r;
}
)";

// How far a pixel's change spreads through edge smoothing: the widest blend
// reads half of an 8-texel step away, with a bilinear neighbour beyond it,
// and a pixel for rounding.
constexpr int kSmoothReach = 6;

// With partial redraw the shadow light's box is kept while every caster in
// view stays inside; a refit makes it this much larger than the casters'
// sphere, so a hoop lifted above its post does not leave it.
constexpr float kLightMargin = 1.35f;

// The soft shadow's reach from a caster's edge in shadow-map texels: the
// 4 x 4 grid of reads two texels apart, with linear filtering, and one to
// spare.
constexpr float kShadowBlurTexels = 6.0f;

void AddColor(PrintKey& key, const Color& c) { key.Add(c.r).Add(c.g).Add(c.b).Add(c.a); }

void AddMaterial(PrintKey& key, const Material& m) {
  AddColor(key, m.color);
  key.Add(static_cast<int>(m.shading)).Add(m.useVertexColor).Add(m.smoothness).Add(std::string_view(m.texture));
  key.Add(m.vertexLighting);
}

// A colour texture and a depth texture of width x height, and a
// framebuffer drawing into both, each made on first use.
bool BuildColourTarget(GLuint& colour, GLuint& depth, GLuint& fbo, int width, int height) {
  if (!colour) glGenTextures(1, &colour);
  glBindTexture(GL_TEXTURE_2D, colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (!BuildDepthOnlyTarget(depth, fbo, width, height, DepthRead::Values)) return false;
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  const GLenum attachment = GL_COLOR_ATTACHMENT0;
  glDrawBuffers(1, &attachment);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

struct GlRenderer::Impl {
  gl::Program programs[5];  // by gl::ProgramKind
  gl::MeshCache meshes;
  gl::TextureCache textures;
  LightingDef lighting;
  std::vector<std::pair<PassStage, RenderPass*>> passes;
  SpritePass sprites;

  std::vector<MeshRenderer*> renderers;
  std::vector<DrawItem> opaque, blended;

  GLuint depthFbo = 0, depthTexture = 0;
  int depthWidth = 0, depthHeight = 0;
  bool depthBroken = false;
  bool depthThisFrame = false;

  bool vertexLighting = false;

  bool smoothing = false;
  bool smoothBroken = false;
  GLuint smoothFbo = 0, smoothColor = 0, smoothDepth = 0, smoothVao = 0;
  int smoothWidth = 0, smoothHeight = 0;
  GLuint smoothProgram = 0;
  GLint smoothTexel = -1;

  // Quality steps; below a scale of 1 the scene is drawn into the scaled target.
  float renderScale = 1.0f;
  bool softShadows = true;
  bool antiAliasing = true;
  bool multisampleOff = false;  // GL_MULTISAMPLE is switched off
  bool scaledBroken = false;
  GLuint scaledFbo = 0, scaledColor = 0, scaledDepth = 0, scaleProgram = 0;
  int scaledWidth = 0, scaledHeight = 0;

  GLuint shadowFbo = 0, shadowTexture = 0;
  int shadowSize = 0;
  bool shadowBroken = false;
  bool shadowThisFrame = false;
  Mat4 shadowMatrix{1.0f};
  Mat4 lightViewProj{1.0f};
  float shadowOffset = 0, shadowTexel = 0;

  // Partial redraw: the kept frame, the prints of this frame and the last,
  // the shadow light's kept box and what its map was last drawn from.
  bool partial = false;
  bool partialBroken = false;
  bool forceWhole = true;
  GLuint keptFbo = 0, keptColor = 0, keptDepth = 0;
  int keptWidth = 0, keptHeight = 0;
  FramePrint print, lastPrint;
  bool targetKeepsPixels = false;
  GLuint lastTarget = 0;  // what the kept frame was last copied onto
  bool targetCurrent = false;  // and that it holds the whole kept frame
  bool keptCurrent = false;    // the kept target holds the last frame
  bool lightKept = false;
  Vec3 lightCenter{0.0f};
  float lightRadius = 0;
  bool shadowValid = false;
  struct ShadowCaster {
    int serial = 0;
    uint64_t key = 0;
    PixelRect texels;  // of the shadow map
  };
  std::vector<ShadowCaster> casters;  // what the map was last drawn from
  bool culling = false;  // draw only what touches `view.clip`
  uint64_t frameNumber = 0;

  FrameView view;
  bool inFrame = false;
  const gl::Program* bound = nullptr;
  bool boundShadows = true;  // whether the bound program's draws take shadows
  RenderStats stats;

  Impl() {
    const gl::ProgramKind kinds[] = {gl::ProgramKind::Lit, gl::ProgramKind::Unlit, gl::ProgramKind::Glass,
                                     gl::ProgramKind::Depth, gl::ProgramKind::LitPerVertex};
    for (gl::ProgramKind k : kinds) {
      std::string error;
      if (!gl::BuildProgram(k, programs[static_cast<int>(k)], error)) LogError("shader program failed: " + error);
    }
  }

  ~Impl() {
    for (gl::Program& p : programs) gl::DestroyProgram(p);
    if (depthFbo) glDeleteFramebuffers(1, &depthFbo);
    if (depthTexture) glDeleteTextures(1, &depthTexture);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    if (smoothFbo) glDeleteFramebuffers(1, &smoothFbo);
    if (smoothColor) glDeleteTextures(1, &smoothColor);
    if (smoothDepth) glDeleteTextures(1, &smoothDepth);
    if (smoothVao) glDeleteVertexArrays(1, &smoothVao);
    if (smoothProgram) glDeleteProgram(smoothProgram);
    if (keptFbo) glDeleteFramebuffers(1, &keptFbo);
    if (keptColor) glDeleteTextures(1, &keptColor);
    if (keptDepth) glDeleteTextures(1, &keptDepth);
    if (scaledFbo) glDeleteFramebuffers(1, &scaledFbo);
    if (scaledColor) glDeleteTextures(1, &scaledColor);
    if (scaledDepth) glDeleteTextures(1, &scaledDepth);
    if (scaleProgram) glDeleteProgram(scaleProgram);
  }

  // A Lit surface in full key light without a picture is lit per vertex
  // when its material allows it and the renderer is asked to.
  const gl::Program& ProgramFor(const DrawItem& item) const {
    const Material& m = *item.material;
    const gl::Program& perVertex = programs[static_cast<int>(gl::ProgramKind::LitPerVertex)];
    if (vertexLighting && m.vertexLighting && m.shading == Shading::Lit && m.texture.empty() &&
        !item.receivesShadows && perVertex.id)
      return perVertex;
    return programs[static_cast<int>(KindOf(m))];
  }

  bool Shows(const DrawItem& item) const { return item.visible && (!culling || item.rect.Touches(view.clip)); }

  void Collect(Scene& scene);
  void Use(const gl::Program& p);
  void Draw(const DrawItem& item, const DrawOptions& options, Faces faces = Faces::Both);
  void DrawBlended();
  void DrawDepth(const DrawItem& item);
  bool PrepareDepthTarget(int width, int height);
  bool PrepareShadowTarget(int size);
  bool PrepareSmoothTarget(int width, int height);
  void CopyOnto(GLuint target, int width, int height, GLuint program, GLuint colour, GLuint depth);
  void SmoothOnto(GLuint target);
  void CopyDepthFrom(GLuint source, int width, int height);
  void RenderShadowMap();
  bool FitLight(Vec3& center, float& radius) const;
  void PlaceLight(const Vec3& center, float radius, int size);
  void DrawShadowMap(const PixelRect* region);
  void RenderKeptShadowMap();
  bool PrepareKeptTarget(int width, int height);
  bool PrepareScaledTarget(int width, int height);
  void ScaleOnto(GLuint target, int width, int height);
  void RenderScaled(GlRenderer& self, GLuint target, int width, int height, bool wantDepth, const Color& background);
  void BuildPrint(GlRenderer& self, bool smooth, bool wantDepth, const Color& background);
  void RenderKept(GlRenderer& self, GLuint target, bool smooth, bool wantDepth, const Color& background);
  void RunPasses(GlRenderer& self, PassStage stage);
};

void GlRenderer::Impl::Collect(Scene& scene) {
  opaque.clear();
  blended.clear();
  const Frustum frustum(view.viewProjection);
  for (SceneObject* root : scene.roots()) {
    renderers.clear();
    root->GetComponentsInChildren(renderers);
    for (MeshRenderer* r : renderers) {
      if (!r->enabled || r->sharedMaterials.empty()) continue;
      const SceneObject* o = r->sceneObject();
      const MeshFilter* filter = o->GetComponent<MeshFilter>();
      if (!filter || !filter->sharedMesh || filter->sharedMesh->vertices.empty()) continue;
      DrawItem item;
      item.serial = static_cast<int>(opaque.size() + blended.size());
      item.owner = r;
      item.castsShadows = r->castShadows;
      item.receivesShadows = r->receiveShadows;
      item.mesh = filter->sharedMesh;
      item.model = o->LocalToWorld();
      // A zero scale hides the object (and has no normal matrix).
      if (std::abs(glm::determinant(Mat3(item.model))) < 1e-12f) continue;
      item.bounds = r->WorldBounds();
      item.visible = frustum.Touches(item.bounds);
      Vec3 centre = item.bounds.center;
      item.distance = view.orthographic ? glm::dot(centre - view.cameraPosition, view.cameraForward)
                                        : glm::distance(centre, view.cameraPosition);
      const int last = static_cast<int>(r->sharedMaterials.size()) - 1;
      for (int s = 0; s < item.mesh->subMeshCount(); ++s) {
        const Material* m = r->sharedMaterials[std::min(s, last)].get();
        if (!m) continue;
        item.subMesh = s;
        item.material = m;
        // Lit surfaces out of view are kept: they may cast shadows into it.
        if (Blended(*m)) {
          if (item.visible) blended.push_back(item);
        } else if (item.visible || m->shading == Shading::Lit) {
          opaque.push_back(item);
        }
      }
    }
  }
  // Opaque surfaces grouped by program, each group nearest first by the far
  // side of its bounds: what is drawn first hides the pixels of what lies
  // behind it before they are shaded (the floor, wide and far, comes last).
  // Glass back to front.
  auto farSide = [](const DrawItem& item) { return item.distance + glm::length(item.bounds.extents); };
  std::stable_sort(opaque.begin(), opaque.end(), [&](const DrawItem& a, const DrawItem& b) {
    const int ka = static_cast<int>(KindOf(*a.material)), kb = static_cast<int>(KindOf(*b.material));
    if (ka != kb) return ka < kb;
    return farSide(a) < farSide(b);
  });
  std::stable_sort(blended.begin(), blended.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

void GlRenderer::Impl::Use(const gl::Program& p) {
  if (bound == &p) return;
  bound = &p;
  glUseProgram(p.id);
  // The frame's uniforms, set whenever a program comes into use.
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniform3fv(p.cameraPos, 1, glm::value_ptr(view.cameraPosition));
  Vec3 key = glm::normalize(lighting.keyDirection), fill = glm::normalize(lighting.fillDirection);
  Vec3 keyColor = Rgb(lighting.keyColor, lighting.keyIntensity);
  Vec3 fillColor = Rgb(lighting.fillColor, lighting.fillIntensity);
  Vec3 sky = Rgb(lighting.skyAmbient, lighting.ambientIntensity);
  Vec3 ground = Rgb(lighting.groundAmbient, lighting.ambientIntensity);
  glUniform3fv(p.keyDir, 1, glm::value_ptr(key));
  glUniform3fv(p.keyColor, 1, glm::value_ptr(keyColor));
  glUniform3fv(p.fillDir, 1, glm::value_ptr(fill));
  glUniform3fv(p.fillColor, 1, glm::value_ptr(fillColor));
  glUniform3fv(p.sky, 1, glm::value_ptr(sky));
  glUniform3fv(p.ground, 1, glm::value_ptr(ground));
  glUniform1f(p.hasDepth, depthThisFrame ? 1.0f : 0.0f);
  glUniform2f(p.screenSize, static_cast<float>(view.width), static_cast<float>(view.height));
  glUniform2f(p.clip, view.nearClip, view.farClip);
  glUniform1f(p.ortho, view.orthographic ? 1.0f : 0.0f);
  glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
  boundShadows = true;
  glUniform1f(p.shadowStrength, shadowThisFrame ? glm::clamp(lighting.shadowStrength, 0.0f, 1.0f) : 0.0f);
  glUniform1f(p.shadowOffset, shadowOffset);
  glUniform2f(p.shadowTexel, shadowTexel, shadowTexel);
  glUniform1f(p.softShadows, softShadows ? 1.0f : 0.0f);
}

void GlRenderer::Impl::Draw(const DrawItem& item, const DrawOptions& options, Faces faces) {
  const Material& m = *item.material;
  const gl::GpuMesh& gpu = meshes.Get(item.mesh);
  if (item.subMesh < 0 || item.subMesh >= static_cast<int>(gpu.subMeshes.size())) return;
  const gl::GpuMesh::Range range = gpu.subMeshes[item.subMesh];
  if (range.count == 0) return;
  const gl::Program& p = ProgramFor(item);
  if (!p.id) return;
  if (&p == &programs[static_cast<int>(gl::ProgramKind::LitPerVertex)]) ++stats.vertexLitDraws;
  Use(p);
  if (item.receivesShadows != boundShadows) {
    boundShadows = item.receivesShadows;
    glUniform1f(p.shadowStrength,
                shadowThisFrame && boundShadows ? glm::clamp(lighting.shadowStrength, 0.0f, 1.0f) : 0.0f);
  }

  Mat3 normalMatrix = glm::inverseTranspose(Mat3(item.model));
  glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(item.model));
  glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  glUniform4fv(p.color, 1, glm::value_ptr(m.color));
  const Vec3 linear = glm::pow(glm::max(Vec3(m.color), Vec3(0.0f)), Vec3(2.2f));
  glUniform3fv(p.linearColor, 1, glm::value_ptr(linear));
  glUniform1f(p.useVertexColor, m.useVertexColor ? 1.0f : 0.0f);
  glUniform1f(p.smoothness, glm::clamp(m.smoothness, 0.0f, 1.0f));
  // A surface without a picture reads none (a texture read is dear on a
  // software rasteriser).
  const GLuint texture = options.texture ? options.texture : textures.Get(m.texture);
  glUniform1f(p.useTexture, texture != textures.white() ? 1.0f : 0.0f);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  if (options.depthTest)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
  if (options.twoSided)
    glDisable(GL_CULL_FACE);
  else
    glEnable(GL_CULL_FACE);

  // A mirrored object turns its winding around.
  glFrontFace(glm::determinant(Mat3(item.model)) < 0 ? GL_CCW : GL_CW);
  glBindVertexArray(gpu.vao);
  const void* offset = reinterpret_cast<const void*>(static_cast<size_t>(range.first) * sizeof(uint32_t));
  if (m.shading == Shading::Transparent) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the glass shader writes premultiplied colour
    glDepthMask(GL_FALSE);
    // Inner walls first, then the outer ones over them.
    if (faces != Faces::Outer) {
      glCullFace(GL_FRONT);
      glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, offset);
      ++stats.drawCalls;
    }
    if (faces != Faces::Inner) {
      glCullFace(GL_BACK);
      glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, offset);
      ++stats.drawCalls;
    }
  } else {
    if (Blended(m) || options.alphaBlend) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(options.depthWrite ? GL_TRUE : GL_FALSE);
    }
    glCullFace(GL_BACK);
    glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, offset);
    ++stats.drawCalls;
  }
  if (faces != Faces::Inner) ++stats.itemsDrawn;
  if (!options.depthTest) glEnable(GL_DEPTH_TEST);
  if (options.twoSided) glEnable(GL_CULL_FACE);
}

// Back to front; the sub-meshes of one glass renderer (they sort together)
// show all their inner faces before any of their outer ones.
void GlRenderer::Impl::DrawBlended() {
  for (size_t i = 0; i < blended.size();) {
    size_t end = i + 1;
    while (end < blended.size() && blended[end].owner == blended[i].owner && blended[i].owner) ++end;
    if (!Shows(blended[i])) {
      // its sub-meshes share its rectangle
    } else if (end - i == 1) {
      Draw(blended[i], {});
    } else {
      for (size_t k = i; k < end; ++k)
        if (blended[k].material->shading == Shading::Transparent) Draw(blended[k], {}, Faces::Inner);
      for (size_t k = i; k < end; ++k)
        Draw(blended[k], {}, blended[k].material->shading == Shading::Transparent ? Faces::Outer : Faces::Both);
    }
    i = end;
  }
}

void GlRenderer::Impl::DrawDepth(const DrawItem& item) {
  const gl::GpuMesh& gpu = meshes.Get(item.mesh);
  if (item.subMesh >= static_cast<int>(gpu.subMeshes.size())) return;
  const gl::GpuMesh::Range range = gpu.subMeshes[item.subMesh];
  if (range.count == 0) return;
  const gl::Program& p = programs[static_cast<int>(gl::ProgramKind::Depth)];
  Use(p);
  glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(item.model));
  glFrontFace(glm::determinant(Mat3(item.model)) < 0 ? GL_CCW : GL_CW);
  glBindVertexArray(gpu.vao);
  glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(static_cast<size_t>(range.first) * sizeof(uint32_t)));
  ++stats.drawCalls;
}

bool GlRenderer::Impl::PrepareDepthTarget(int width, int height) {
  if (depthBroken) return false;
  if (depthFbo && depthWidth == width && depthHeight == height) return true;
  if (!BuildDepthOnlyTarget(depthTexture, depthFbo, width, height, DepthRead::Values)) {
    LogError("depth texture target is incomplete; the depth texture is off");
    depthBroken = true;
    return false;
  }
  depthWidth = width;
  depthHeight = height;
  return true;
}

bool GlRenderer::Impl::PrepareShadowTarget(int size) {
  if (shadowBroken) return false;
  if (shadowFbo && shadowSize == size) return true;
  if (!BuildDepthOnlyTarget(shadowTexture, shadowFbo, size, size, DepthRead::Compared)) {
    LogError("shadow map target is incomplete; shadows are off");
    shadowBroken = true;
    return false;
  }
  shadowSize = size;
  return true;
}

// A colour texture and a depth texture of the target's size, with the
// program that copies them onto the target; false (and smoothing stays
// off) when the driver cannot give them.
bool GlRenderer::Impl::PrepareSmoothTarget(int width, int height) {
  if (smoothBroken) return false;
  if (smoothFbo && smoothWidth == width && smoothHeight == height) return true;
  if (!smoothProgram) {
    std::string error;
    smoothProgram = gl::BuildCustomProgram(kSmoothVertex, kSmoothFragment, error);
    if (!smoothProgram) {
      LogError("edge smoothing program failed: " + error);
      smoothBroken = true;
      return false;
    }
    glUseProgram(smoothProgram);
    glUniform1i(glGetUniformLocation(smoothProgram, "uFrame"), 0);
    glUniform1i(glGetUniformLocation(smoothProgram, "uFrameDepth"), 1);
    smoothTexel = glGetUniformLocation(smoothProgram, "uTexel");
    glUseProgram(0);
    glGenVertexArrays(1, &smoothVao);
  }
  if (!smoothColor) glGenTextures(1, &smoothColor);
  glBindTexture(GL_TEXTURE_2D, smoothColor);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (!BuildDepthOnlyTarget(smoothDepth, smoothFbo, width, height, DepthRead::Values)) {
    LogError("edge smoothing target is incomplete; smoothing is off");
    smoothBroken = true;
    return false;
  }
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, smoothColor, 0);
  const GLenum colour = GL_COLOR_ATTACHMENT0;
  glDrawBuffers(1, &colour);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    LogError("edge smoothing target is incomplete; smoothing is off");
    smoothBroken = true;
    return false;
  }
  smoothWidth = width;
  smoothHeight = height;
  return true;
}

// The opaque surfaces' depth, drawn into `source`, becomes the camera's
// depth texture (within the scissor, when one is on) for the glass to read;
// drawing goes on into `source`.
void GlRenderer::Impl::CopyDepthFrom(GLuint source, int width, int height) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, depthFbo);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, source);
  glActiveTexture(GL_TEXTURE0 + gl::kDepthUnit);
  glBindTexture(GL_TEXTURE_2D, depthTexture);
  glActiveTexture(GL_TEXTURE0);
  depthThisFrame = true;
  view.depthTexture = depthTexture;
}

// One triangle over `target` through `program`, which reads `colour` and
// `depth` (the depth unit) and writes colour and depth; the frame's depth
// texture is bound again afterwards.
void GlRenderer::Impl::CopyOnto(GLuint target, int width, int height, GLuint program, GLuint colour, GLuint depth) {
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, width, height);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthFunc(GL_ALWAYS);
  glDepthMask(GL_TRUE);
  glUseProgram(program);
  glActiveTexture(GL_TEXTURE0 + gl::kDepthUnit);
  glBindTexture(GL_TEXTURE_2D, depth);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colour);
  glBindVertexArray(smoothVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0 + gl::kDepthUnit);
  glBindTexture(GL_TEXTURE_2D, depthThisFrame ? depthTexture : textures.white());
  glActiveTexture(GL_TEXTURE0);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  bound = nullptr;
}

void GlRenderer::Impl::SmoothOnto(GLuint target) {
  glUseProgram(smoothProgram);
  glUniform2f(smoothTexel, 1.0f / static_cast<float>(smoothWidth), 1.0f / static_cast<float>(smoothHeight));
  CopyOnto(target, smoothWidth, smoothHeight, smoothProgram, smoothColor, smoothDepth);
}

// Every lit surface casts shadows unless its renderer says not.
static bool Casts(const DrawItem& item) {
  return item.material->shading == Shading::Lit && item.castsShadows;
}

// The key light's box: a sphere around the casting surfaces in view. False
// when nothing in view casts.
bool GlRenderer::Impl::FitLight(Vec3& center, float& radius) const {
  Bounds all;
  bool any = false;
  for (const DrawItem& item : opaque) {
    if (!Casts(item) || !item.visible) continue;
    if (any) {
      all.Encapsulate(item.bounds);
    } else {
      all = item.bounds;
      any = true;
    }
  }
  if (!any) return false;
  center = all.center;
  radius = std::max(glm::length(all.extents), 0.01f);
  return true;
}

// The key light looks at the box from outside it.
void GlRenderer::Impl::PlaceLight(const Vec3& center, float radius, int size) {
  const Vec3 toLight = glm::normalize(lighting.keyDirection);
  const Vec3 up = std::abs(toLight.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const Mat4 lightView = glm::lookAtLH(center + toLight * (radius * 2.0f), center, up);
  const Mat4 lightProj = glm::orthoLH_NO(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f);
  lightViewProj = lightProj * lightView;
  // Clip space to texture space.
  const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  shadowMatrix = bias * lightViewProj;
  shadowTexel = 1.0f / static_cast<float>(size);
  shadowOffset = 2.0f * radius / static_cast<float>(size) * 1.5f;
}

// The whole map, or with `region` only its texels there (the casters
// touching it, under a scissor).
void GlRenderer::Impl::DrawShadowMap(const PixelRect* region) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, shadowSize, shadowSize);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  if (region) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(region->x0, region->y0, region->x1 - region->x0, region->y1 - region->y0);
  }
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  const Mat4 cameraViewProj = view.viewProjection;
  view.viewProjection = lightViewProj;
  bound = nullptr;
  // A caster outside the light's box would be clipped away whole.
  const Frustum lightBox(lightViewProj);
  for (const DrawItem& item : opaque)
    if (Casts(item) && lightBox.Touches(item.bounds) &&
        (!region || ScreenRectOf(item.bounds, lightViewProj, shadowSize, shadowSize).Touches(*region)))
      DrawDepth(item);
  view.viewProjection = cameraViewProj;
  bound = nullptr;
  glDisable(GL_POLYGON_OFFSET_FILL);
  if (region) glDisable(GL_SCISSOR_TEST);
  stats.shadowMapDrawn = true;
}

// Refitted to the casters every frame.
void GlRenderer::Impl::RenderShadowMap() {
  shadowThisFrame = false;
  Vec3 center;
  float radius = 0;
  if (!FitLight(center, radius) || !lighting.shadows || lighting.shadowStrength <= 0) return;
  const int size = std::clamp(lighting.shadowMapSize, 256, 4096);
  if (!PrepareShadowTarget(size)) return;
  PlaceLight(center, radius, size);
  DrawShadowMap(nullptr);
  shadowThisFrame = true;
}

// For partial redraw: the light's box stays where it is while every caster
// in view is inside it (so shadows stay still), and the map is drawn again
// only when a caster changed.
void GlRenderer::Impl::RenderKeptShadowMap() {
  shadowThisFrame = false;
  Vec3 center;
  float radius = 0;
  const int size = std::clamp(lighting.shadowMapSize, 256, 4096);
  if (!FitLight(center, radius) || !lighting.shadows || lighting.shadowStrength <= 0 || !PrepareShadowTarget(size)) {
    lightKept = shadowValid = false;
    return;
  }
  bool inside = lightKept;
  for (const DrawItem& item : opaque) {
    if (!inside) break;
    if (Casts(item) && item.visible &&
        glm::distance(item.bounds.center, lightCenter) + glm::length(item.bounds.extents) > lightRadius)
      inside = false;
  }
  if (!inside) {
    lightCenter = center;
    lightRadius = radius * kLightMargin;
    lightKept = true;
    shadowValid = false;
  }
  PlaceLight(lightCenter, lightRadius, size);
  // The casters in scene order, each with the texels it covers; paired with
  // the last frame's, the texels of those that changed are drawn again.
  std::vector<ShadowCaster> now;
  const Frustum lightBox(lightViewProj);
  for (const DrawItem& item : opaque) {
    if (!Casts(item) || !lightBox.Touches(item.bounds)) continue;
    PrintKey key;
    key.Add(item.mesh.get()).Add(item.mesh->version()).Add(item.subMesh).AddMatrix(item.model);
    now.push_back({item.serial, key.value(), ScreenRectOf(item.bounds, lightViewProj, size, size)});
  }
  std::sort(now.begin(), now.end(), [](const ShadowCaster& a, const ShadowCaster& b) {
    return a.serial != b.serial ? a.serial < b.serial : a.key < b.key;
  });
  bool whole = !shadowValid || now.size() != casters.size();
  PixelRect changed;
  for (size_t i = 0; i < now.size() && !whole; ++i) {
    if (now[i].serial != casters[i].serial) whole = true;
    if (now[i].key != casters[i].key) changed = changed.Union(now[i].texels).Union(casters[i].texels);
  }
  if (whole) {
    DrawShadowMap(nullptr);
  } else if (!changed.empty()) {
    const PixelRect region = changed.Grown(2, size, size);
    DrawShadowMap(&region);
  }
  casters = std::move(now);
  shadowValid = true;
  shadowThisFrame = true;
}

bool GlRenderer::Impl::PrepareKeptTarget(int width, int height) {
  if (partialBroken) return false;
  if (keptFbo && keptWidth == width && keptHeight == height) return true;
  if (!BuildColourTarget(keptColor, keptDepth, keptFbo, width, height)) {
    LogError("the kept frame's target is incomplete; partial redraw is off");
    partialBroken = true;
    return false;
  }
  keptWidth = width;
  keptHeight = height;
  forceWhole = true;
  return true;
}

// The scene's target at its scaled size, with the program that scales it
// up; false (and the scene is drawn at full size) when the driver cannot
// give them.
bool GlRenderer::Impl::PrepareScaledTarget(int width, int height) {
  if (scaledBroken) return false;
  if (scaledFbo && scaledWidth == width && scaledHeight == height) return true;
  if (!scaleProgram) {
    std::string error;
    scaleProgram = gl::BuildCustomProgram(kSmoothVertex, kScaleUpFragment, error);
    if (!scaleProgram) {
      LogError("scale-up program failed: " + error + "; the scene stays at full resolution");
      scaledBroken = true;
      return false;
    }
    glUseProgram(scaleProgram);
    glUniform1i(glGetUniformLocation(scaleProgram, "uFrame"), 0);
    glUniform1i(glGetUniformLocation(scaleProgram, "uFrameDepth"), 1);
    glUseProgram(0);
    if (!smoothVao) glGenVertexArrays(1, &smoothVao);
  }
  if (!BuildColourTarget(scaledColor, scaledDepth, scaledFbo, width, height)) {
    LogError("the scaled scene's target is incomplete; the scene stays at full resolution");
    scaledBroken = true;
    return false;
  }
  glBindTexture(GL_TEXTURE_2D, scaledColor);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
  scaledWidth = width;
  scaledHeight = height;
  return true;
}

void GlRenderer::Impl::ScaleOnto(GLuint target, int width, int height) {
  CopyOnto(target, width, height, scaleProgram, scaledColor, scaledDepth);
}

// The scene at `width` x `height` into the scaled target, scaled up onto
// `target`, then the passes at AfterTransparent at the target's size.
void GlRenderer::Impl::RenderScaled(GlRenderer& self, GLuint target, int width, int height, bool wantDepth,
                                    const Color& background) {
  const int fullWidth = view.width, fullHeight = view.height;
  RenderShadowMap();
  view.width = width;
  view.height = height;
  view.clip = PixelRect::Whole(width, height);
  depthThisFrame = false;
  view.depthTexture = 0;
  bound = nullptr;
  glBindFramebuffer(GL_FRAMEBUFFER, scaledFbo);
  glViewport(0, 0, width, height);
  glClearColor(background.r, background.g, background.b, background.a);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glActiveTexture(GL_TEXTURE0 + gl::kDepthUnit);
  glBindTexture(GL_TEXTURE_2D, textures.white());
  glActiveTexture(GL_TEXTURE0 + gl::kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadowThisFrame ? shadowTexture : 0);
  glActiveTexture(GL_TEXTURE0);
  for (const DrawItem& item : opaque)
    if (item.visible) Draw(item, {});
  if (wantDepth) CopyDepthFrom(scaledFbo, width, height);
  bound = nullptr;
  sprites.Draw(self, view);
  RunPasses(self, PassStage::AfterOpaque);
  DrawBlended();
  ScaleOnto(target, fullWidth, fullHeight);
  view.width = fullWidth;
  view.height = fullHeight;
  view.clip = PixelRect::Whole(fullWidth, fullHeight);
  RunPasses(self, PassStage::AfterTransparent);
}

// What this frame will draw: every surface in scene order (glass with its
// place in the back-to-front order, which decides how it blends), then what
// the sprites and the passes say they draw. The order opaque surfaces are
// drawn in is left out: the depth test decides what shows.
void GlRenderer::Impl::BuildPrint(GlRenderer& self, bool smooth, bool wantDepth, const Color& background) {
  print.Clear();
  const int w = view.width, h = view.height;
  PrintKey frame;
  frame.Add(w).Add(h).AddMatrix(view.view).AddMatrix(view.projection).Add(smooth).Add(wantDepth).Add(vertexLighting);
  AddColor(frame, background);
  const LightingDef& l = lighting;
  frame.Add(l.keyDirection).Add(l.keyIntensity).Add(l.fillDirection).Add(l.fillIntensity).Add(l.ambientIntensity);
  AddColor(frame, l.keyColor);
  AddColor(frame, l.fillColor);
  AddColor(frame, l.skyAmbient);
  AddColor(frame, l.groundAmbient);
  frame.Add(shadowThisFrame).Add(softShadows);
  if (shadowThisFrame) frame.Add(lightCenter).Add(lightRadius).Add(l.shadowStrength).Add(shadowSize);
  print.frameKey = frame.value();

  // A caster's shadow falls along the key light's direction onto lit
  // surfaces: its bounds (grown by the soft shadow's blur), swept away from
  // the light, shadow what they pass through: from the first lit surface's
  // bounds they reach to the last one's (slabs), the swept box covers the
  // shadow.
  std::vector<Bounds> receivers;
  for (const DrawItem& item : opaque)
    if (item.visible && item.receivesShadows && item.material->shading == Shading::Lit)
      receivers.push_back(item.bounds);
  const Vec3 away = -glm::normalize(lighting.keyDirection);
  const float blur = kShadowBlurTexels * 2.0f * lightRadius / static_cast<float>(std::max(shadowSize, 1)) + shadowOffset;
  std::vector<Vec3> points;
  auto corners = [&points](const Vec3& centre, const Vec3& extents) {
    for (int i = 0; i < 8; ++i) {
      const Vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
      points.push_back(centre + extents * sign);
    }
  };
  auto shadowOf = [&](const Bounds& b) -> PixelRect {
    points.clear();
    const Vec3 extents = b.extents + Vec3(blur);
    corners(b.center, extents);
    float first = std::numeric_limits<float>::max(), last = 0.0f;
    for (const Bounds& r : receivers) {
      float enter = 0.0f, leave = std::numeric_limits<float>::max();
      for (int axis = 0; axis < 3 && enter <= leave; ++axis) {
        // Where the swept box's extent along this axis overlaps the receiver's.
        const float gap = r.extents[axis] + extents[axis];
        const float offset = r.center[axis] - b.center[axis];
        if (std::abs(away[axis]) < 1e-6f) {
          if (std::abs(offset) > gap) leave = -1.0f;
          continue;
        }
        float t0 = (offset - gap) / away[axis], t1 = (offset + gap) / away[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
      }
      if (enter > leave) continue;
      first = std::min(first, enter);
      last = std::max(last, leave);
    }
    if (first <= last) {
      corners(b.center + away * first, extents);
      corners(b.center + away * last, extents);
    }
    return ScreenRectOf(points, view.viewProjection, w, h);
  };

  std::vector<DrawItem*> inOrder;
  for (DrawItem& item : opaque) inOrder.push_back(&item);
  for (DrawItem& item : blended) inOrder.push_back(&item);
  std::vector<int> rank(inOrder.size(), -1);
  for (size_t i = 0; i < blended.size(); ++i) rank[opaque.size() + i] = static_cast<int>(i);
  std::vector<size_t> bySerial(inOrder.size());
  for (size_t i = 0; i < bySerial.size(); ++i) bySerial[i] = i;
  // The sub-meshes of one renderer share its serial: their own index keeps
  // them in the same order every frame, so each pairs with itself.
  std::sort(bySerial.begin(), bySerial.end(), [&](size_t a, size_t b) {
    const DrawItem &x = *inOrder[a], &y = *inOrder[b];
    return x.serial != y.serial ? x.serial < y.serial : x.subMesh < y.subMesh;
  });
  for (size_t i : bySerial) {
    DrawItem& item = *inOrder[i];
    item.rect = item.visible ? ScreenRectOf(item.bounds, view.viewProjection, w, h) : PixelRect{};
    item.shadow = shadowThisFrame && Casts(item) ? shadowOf(item.bounds) : PixelRect{};
    PrintKey key;
    key.Add(item.mesh.get()).Add(item.mesh->version()).Add(item.subMesh).AddMatrix(item.model).Add(item.visible);
    key.Add(item.castsShadows).Add(item.receivesShadows).Add(rank[i]).Add(item.owner);
    AddMaterial(key, *item.material);
    print.draws.push_back({key.value(), item.rect, item.shadow});
  }
  if (!sprites.Describe(self, view, print)) print.complete = false;
  for (PassStage stage : {PassStage::AfterOpaque, PassStage::AfterTransparent})
    for (auto& [at, pass] : passes)
      if (at == stage && !pass->Describe(self, view, print)) print.complete = false;
}

// The frame drawn into the kept target, whole or in the rectangles that
// changed, then copied onto `target`.
void GlRenderer::Impl::RenderKept(GlRenderer& self, GLuint target, bool smooth, bool wantDepth,
                                  const Color& background) {
  const int w = view.width, h = view.height;
  RenderKeptShadowMap();
  BuildPrint(self, smooth, wantDepth, background);
  // A smoothed frame onto a target that keeps its pixels is smoothed
  // straight onto it: the target holds the kept frame, and nothing is
  // copied. Whichever of the two holds the frame must have held the last
  // one, or the frame is drawn whole.
  const bool direct = smooth && targetKeepsPixels;
  if (direct ? !targetCurrent || target != lastTarget : !keptCurrent) forceWhole = true;
  RedrawPlan plan;
  if (!forceWhole) plan = PlanRedraw(lastPrint, print, w, h, {0.6f, 4, smooth ? kSmoothReach : 0});
  forceWhole = false;
  std::swap(lastPrint, print);
  if (plan.whole) plan.rects = {PixelRect::Whole(w, h)};
  stats.wholeFrame = plan.whole;
  stats.redrawRects = static_cast<int>(plan.rects.size());
  stats.redrawPixels = 0;
  for (const PixelRect& r : plan.rects) stats.redrawPixels += r.area();
  culling = !plan.whole;

  const GLuint sceneFbo = smooth ? smoothFbo : keptFbo;
  glEnable(GL_SCISSOR_TEST);
  // The scene into every rectangle first: the smoothing of one reads the
  // pixels around it, which another may hold.
  for (const PixelRect& r : plan.rects) {
    view.clip = r;
    glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glViewport(0, 0, w, h);
    glClearColor(background.r, background.g, background.b, background.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    depthThisFrame = false;
    view.depthTexture = 0;
    bound = nullptr;
    glActiveTexture(GL_TEXTURE0 + gl::kDepthUnit);
    glBindTexture(GL_TEXTURE_2D, textures.white());
    glActiveTexture(GL_TEXTURE0 + gl::kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowThisFrame ? shadowTexture : 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    for (const DrawItem& item : opaque)
      if (Shows(item)) Draw(item, {});
    if (wantDepth) CopyDepthFrom(sceneFbo, w, h);  // keeps to the scissor, as every draw does
    bound = nullptr;
    sprites.Draw(self, view);
    RunPasses(self, PassStage::AfterOpaque);
    DrawBlended();
  }
  const GLuint frameFbo = direct ? target : keptFbo;
  if (smooth)
    for (const PixelRect& r : plan.rects) {
      glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
      SmoothOnto(frameFbo);
    }
  for (const PixelRect& r : plan.rects) {
    view.clip = r;
    glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
    glViewport(0, 0, w, h);
    RunPasses(self, PassStage::AfterTransparent);
  }
  glDisable(GL_SCISSOR_TEST);
  culling = false;
  view.clip = PixelRect::Whole(w, h);

  if (direct) {
    lastTarget = target;
    targetCurrent = true;
    keptCurrent = false;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    return;
  }
  // The target gets the whole kept frame (a browser's canvas is blank again
  // after every frame it shows), or when it keeps its pixels and held the
  // last frame, only what was drawn again.
  keptCurrent = true;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, keptFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  if (targetKeepsPixels && targetCurrent && target == lastTarget && !plan.whole) {
    for (const PixelRect& r : plan.rects)
      glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  } else {
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  lastTarget = target;
  targetCurrent = true;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
}

void GlRenderer::Impl::RunPasses(GlRenderer& self, PassStage stage) {
  for (auto& [at, pass] : passes) {
    if (at != stage) continue;
    bound = nullptr;  // a pass may use programs of its own
    pass->Draw(self, view);
  }
}

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

void GlRenderer::SetLighting(const LightingDef& lighting) { impl_->lighting = lighting; }
const LightingDef& GlRenderer::lighting() const { return impl_->lighting; }

void GlRenderer::AddPass(PassStage stage, RenderPass* pass) { impl_->passes.emplace_back(stage, pass); }
void GlRenderer::RemovePass(RenderPass* pass) {
  std::erase_if(impl_->passes, [pass](const auto& entry) { return entry.second == pass; });
}

void GlRenderer::SetEdgeSmoothing(bool on) { impl_->smoothing = on; }
void GlRenderer::SetTargetKeepsPixels(bool on) {
  impl_->targetKeepsPixels = on;
  impl_->targetCurrent = false;
}
void GlRenderer::SetVertexLighting(bool on) { impl_->vertexLighting = on; }
bool GlRenderer::vertexLighting() const { return impl_->vertexLighting; }
void GlRenderer::SetPartialRedraw(bool on) {
  if (on != impl_->partial) impl_->forceWhole = true;
  impl_->partial = on;
  impl_->lightKept = impl_->shadowValid = false;
}
bool GlRenderer::partialRedraw() const { return impl_->partial; }
void GlRenderer::ForceFullRedraw() {
  impl_->forceWhole = true;
  impl_->shadowValid = false;
}
bool GlRenderer::edgeSmoothing() const { return impl_->smoothing; }
void GlRenderer::SetRenderScale(float scale) {
  impl_->renderScale = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
}
float GlRenderer::renderScale() const { return impl_->renderScale; }
void GlRenderer::SetSoftShadows(bool on) { impl_->softShadows = on; }
bool GlRenderer::softShadows() const { return impl_->softShadows; }
void GlRenderer::SetAntiAliasing(bool on) { impl_->antiAliasing = on; }
bool GlRenderer::antiAliasing() const { return impl_->antiAliasing; }
void GlRenderer::SetQuality(const QualitySettings& quality) {
  SetAntiAliasing(quality.antiAliasing);
  SetSoftShadows(quality.softShadows);
  SetRenderScale(quality.renderScale);
}

unsigned GlRenderer::depthTexture() const { return impl_->depthThisFrame ? impl_->depthTexture : 0; }
size_t GlRenderer::cachedMeshCount() const { return impl_->meshes.size(); }
const RenderStats& GlRenderer::stats() const {
  impl_->stats.meshUploads = impl_->meshes.uploads();
  impl_->stats.textureLoads = impl_->textures.loads();
  return impl_->stats;
}

unsigned GlRenderer::Texture(const std::string& path) { return impl_->textures.Get(path); }
bool GlRenderer::TextureSize(const std::string& path, int& width, int& height) const {
  return impl_->textures.Size(path, width, height);
}
unsigned GlRenderer::UploadTexture(int width, int height, const uint8_t* rgba) {
  return gl::TextureCache::Upload(width, height, rgba, false);
}
void GlRenderer::DeleteTexture(unsigned texture) {
  GLuint t = texture;
  if (t && t != impl_->textures.white()) glDeleteTextures(1, &t);
}

void GlRenderer::DrawMesh(const MeshPtr& mesh, int subMesh, const Material& material, const Mat4& model,
                          const DrawOptions& options) {
  if (!impl_->inFrame || !mesh || mesh->vertices.empty()) return;
  if (std::abs(glm::determinant(Mat3(model))) < 1e-12f) return;  // scaled away
  DrawItem item;
  item.mesh = mesh;
  item.subMesh = subMesh;
  item.material = &material;
  item.model = model;
  impl_->Draw(item, options);
}

void GlRenderer::Render(Scene& scene) {
  Impl& d = *impl_;
  d.stats.drawCalls = d.stats.itemsDrawn = d.stats.vertexLitDraws = 0;
  d.stats.wholeFrame = true;
  d.stats.redrawRects = 1;
  d.stats.shadowMapDrawn = false;
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  const int width = std::max(Screen::width(), 1), height = std::max(Screen::height(), 1);

  const Camera* camera = Camera::main();
  d.view = FrameView{};
  d.view.width = width;
  d.view.height = height;
  d.view.clip = PixelRect::Whole(width, height);
  d.view.frame = ++d.frameNumber;
  if (camera) {
    const SceneObject* eye = camera->sceneObject();
    d.view.camera = camera;
    d.view.view = camera->ViewMatrix();
    d.view.projection = camera->ProjectionMatrix();
    d.view.viewProjection = d.view.projection * d.view.view;
    d.view.cameraPosition = eye->position();
    d.view.cameraForward = eye->forward();
    d.view.nearClip = camera->nearClipPlane;
    d.view.farClip = camera->farClipPlane;
    d.view.orthographic = camera->orthographic;
  }
  d.inFrame = true;
  d.bound = nullptr;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  // Multisampling follows the anti-aliasing step (OpenGL ES has no switch).
#ifndef __EMSCRIPTEN__
  if (gl::DesktopGl() && d.multisampleOff == d.antiAliasing) {
    d.multisampleOff = !d.antiAliasing;
    if (d.multisampleOff)
      glDisable(GL_MULTISAMPLE);
    else
      glEnable(GL_MULTISAMPLE);
  }
#endif

  if (camera) d.Collect(scene);
  d.shadowThisFrame = false;
  d.stats.redrawPixels = int64_t(width) * height;
  d.stats.sceneWidth = width;
  d.stats.sceneHeight = height;
  if (camera && d.renderScale < 1.0f) {
    const int w = std::max(1, static_cast<int>(std::lround(width * d.renderScale)));
    const int h = std::max(1, static_cast<int>(std::lround(height * d.renderScale)));
    if ((w < width || h < height) && d.PrepareScaledTarget(w, h)) {
      d.forceWhole = true;
      d.targetCurrent = false;  // drawn straight onto
      const bool wantDepth = (camera->depthTextureMode & DepthTextureDepth) && d.PrepareDepthTarget(w, h);
      d.stats.sceneWidth = w;
      d.stats.sceneHeight = h;
      d.RenderScaled(*this, static_cast<GLuint>(target), w, h, wantDepth, camera->backgroundColor);
      return FinishFrame();
    }
  }
  const bool smoothWanted = d.smoothing && d.antiAliasing && d.PrepareSmoothTarget(width, height);
  if (camera && d.partial && d.PrepareKeptTarget(width, height)) {
    const bool wantDepth = (camera->depthTextureMode & DepthTextureDepth) && d.PrepareDepthTarget(width, height);
    d.RenderKept(*this, static_cast<GLuint>(target), smoothWanted, wantDepth, camera->backgroundColor);
    return FinishFrame();
  }
  d.forceWhole = true;
  d.targetCurrent = false;  // drawn straight onto
  if (camera) d.RenderShadowMap();

  // The camera's depth texture: a frame drawn into a texture of its own
  // copies its depth there once the opaque surfaces are drawn; otherwise a
  // depth pre-pass draws them into it first.
  d.depthThisFrame = false;
  const bool smooth = smoothWanted;
  const bool wantDepth =
      camera && (camera->depthTextureMode & DepthTextureDepth) && d.PrepareDepthTarget(width, height);
  if (wantDepth && !smooth) {
    glBindFramebuffer(GL_FRAMEBUFFER, d.depthFbo);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glClear(GL_DEPTH_BUFFER_BIT);
    glCullFace(GL_BACK);
    for (const DrawItem& item : d.opaque)
      if (item.visible) d.DrawDepth(item);
    d.depthThisFrame = true;
    d.view.depthTexture = d.depthTexture;
    d.bound = nullptr;  // the frame uniforms change (depth now available)
  }

  glBindFramebuffer(GL_FRAMEBUFFER, smooth ? d.smoothFbo : static_cast<GLuint>(target));
  glViewport(0, 0, width, height);
  Color bg = camera ? camera->backgroundColor : Color(0, 0, 0, 1);
  glClearColor(bg.r, bg.g, bg.b, bg.a);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glActiveTexture(GL_TEXTURE0 + gl::kDepthUnit);
  glBindTexture(GL_TEXTURE_2D, d.depthThisFrame ? d.depthTexture : d.textures.white());
  glActiveTexture(GL_TEXTURE0 + gl::kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, d.shadowThisFrame ? d.shadowTexture : 0);
  glActiveTexture(GL_TEXTURE0);

  for (const DrawItem& item : d.opaque)
    if (item.visible) d.Draw(item, {});
  if (wantDepth && smooth) d.CopyDepthFrom(d.smoothFbo, width, height);
  d.bound = nullptr;
  d.sprites.Draw(*this, d.view);
  d.RunPasses(*this, PassStage::AfterOpaque);
  d.DrawBlended();
  if (smooth) d.SmoothOnto(static_cast<GLuint>(target));
  d.RunPasses(*this, PassStage::AfterTransparent);
  FinishFrame();
}

void GlRenderer::FinishFrame() {
  Impl& d = *impl_;
  // Leave the context as a frame expects to find it.
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  d.bound = nullptr;
  d.inFrame = false;
  d.opaque.clear();
  d.blended.clear();
  d.meshes.Sweep();
}

}  // namespace engine
