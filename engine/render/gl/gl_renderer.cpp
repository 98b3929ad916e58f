#include "engine/render/gl/gl_renderer.h"

#include "engine/render/gl/gl_api.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/app/screen.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/gl/edge_smoothing.h"
#include "engine/render/gl/gl_mesh_cache.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/gl/gl_textures.h"
#include "engine/render/gl/instanced_batch.h"
#include "engine/render/gl/shadow_map.h"
#include "engine/render/gl/sprite_pass.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

using gl::DrawItem;
using gl::DrawRun;
using gl::Faces;
using gl::Frustum;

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

// Makes `texture` a depth texture of width x height, read unfiltered (all
// OpenGL ES 3.0 allows), and `fbo` a framebuffer drawing into it and
// nothing else, each created on first use. False when the driver will not
// draw into it.
bool BuildDepthOnlyTarget(GLuint& texture, GLuint& fbo, int width, int height) {
  if (!texture) glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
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
  if (!BuildDepthOnlyTarget(depth, fbo, width, height)) return false;
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  const GLenum attachment = GL_COLOR_ATTACHMENT0;
  glDrawBuffers(1, &attachment);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

struct GlRenderer::Impl {
  gl::Program programs[5];  // by gl::ProgramKind
  // The same, taking the per-object values per instance; with `instancing`
  // draws that differ only in those are drawn as one.
  gl::Program instancedPrograms[5];
  bool instancing = true;
  gl::InstanceBuffer instances;
  std::vector<const DrawItem*> picked;
  std::vector<DrawRun> runs;
  std::vector<PixelRect> surfaceRects;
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
  gl::EdgeSmoothing smoother;
  GLuint triangleVao = 0;  // an empty vertex array for the whole-target triangle

  // Quality steps; below a scale of 1 the scene is drawn into the scaled target.
  float renderScale = 1.0f;
  bool softShadows = true;
  bool antiAliasing = true;
  bool multisampleOff = false;  // GL_MULTISAMPLE is switched off
  bool scaledBroken = false;
  GLuint scaledFbo = 0, scaledColor = 0, scaledDepth = 0, scaleProgram = 0;
  int scaledWidth = 0, scaledHeight = 0;

  gl::ShadowMap shadows;
  bool shadowThisFrame = false;

  // Partial redraw: the kept frame, the prints of this frame and the last.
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
      if (!gl::BuildProgram(k, instancedPrograms[static_cast<int>(k)], error, true))
        LogError("instanced shader program failed (each object is drawn alone): " + error);
    }
  }

  ~Impl() {
    for (gl::Program& p : programs) gl::DestroyProgram(p);
    for (gl::Program& p : instancedPrograms) gl::DestroyProgram(p);
    if (depthFbo) glDeleteFramebuffers(1, &depthFbo);
    if (depthTexture) glDeleteTextures(1, &depthTexture);
    if (triangleVao) glDeleteVertexArrays(1, &triangleVao);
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
  void Draw(const DrawItem& item, const DrawOptions& options, Faces faces = Faces::Both) {
    const DrawItem* one = &item;
    Draw(std::span<const DrawItem* const>(&one, 1), options, faces);
  }
  void Draw(std::span<const DrawItem* const> run, const DrawOptions& options, Faces faces = Faces::Both);
  void DrawSurfaces();
  void DrawBlended();
  void DrawBody(std::span<const gl::Body> bodies);
  void DrawDepths(std::vector<const DrawItem*>& items);
  void DrawDepth(std::span<const DrawItem* const> run);
  bool PrepareDepthTarget(int width, int height);
  void CopyOnto(GLuint target, int width, int height, GLuint program, GLuint colour, GLuint depth);
  void SmoothOnto(GLuint target);
  void CopyDepthFrom(GLuint source, int width, int height);
  void UpdateShadows(bool steady);
  bool PrepareKeptTarget(int width, int height);
  bool PrepareScaledTarget(int width, int height);
  void ScaleOnto(GLuint target, int width, int height);
  void BuildPrint(GlRenderer& self, bool smooth, bool wantDepth, const Color& background);

  // How a frame is drawn: where its scene goes and at what size, and what
  // copies it onto the target.
  struct FramePlan {
    GLuint target = 0;
    int width = 0, height = 0;            // the target's
    int sceneWidth = 0, sceneHeight = 0;  // the 3D scene's (smaller when scaled)
    bool scaled = false;  // the scene at a lower resolution, scaled up
    bool smooth = false;  // edge smoothing onto the frame
    bool kept = false;    // partial redraw: the frame is kept and drawn again in rectangles
    bool wantDepth = false;
    Color background{0, 0, 0, 1};
  };
  void DrawFrame(GlRenderer& self, const FramePlan& f);
  void DrawScene(GlRenderer& self, const FramePlan& f, GLuint sceneFbo, const std::vector<PixelRect>& rects);
  void KeepFrame(const FramePlan& f, const RedrawPlan& plan, bool direct);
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
  glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadows.shadowMatrix()));
  boundShadows = true;
  glUniform1f(p.shadowStrength, shadowThisFrame ? glm::clamp(lighting.shadowStrength, 0.0f, 1.0f) : 0.0f);
  glUniform1f(p.shadowOffset, shadows.offset());
  glUniform2f(p.shadowTexel, shadows.texel(), shadows.texel());
  glUniform1f(p.softShadows, softShadows ? 1.0f : 0.0f);
}

// A run of more than one item is drawn instanced: its items share all but
// their world matrices and colours (see instanced_batch.h).
void GlRenderer::Impl::Draw(std::span<const DrawItem* const> run, const DrawOptions& options, Faces faces) {
  if (run.empty()) return;
  const DrawItem& item = *run.front();
  const Material& m = *item.material;
  const gl::GpuMesh& gpu = meshes.Get(item.mesh);
  if (item.subMesh < 0 || item.subMesh >= static_cast<int>(gpu.subMeshes.size())) return;
  const gl::GpuMesh::Range range = gpu.subMeshes[item.subMesh];
  if (range.count == 0) return;
  const gl::Program& single = ProgramFor(item);
  const gl::Program& many = instancedPrograms[&single - programs];
  const bool instanced = run.size() > 1 && many.id;
  if (run.size() > 1 && !instanced) {
    for (const DrawItem* each : run) Draw(*each, options, faces);
    return;
  }
  const gl::Program& p = instanced ? many : single;
  if (!p.id) return;
  if (&single == &programs[static_cast<int>(gl::ProgramKind::LitPerVertex)])
    stats.vertexLitDraws += static_cast<int>(run.size());
  Use(p);
  if (item.receivesShadows != boundShadows) {
    boundShadows = item.receivesShadows;
    glUniform1f(p.shadowStrength,
                shadowThisFrame && boundShadows ? glm::clamp(lighting.shadowStrength, 0.0f, 1.0f) : 0.0f);
  }

  if (instanced) {
    instances.Upload(run);
  } else {
    Mat3 normalMatrix = glm::inverseTranspose(Mat3(item.model));
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(item.model));
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4fv(p.color, 1, glm::value_ptr(m.color));
    const Vec3 linear = glm::pow(glm::max(Vec3(m.color), Vec3(0.0f)), Vec3(2.2f));
    glUniform3fv(p.linearColor, 1, glm::value_ptr(linear));
  }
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
  glBindVertexArray(instanced ? instances.VertexArrayFor(gpu) : gpu.vao);
  const void* offset = reinterpret_cast<const void*>(static_cast<size_t>(range.first) * sizeof(uint32_t));
  const auto count = static_cast<GLsizei>(run.size());
  auto issue = [&] {
    if (instanced)
      glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, offset, count);
    else
      glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, offset);
    ++stats.drawCalls;
  };
  if (m.shading == Shading::Transparent) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the glass shader writes premultiplied colour
    glDepthMask(GL_FALSE);
    // Inner walls first, then the outer ones over them.
    if (faces != Faces::Outer) {
      glCullFace(GL_FRONT);
      issue();
    }
    if (faces != Faces::Inner) {
      glCullFace(GL_BACK);
      issue();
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
    issue();
  }
  if (faces != Faces::Inner) stats.itemsDrawn += count;
  if (!options.depthTest) glEnable(GL_DEPTH_TEST);
  if (options.twoSided) glEnable(GL_CULL_FACE);
}

// The opaque surfaces that show, those alike drawn as one.
void GlRenderer::Impl::DrawSurfaces() {
  picked.clear();
  for (const DrawItem& item : opaque)
    if (Shows(item)) picked.push_back(&item);
  if (!instancing) {
    for (const DrawItem* item : picked) Draw(*item, {});
    return;
  }
  surfaceRects.clear();
  for (const DrawItem* item : picked)
    surfaceRects.push_back(ScreenRectOf(item->bounds, view.viewProjection, view.width, view.height));
  gl::GroupSurfaces(picked, surfaceRects, runs);
  for (const DrawRun& run : runs) Draw(run, {});
}

// Back to front; the sub-meshes of one glass renderer (they sort together)
// show all their inner faces before any of their outer ones. Bodies alike
// that share no pixels are drawn together (see GroupBodies).
void GlRenderer::Impl::DrawBlended() {
  std::vector<gl::Body> bodies;
  std::vector<PixelRect> rects;
  for (size_t i = 0; i < blended.size();) {
    size_t end = i + 1;
    while (end < blended.size() && blended[end].owner == blended[i].owner && blended[i].owner) ++end;
    if (Shows(blended[i])) {  // its sub-meshes share its rectangle
      bodies.push_back({i, end});
      rects.push_back(ScreenRectOf(blended[i].bounds, view.viewProjection, view.width, view.height));
    }
    i = end;
  }
  if (!instancing) {
    for (const gl::Body& body : bodies) DrawBody(std::span<const gl::Body>(&body, 1));
    return;
  }
  std::vector<std::vector<gl::Body>> batches;
  gl::GroupBodies(blended, bodies, rects, batches);
  for (const std::vector<gl::Body>& batch : batches) DrawBody(batch);
}

// Bodies alike, as one: their k-th sub-meshes are drawn together.
void GlRenderer::Impl::DrawBody(std::span<const gl::Body> bodies) {
  const gl::Body& first = bodies.front();
  const size_t parts = first.end - first.begin;
  DrawRun run;
  auto part = [&](size_t k) -> const DrawRun& {
    run.clear();
    for (const gl::Body& b : bodies) run.push_back(&blended[b.begin + k]);
    return run;
  };
  if (parts == 1) {
    Draw(part(0), {});
    return;
  }
  for (size_t k = 0; k < parts; ++k)
    if (blended[first.begin + k].material->shading == Shading::Transparent) Draw(part(k), {}, Faces::Inner);
  for (size_t k = 0; k < parts; ++k)
    Draw(part(k), {}, blended[first.begin + k].material->shading == Shading::Transparent ? Faces::Outer : Faces::Both);
}

// Depth-only draws (drawing order does not change a depth buffer), those
// of one mesh drawn as one.
void GlRenderer::Impl::DrawDepths(std::vector<const DrawItem*>& items) {
  if (!instancing) {
    for (const DrawItem* item : items) DrawDepth(std::span<const DrawItem* const>(&item, 1));
    return;
  }
  gl::GroupDepths(items, runs);
  for (const DrawRun& run : runs) DrawDepth(run);
}

void GlRenderer::Impl::DrawDepth(std::span<const DrawItem* const> run) {
  const DrawItem& item = *run.front();
  const gl::GpuMesh& gpu = meshes.Get(item.mesh);
  if (item.subMesh >= static_cast<int>(gpu.subMeshes.size())) return;
  const gl::GpuMesh::Range range = gpu.subMeshes[item.subMesh];
  if (range.count == 0) return;
  const gl::Program& many = instancedPrograms[static_cast<int>(gl::ProgramKind::Depth)];
  const bool instanced = run.size() > 1 && many.id;
  if (run.size() > 1 && !instanced) {
    for (const DrawItem* each : run) DrawDepth(std::span<const DrawItem* const>(&each, 1));
    return;
  }
  const gl::Program& p = instanced ? many : programs[static_cast<int>(gl::ProgramKind::Depth)];
  Use(p);
  if (instanced)
    instances.Upload(run);
  else
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(item.model));
  glFrontFace(glm::determinant(Mat3(item.model)) < 0 ? GL_CCW : GL_CW);
  glBindVertexArray(instanced ? instances.VertexArrayFor(gpu) : gpu.vao);
  const void* offset = reinterpret_cast<const void*>(static_cast<size_t>(range.first) * sizeof(uint32_t));
  if (instanced)
    glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, offset, static_cast<GLsizei>(run.size()));
  else
    glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, offset);
  ++stats.drawCalls;
}

bool GlRenderer::Impl::PrepareDepthTarget(int width, int height) {
  if (depthBroken) return false;
  if (depthFbo && depthWidth == width && depthHeight == height) return true;
  if (!BuildDepthOnlyTarget(depthTexture, depthFbo, width, height)) {
    LogError("depth texture target is incomplete; the depth texture is off");
    depthBroken = true;
    return false;
  }
  depthWidth = width;
  depthHeight = height;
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
  if (!triangleVao) glGenVertexArrays(1, &triangleVao);
  glBindVertexArray(triangleVao);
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
  CopyOnto(target, smoother.width(), smoother.height(), smoother.UseProgram(), smoother.colour(), smoother.depth());
}

// Every lit surface casts shadows unless its renderer says not.
static bool Casts(const DrawItem& item) {
  return item.material->shading == Shading::Lit && item.castsShadows;
}

// The key light's map for this frame's casters: drawn again only where a
// caster changed since it was last drawn. With `steady` (partial redraw)
// the light's box stays put while the casters in view stay inside it, so
// shadows stay still; otherwise it is fitted to them every frame.
void GlRenderer::Impl::UpdateShadows(bool steady) {
  shadowThisFrame = false;
  if (!lighting.shadows || lighting.shadowStrength <= 0) {
    shadows.Reset();
    return;
  }
  std::vector<gl::ShadowCaster> casters;
  for (const DrawItem& item : opaque) {
    if (!Casts(item)) continue;
    PrintKey key;
    key.Add(item.mesh.get()).Add(item.mesh->version()).Add(item.subMesh).AddMatrix(item.model);
    casters.push_back({item.bounds, key.value(), item.serial, item.visible});
  }
  const int size = std::clamp(lighting.shadowMapSize, 256, 4096);
  gl::ShadowDraw draw;
  if (!shadows.Update(casters, lighting.keyDirection, size, steady, draw)) return;
  shadowThisFrame = true;
  if (!draw.any) return;
  shadows.BeginDraw(draw);
  const Mat4 cameraViewProj = view.viewProjection;
  view.viewProjection = shadows.lightViewProjection();
  bound = nullptr;
  picked.clear();
  for (const DrawItem& item : opaque)
    if (Casts(item) && shadows.Reaches(item.bounds, draw)) picked.push_back(&item);
  DrawDepths(picked);
  view.viewProjection = cameraViewProj;
  bound = nullptr;
  shadows.EndDraw(draw);
  stats.shadowMapDrawn = true;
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
    scaleProgram = gl::BuildCustomProgram(gl::kWholeTargetVertex, kScaleUpFragment, error);
    if (!scaleProgram) {
      LogError("scale-up program failed: " + error + "; the scene stays at full resolution");
      scaledBroken = true;
      return false;
    }
    glUseProgram(scaleProgram);
    glUniform1i(glGetUniformLocation(scaleProgram, "uFrame"), 0);
    glUniform1i(glGetUniformLocation(scaleProgram, "uFrameDepth"), gl::kDepthUnit);
    glUseProgram(0);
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
  if (shadowThisFrame)
    frame.Add(shadows.lightCenter()).Add(shadows.lightRadius()).Add(l.shadowStrength).Add(shadows.size());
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
  const float blur = kShadowBlurTexels * 2.0f * shadows.lightRadius() / static_cast<float>(std::max(shadows.size(), 1)) +
                     shadows.offset();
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

// One pipeline for every frame: a whole frame is a partial frame with one
// rectangle. The scene goes into the rectangles to draw again (the frame's
// own texture when it is kept, smoothed or scaled; else straight onto the
// target), is smoothed or scaled onto where the frame is held, and the
// passes at AfterTransparent draw over it there; a kept frame is then
// copied onto the target.
void GlRenderer::Impl::DrawFrame(GlRenderer& self, const FramePlan& f) {
  const int w = f.sceneWidth, h = f.sceneHeight;
  // A smoothed, kept frame onto a target that keeps its pixels is smoothed
  // straight onto it: the target holds the kept frame, and nothing is
  // copied. Whichever of the two holds the frame must have held the last
  // one, or the frame is drawn whole.
  const bool direct = f.kept && f.smooth && targetKeepsPixels;
  RedrawPlan plan;
  if (f.kept) {
    BuildPrint(self, f.smooth, f.wantDepth, f.background);
    if (direct ? !targetCurrent || f.target != lastTarget : !keptCurrent) forceWhole = true;
    if (!forceWhole) plan = PlanRedraw(lastPrint, print, w, h, {0.6f, 4, f.smooth ? gl::kSmoothReach : 0});
    std::swap(lastPrint, print);
  } else {
    targetCurrent = false;  // drawn straight onto
  }
  forceWhole = !f.kept;
  if (plan.whole) plan.rects = {PixelRect::Whole(w, h)};
  stats.wholeFrame = plan.whole;
  stats.redrawRects = static_cast<int>(plan.rects.size());
  stats.redrawPixels = 0;
  for (const PixelRect& r : plan.rects) stats.redrawPixels += r.area();
  if (plan.whole) stats.redrawPixels = int64_t(f.width) * f.height;
  culling = !plan.whole;

  const GLuint sceneFbo =
      f.scaled ? scaledFbo : f.smooth ? smoother.framebuffer() : f.kept ? keptFbo : f.target;
  const GLuint frameFbo = f.kept && !direct ? keptFbo : f.target;
  glEnable(GL_SCISSOR_TEST);
  DrawScene(self, f, sceneFbo, plan.rects);
  if (f.smooth)
    for (const PixelRect& r : plan.rects) {
      glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
      SmoothOnto(frameFbo);
    }
  // The UI over the frame at the target's resolution.
  const std::vector<PixelRect> onTarget = f.scaled ? std::vector{PixelRect::Whole(f.width, f.height)} : plan.rects;
  if (f.scaled) {
    glScissor(0, 0, f.width, f.height);
    ScaleOnto(f.target, f.width, f.height);
  }
  for (const PixelRect& r : onTarget) {
    view.clip = r;
    glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
    glViewport(0, 0, f.width, f.height);
    RunPasses(self, PassStage::AfterTransparent);
  }
  glDisable(GL_SCISSOR_TEST);
  culling = false;
  view.clip = PixelRect::Whole(f.width, f.height);
  if (f.kept) KeepFrame(f, plan, direct);
  glBindFramebuffer(GL_FRAMEBUFFER, f.target);
}

// The scene into every rectangle, each whole before the next: the
// smoothing of one reads the pixels around it, which another may hold.
// The camera's depth texture: a scene drawn into a texture of its own
// copies its depth there once the opaque surfaces are drawn; one drawn
// straight onto the target has a depth pre-pass first.
void GlRenderer::Impl::DrawScene(GlRenderer& self, const FramePlan& f, GLuint sceneFbo,
                                 const std::vector<PixelRect>& rects) {
  const int w = f.sceneWidth, h = f.sceneHeight;
  const bool prePass = f.wantDepth && sceneFbo == f.target;
  view.width = w;
  view.height = h;
  for (const PixelRect& r : rects) {
    view.clip = r;
    glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    depthThisFrame = false;
    view.depthTexture = 0;
    bound = nullptr;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    if (prePass) {
      glBindFramebuffer(GL_FRAMEBUFFER, depthFbo);
      glViewport(0, 0, w, h);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
      glClear(GL_DEPTH_BUFFER_BIT);
      glCullFace(GL_BACK);
      picked.clear();
      for (const DrawItem& item : opaque)
        if (Shows(item)) picked.push_back(&item);
      DrawDepths(picked);
      depthThisFrame = true;
      view.depthTexture = depthTexture;
      bound = nullptr;  // the frame uniforms change (depth now available)
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glViewport(0, 0, w, h);
    glClearColor(f.background.r, f.background.g, f.background.b, f.background.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0 + gl::kDepthUnit);
    glBindTexture(GL_TEXTURE_2D, depthThisFrame ? depthTexture : textures.white());
    glActiveTexture(GL_TEXTURE0 + gl::kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowThisFrame ? shadows.texture() : 0);
    glActiveTexture(GL_TEXTURE0);
    DrawSurfaces();
    if (f.wantDepth && !prePass) CopyDepthFrom(sceneFbo, w, h);  // keeps to the scissor, as every draw does
    bound = nullptr;
    sprites.Draw(self, view);
    RunPasses(self, PassStage::AfterOpaque);
    DrawBlended();
  }
  view.width = f.width;
  view.height = f.height;
}

// The target gets the whole kept frame (a browser's canvas is blank again
// after every frame it shows), or when it keeps its pixels and held the
// last frame, only what was drawn again.
void GlRenderer::Impl::KeepFrame(const FramePlan& f, const RedrawPlan& plan, bool direct) {
  const int w = f.width, h = f.height;
  if (direct) {
    lastTarget = f.target;
    targetCurrent = true;
    keptCurrent = false;
    return;
  }
  keptCurrent = true;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, keptFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, f.target);
  if (targetKeepsPixels && targetCurrent && f.target == lastTarget && !plan.whole) {
    for (const PixelRect& r : plan.rects)
      glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  } else {
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  lastTarget = f.target;
  targetCurrent = true;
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
void GlRenderer::SetInstancing(bool on) { impl_->instancing = on; }
bool GlRenderer::instancing() const { return impl_->instancing; }
bool GlRenderer::vertexLighting() const { return impl_->vertexLighting; }
void GlRenderer::SetPartialRedraw(bool on) {
  if (on != impl_->partial) impl_->forceWhole = true;
  impl_->partial = on;
  impl_->shadows.Reset();
}
bool GlRenderer::partialRedraw() const { return impl_->partial; }
void GlRenderer::ForceFullRedraw() {
  impl_->forceWhole = true;
  impl_->shadows.Invalidate();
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
  Impl::FramePlan f;
  f.target = static_cast<GLuint>(target);
  f.width = f.sceneWidth = width;
  f.height = f.sceneHeight = height;
  if (camera) f.background = camera->backgroundColor;
  if (camera && d.renderScale < 1.0f) {
    const int w = std::max(1, static_cast<int>(std::lround(width * d.renderScale)));
    const int h = std::max(1, static_cast<int>(std::lround(height * d.renderScale)));
    if ((w < width || h < height) && d.PrepareScaledTarget(w, h)) {
      f.scaled = true;
      f.sceneWidth = w;
      f.sceneHeight = h;
    }
  }
  f.smooth = !f.scaled && d.smoothing && d.antiAliasing && d.smoother.Prepare(width, height);
  f.kept = !f.scaled && camera && d.partial && d.PrepareKeptTarget(width, height);
  f.wantDepth = camera && (camera->depthTextureMode & DepthTextureDepth) &&
                d.PrepareDepthTarget(f.sceneWidth, f.sceneHeight);
  d.stats.sceneWidth = f.sceneWidth;
  d.stats.sceneHeight = f.sceneHeight;
  if (camera) d.UpdateShadows(f.kept);
  d.DrawFrame(*this, f);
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
