#pragma once
// GlRenderer: draws the scene through OpenGL 3.3 core, using only what
// OpenGL ES 3.0 also has. Every enabled MeshRenderer of an active object is
// drawn with its object's world matrix, one material per sub-mesh (the last
// material serves further sub-meshes):
//   Lit          key light (with soft shadows) + fill light + sky/ground
//                ambient, specular by smoothness, optional vertex colour
//                and texture;
//   Unlit        the flat colour (times vertex colour and texture), exact;
//                with alpha below 1 it is blended like glass, unlit;
//   Transparent  glass: lit, with a fresnel rim, reflections of a soft sky
//                and a highlight streak; alpha blended after the opaque
//                surfaces, back to front by distance, depth writes off,
//                inner (back) faces before outer ones.
// The frame is cleared with the main camera's background colour. Meshes are
// uploaded once and again whenever Mesh::version() changes; the upload is
// dropped when the mesh is gone. With Camera::depthTextureMode including
// DepthTextureDepth, a depth pre-pass of the opaque surfaces fills a depth
// texture that materials read (glass brightens where it meets a surface).
//
// Sprites (SpriteRenderer) are drawn by the built-in SpritePass after the
// opaque surfaces. Whole passes of their own, such as the world-space UI
// canvas, are RenderPass objects called at a stage of the frame, drawing
// through DrawMesh().
//
// Needs a current GL context for its whole life (see Window).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/math/math.h"
#include "engine/render/adaptive_quality.h"
#include "engine/render/gl/redraw.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Camera;

struct LightingDef {
  Vec3 keyDirection{-0.45f, 0.75f, -0.5f};  // towards the light
  Color keyColor{1.0f, 0.95f, 0.88f, 1.0f};
  float keyIntensity = 1.05f;
  Vec3 fillDirection{0.7f, 0.15f, -0.45f};
  Color fillColor{0.62f, 0.72f, 1.0f, 1.0f};
  float fillIntensity = 0.32f;
  Color skyAmbient{0.62f, 0.68f, 0.80f, 1.0f};
  Color groundAmbient{0.34f, 0.30f, 0.32f, 1.0f};
  float ambientIntensity = 0.55f;
  // Lit surfaces cast and receive soft shadows of the key light; the map
  // covers the lit surfaces of the frame.
  bool shadows = true;
  float shadowStrength = 0.4f;  // 0: no darkening, 1: no key light in shadow
  int shadowMapSize = 2048;
};

// What a pass needs to know about the frame being drawn.
struct FrameView {
  const Camera* camera = nullptr;
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Mat4 viewProjection{1.0f};
  Vec3 cameraPosition{0.0f};
  Vec3 cameraForward{0, 0, 1};
  int width = 0, height = 0;  // pixels
  float nearClip = 0.3f, farClip = 1000.0f;
  bool orthographic = false;
  unsigned depthTexture = 0;  // GL name, 0 when the camera asked for none
  // The pixels being drawn: the whole screen, or with partial redraw one of
  // the rectangles drawn again (the GL scissor holds it). A pass may skip
  // what lies outside; drawing there anyway changes nothing.
  PixelRect clip;
  uint64_t frame = 0;  // counts the renderer's frames; a pass drawn twice in one frame sees the same number
};

class GlRenderer;

// A pass of its own inside the frame (the UI canvas, debug overlays).
class RenderPass {
 public:
  virtual ~RenderPass() = default;
  virtual void Draw(GlRenderer& renderer, const FrameView& view) = 0;
  // With partial redraw, before anything is drawn: adds every draw the pass
  // will make this frame to `print`, in drawing order, each with a key of
  // everything its pixels depend on and the pixels it covers. A pass that
  // cannot say returns false, and every frame is then drawn whole.
  virtual bool Describe(GlRenderer& /*renderer*/, const FrameView& /*view*/, FramePrint& /*print*/) {
    return false;
  }
};

enum class PassStage {
  AfterOpaque,       // before glass; depth of the opaque surfaces is there
  AfterTransparent,  // last: world-space UI
};

// How a pass wants one mesh drawn, beyond what its material says.
struct DrawOptions {
  unsigned texture = 0;     // GL name replacing the material's picture (text, generated pictures)
  bool alphaBlend = false;  // blend by alpha even when the colour is opaque (pictures with holes)
  bool depthTest = true;    // hidden by nearer surfaces
  bool depthWrite = true;   // (blended draws never write depth)
  bool twoSided = false;    // no back-face culling
};

struct RenderStats {
  int drawCalls = 0;          // in the last frame, an instanced draw counting one
  int itemsDrawn = 0;         // sub-meshes in the last frame
  int vertexLitDraws = 0;     // of them, lit per vertex (SetVertexLighting)
  uint64_t meshUploads = 0;   // since the renderer was made
  uint64_t textureLoads = 0;  // since the renderer was made
  // Partial redraw, in the last frame: whether it was drawn whole, the
  // rectangles drawn again and their pixels (the whole screen when drawn
  // whole, 0 when nothing changed), and whether the shadow map was drawn.
  bool wholeFrame = true;
  int redrawRects = 0;
  int64_t redrawPixels = 0;
  bool shadowMapDrawn = false;
  // The 3D scene's pixels in the last frame (below the target's with a
  // render scale under 1).
  int sceneWidth = 0, sceneHeight = 0;
};

class GlRenderer : public FrameRenderer {
 public:
  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  void Render(Scene& scene) override;

  void SetLighting(const LightingDef& lighting);
  const LightingDef& lighting() const;

  // Edge smoothing in place of multisampling, which a software rasteriser
  // pays for at every pixel of every draw: the scene is drawn into a
  // texture, then copied onto the target (depth included) through a pass
  // that blends across the edges it finds. Passes at AfterTransparent (the
  // UI) draw onto the target after it, unsmoothed. Off by default.
  void SetEdgeSmoothing(bool on);
  bool edgeSmoothing() const;

  // Lit surfaces whose material allows it (Material::vertexLighting), that
  // have no picture and take no shadows, are lit once per vertex: their
  // pixels only carry the colour across. For a software rasteriser, where
  // the lighting of every pixel is dear. Off by default.
  void SetVertexLighting(bool on);
  bool vertexLighting() const;

  // Draws that differ only in their world matrix and material colour (the
  // hoops of one skin, the posts of one size) are drawn instanced, as one
  // call each, with the same pixels as drawn one by one: glass bodies only
  // where they cover none of each other's pixels. On by default; off draws
  // every object alone.
  void SetInstancing(bool on);
  bool instancing() const;

  // Partial redraw: the frame is kept in textures of the renderer's own and
  // copied onto the target at the end of every frame; each frame draws
  // again only the rectangles of the screen where a draw changed since the
  // frame before (its mesh, material, matrix, texture, order, or the shadow
  // it casts), with everything that touches them. The whole frame is drawn
  // when the size, the camera, the lighting or the shadow light's box
  // change, when draws come or go, when a pass cannot describe what it
  // draws, or when more than 60% of the screen changed. For a software
  // rasteriser, where most of a frame is pixels. Off by default.
  void SetPartialRedraw(bool on);
  bool partialRedraw() const;
  // The next frame is drawn whole, its shadow map too (with partial redraw
  // on).
  void ForceFullRedraw();
  // With partial redraw: the target keeps its pixels from one frame to the
  // next (a canvas that preserves its drawing buffer), so only the
  // rectangles drawn again are copied onto it, and nothing when nothing
  // changed; the whole frame is copied when the target is another than the
  // last frame's, or when the frame was drawn whole. With edge smoothing
  // the frame is smoothed straight onto the target, which then holds the
  // kept frame (its depth buffer serves the passes drawn after it). Only
  // this renderer may draw onto it meanwhile. Off by default: the whole
  // frame is copied every frame.
  void SetTargetKeepsPixels(bool on);

  // Quality steps, for a frame rate held by lowering what is drawn (see
  // AdaptiveQuality); none changes what the frame shows but its detail.
  //
  // The 3D scene's resolution as a fraction of the target's in each
  // direction (0.25 to 1): below 1 the scene, with the passes at
  // AfterOpaque, is drawn into a texture of that size and scaled up onto
  // the target with linear filtering (depth included), and the passes at
  // AfterTransparent (the UI and its text) draw onto the target at its full
  // resolution. Below 1 frames are drawn whole (no partial redraw) and
  // without edge smoothing. 1 by default.
  void SetRenderScale(float scale);
  float renderScale() const;
  // Soft shadows read the shadow map over a 4 x 4 grid; hard ones with one
  // compared read. On by default.
  void SetSoftShadows(bool on);
  bool softShadows() const;
  // Off: the target's multisampling is switched off (desktop OpenGL; a
  // WebGL canvas has none here) and edge smoothing is skipped, as asked
  // for or not. On by default.
  void SetAntiAliasing(bool on);
  bool antiAliasing() const;
  // All three at once, from a step of AdaptiveQuality.
  void SetQuality(const QualitySettings& quality);

  // Passes are not owned; remove one before it goes away.
  void AddPass(PassStage stage, RenderPass* pass);
  void RemovePass(RenderPass* pass);

  // Draws one sub-mesh with a material and a model matrix, setting the
  // blending and depth state its shading needs (adjusted by `options`). For
  // passes; only valid inside Render().
  void DrawMesh(const MeshPtr& mesh, int subMesh, const Material& material, const Mat4& model,
                const DrawOptions& options = {});

  // The GL texture of a picture under the assets folder, loaded once; a
  // plain white texture when it cannot be read (logged once).
  unsigned Texture(const std::string& path);
  // The size in pixels of a picture Texture() has loaded; false when unknown.
  bool TextureSize(const std::string& path, int& width, int& height) const;
  // A texture from RGBA pixels, top row first (text, generated pictures).
  // The caller owns it (DeleteTexture).
  unsigned UploadTexture(int width, int height, const uint8_t* rgba);
  void DeleteTexture(unsigned texture);

  // The depth texture of the last frame, 0 when none was asked for.
  unsigned depthTexture() const;
  size_t cachedMeshCount() const;
  const RenderStats& stats() const;

 private:
  void FinishFrame();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
