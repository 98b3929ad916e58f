#include "engine/render/gl/gl_renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/screen.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/platform/sdl/gl_app.h"
#include "engine/platform/sdl/window.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene.h"
#include "tests/engine/prefs/temp_folder.h"
#include "tests/engine/render/demo_board.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/shown_meshes.h"

namespace engine {
namespace {

constexpr int kSize = 64;
const Color kBackground{0.2f, 0.4f, 0.6f, 1.0f};

using testing::ExpectNear;
using testing::MakeMaterial;
using testing::kNoGlContext;
using testing::ReadPixel;
using testing::Rgb;
using testing::ShowMesh;

// Camera 5 units in front of the origin, looking along +z.
Camera* AddCamera(Scene& scene, Color background = kBackground) {
  SceneObject* eye = scene.CreateObject("Main Camera");
  eye->SetPosition({0, 0, -5});
  Camera* c = eye->AddComponent<Camera>();
  c->backgroundColor = background;
  return c;
}

// Pixel of a world point (the screen is kSize square).
Vec2 PixelOf(const Camera& c, Vec3 world) { return Vec2(c.WorldToScreenPoint(world)); }

class GlRendererTest : public testing::OffscreenGlTest<kSize, /*kMsaaSamples=*/4> {
 protected:
  void SetUp() override {
    OffscreenGlTest::SetUp();
    if (HasFatalFailure()) return;
    renderer_ = std::make_unique<GlRenderer>();
  }
  void TearDown() override { renderer_.reset(); }

  void Draw(Scene& scene) { renderer_->Render(scene); }
  Rgb At(const Camera& c, Vec3 world) { return ReadPixel(PixelOf(c, world)); }

  std::unique_ptr<GlRenderer> renderer_;
};

// A red box with blue glass nearer the camera over its right half and
// beyond it, checked pixel by pixel.
void DrawAndCheckBoxBehindGlass(GlRenderer& renderer) {
  Scene scene;
  Camera* cam = AddCamera(scene);
  ShowMesh(scene, CreateBox(), MakeMaterial(Shading::Unlit, {1, 0, 0, 1}), {0, 0, 0});
  ShowMesh(scene, CreateBox({Vec3(1.2f, 0.6f, 0.02f)}), MakeMaterial(Shading::Transparent, {0, 0, 1, 0.5f}),
           {0.75f, 0, -1});
  renderer.Render(scene);
  auto At = [&](Vec3 world) { return ReadPixel(PixelOf(*cam, world)); };

  ExpectNear(ReadPixel(0, 0), {51, 102, 153}, 1, "bottom left corner");
  ExpectNear(ReadPixel(kSize - 1, kSize - 1), {51, 102, 153}, 1, "top right corner");
  ExpectNear(At({-0.3f, 0, -0.5f}), {255, 0, 0}, 1, "box outside the glass");

  Rgb over = At({0.35f, 0, -1});
  EXPECT_GT(over.r, 70) << "the box shows through the glass";
  EXPECT_LT(over.r, 200) << "the glass covers the box";
  EXPECT_GT(over.b, 70) << "the glass is blue";
  Rgb overBackground = At({1.2f, 0, -1});
  EXPECT_GT(overBackground.b - overBackground.r, 153 - 51 + 10) << "blue glass over the background";
}

TEST_F(GlRendererTest, ClearsWithTheCameraBackgroundAndDrawsOpaqueThenGlass) { DrawAndCheckBoxBehindGlass(*renderer_); }

void DrawAndCheckShadowOnTheFloor(GlRenderer& renderer);

// A slanted yellow box: drawn plain into a single-sampled frame its edges
// are stairs of pure colours; smoothed, the stairs blend while flat areas
// keep their colour exactly, and the frame's depth still hides what a later
// pass draws behind the box.
void DrawAndCheckSmoothedEdges(GlRenderer& renderer) {
  struct Wall : RenderPass {
    MeshPtr mesh = CreateBox({Vec3(20, 20, 0.01f)});
    Material material = *MakeMaterial(Shading::Unlit, {0, 1, 0, 1});
    void Draw(GlRenderer& r, const FrameView&) override {
      r.DrawMesh(mesh, 0, material, glm::translate(Mat4(1.0f), Vec3(0, 0, 1)));
    }
  } wall;
  Scene scene;
  Camera* cam = AddCamera(scene);
  SceneObject* box =
      ShowMesh(scene, CreateBox({Vec3(1.6f, 1.6f, 0.2f)}), MakeMaterial(Shading::Unlit, {1, 1, 0, 1}), {0, 0, 0});
  box->SetRotation(glm::angleAxis(glm::radians(20.0f), Vec3(0, 0, 1)));
  // Pixels that are neither the box, the background nor the wall.
  auto blended = [] {
    std::vector<uint8_t> px(kSize * kSize * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    auto near = [](const uint8_t* p, Rgb c) {
      return std::abs(p[0] - c.r) <= 8 && std::abs(p[1] - c.g) <= 8 && std::abs(p[2] - c.b) <= 8;
    };
    int count = 0;
    for (size_t i = 0; i < px.size(); i += 4)
      if (!near(&px[i], {255, 255, 0}) && !near(&px[i], {51, 102, 153}) && !near(&px[i], {0, 255, 0})) ++count;
    return count;
  };
  auto At = [&](Vec3 world) { return ReadPixel(PixelOf(*cam, world)); };

  renderer.Render(scene);
  EXPECT_EQ(blended(), 0) << "a single-sampled frame has hard edges";
  renderer.SetEdgeSmoothing(true);
  renderer.Render(scene);
  EXPECT_GT(blended(), 40) << "the box's four edges are smoothed";
  ExpectNear(At({0, 0, -0.1f}), {255, 255, 0}, 1, "inside the box");
  ExpectNear(ReadPixel(0, 0), {51, 102, 153}, 1, "the background");

  renderer.AddPass(PassStage::AfterTransparent, &wall);
  renderer.Render(scene);
  ExpectNear(At({0, 0, -0.1f}), {255, 255, 0}, 1, "the box hides the wall behind it");
  ExpectNear(ReadPixel(0, 0), {0, 255, 0}, 1, "the wall over the background");
  renderer.RemovePass(&wall);
  renderer.SetEdgeSmoothing(false);
}

class SingleSampledGlTest : public testing::OffscreenGlTest<kSize> {};

TEST_F(SingleSampledGlTest, EdgeSmoothingBlendsStairsAndKeepsFlatColoursAndDepth) {
  GlRenderer renderer;
  DrawAndCheckSmoothedEdges(renderer);
}

// With partial redraw, a still glass body of several sub-meshes pairs with
// itself from frame to frame however the other draws are ordered: a box
// moving through a crowd of boxes (it changes the nearest-first order of the
// opaque surfaces every frame) has only its own pixels drawn again.
TEST_F(SingleSampledGlTest, PartialRedrawLeavesAStillGlassBodyOfSeveralPartsAlone) {
  Scene scene;
  AddCamera(scene);
  // A crowd on the right, made before and after the glass.
  auto crowd = [&](int from, int to) {
    for (int i = from; i < to; ++i)
      ShowMesh(scene, CreateBox({Vec3(0.1f)}), MakeMaterial(Shading::Unlit, {1, 0.5f, 0, 1}),
               {0.4f + 0.2f * static_cast<float>(i % 8), -1.4f + 0.3f * static_cast<float>(i / 8),
                -2.0f + 0.05f * static_cast<float>((i * 7) % 80)});
  };
  crowd(0, 40);
  MeshPtr panes = CreateBox({Vec3(1.4f, 3.0f, 0.4f)});
  const std::vector<uint32_t> all = panes->AllTriangles();
  panes->SetSubMeshCount(3);
  for (int part = 0; part < 3; ++part)
    panes->SetTriangles(std::vector<uint32_t>(all.begin() + part * 12, all.begin() + part * 12 + 12), part);
  SceneObject* glass = ShowMesh(scene, panes, MakeMaterial(Shading::Transparent, {0.8f, 0.9f, 1, 0.3f}), {-1.3f, 0, 0});
  glass->GetComponent<MeshRenderer>()->SetMaterials({MakeMaterial(Shading::Transparent, {0.8f, 0.9f, 1, 0.3f}),
                                                     MakeMaterial(Shading::Transparent, {0.9f, 0.8f, 1, 0.3f}),
                                                     MakeMaterial(Shading::Transparent, {1, 0.9f, 0.8f, 0.3f})});
  crowd(40, 80);
  SceneObject* mover = ShowMesh(scene, CreateBox({Vec3(0.15f)}), MakeMaterial(Shading::Unlit, {0, 1, 0, 1}), {1.2f, 1.6f, -2});
  GlRenderer renderer;
  renderer.SetPartialRedraw(true);
  renderer.Render(scene);
  const int64_t glassPixels = [&] {
    const Bounds b = glass->GetComponent<MeshRenderer>()->WorldBounds();
    const Camera& cam = *Camera::main();
    const Vec3 lo = cam.WorldToScreenPoint(b.center - b.extents * Vec3(1, 1, 0) - Vec3(0, 0, b.extents.z));
    const Vec3 hi = cam.WorldToScreenPoint(b.center + b.extents * Vec3(1, 1, 0) - Vec3(0, 0, b.extents.z));
    return static_cast<int64_t>((hi.x - lo.x) * (hi.y - lo.y));
  }();
  ASSERT_GT(glassPixels, 400);
  for (int frame = 1; frame <= 30; ++frame) {
    mover->SetPosition({1.2f, 1.6f, -2.0f + 0.14f * static_cast<float>(frame)});
    renderer.Render(scene);
    const RenderStats& s = renderer.stats();
    ASSERT_FALSE(s.wholeFrame) << "frame " << frame;
    EXPECT_LT(s.redrawPixels, glassPixels / 4) << "frame " << frame << ": more than the moving box was drawn again";
  }
}

// The shaders and calls keep to OpenGL ES 3.0: the same frames come out of
// an ES context.
TEST(GlesContext, DrawsTheSameFrame) {
  WindowDef def;
  def.width = def.height = kSize;
  def.offscreen = true;
  def.vsync = false;
  def.preferGles = true;
  std::string error;
  auto window = Window::Open(def, error);
  ASSERT_TRUE(window) << kNoGlContext << error;
  ASSERT_NE(window->glVersion().find("OpenGL ES 3"), std::string::npos) << window->glVersion();
  Screen::SetSize(kSize, kSize);
  LogCapture log;
  {
    GlRenderer renderer;
    DrawAndCheckBoxBehindGlass(renderer);
    DrawAndCheckShadowOnTheFloor(renderer);
  }
  EXPECT_FALSE(log.Contains("shader program failed")) << (log.Lines().empty() ? "" : log.Lines().front());
}

TEST(GlesContext, SmoothsEdges) {
  WindowDef def;
  def.width = def.height = kSize;
  def.offscreen = true;
  def.vsync = false;
  def.preferGles = true;
  def.msaaSamples = 0;
  std::string error;
  auto window = Window::Open(def, error);
  ASSERT_TRUE(window) << kNoGlContext << error;
  Screen::SetSize(kSize, kSize);
  LogCapture log;
  {
    GlRenderer renderer;
    DrawAndCheckSmoothedEdges(renderer);
  }
  EXPECT_FALSE(log.Contains("smoothing")) << (log.Lines().empty() ? "" : log.Lines().front());
}

TEST_F(GlRendererTest, GlassIsSortedBackToFront) {
  Scene scene;
  Camera* cam = AddCamera(scene, {1, 1, 1, 1});
  // The near pane first: unsorted, the far one would land on top.
  ShowMesh(scene, CreateBox({Vec3(1, 1, 0.02f)}), MakeMaterial(Shading::Transparent, {0, 1, 0, 0.6f}, 0), {0, 0, -1});
  ShowMesh(scene, CreateBox({Vec3(1, 1, 0.02f)}), MakeMaterial(Shading::Transparent, {0, 0, 1, 0.6f}, 0), {0, 0, 1});
  Draw(scene);
  Rgb mid = At(*cam, {0, 0, -1});
  EXPECT_GT(mid.g, mid.b + 40) << "the near green pane lies over the far blue one";
  EXPECT_GT(mid.b, 30) << "the far pane shows through";
}

TEST_F(GlRendererTest, LitSurfacesFaceTheKeyLightAndSubMeshesTakeTheirMaterials) {
  Scene scene;
  Camera* cam = AddCamera(scene);
  // Two sub-meshes: left and right half of a quad; three materials, so the
  // second sub-mesh takes the second one.
  auto quad = std::make_shared<Mesh>();
  quad->vertices = {{-1, -0.5f, 0}, {0, -0.5f, 0}, {-1, 0.5f, 0}, {0, 0.5f, 0},
                    {0, -0.5f, 0},  {1, -0.5f, 0}, {0, 0.5f, 0},  {1, 0.5f, 0}};
  quad->normals.assign(8, Vec3(0, 0, -1));
  quad->SetSubMeshCount(2);
  quad->SetTriangles({0, 2, 1, 1, 2, 3}, 0);
  quad->SetTriangles({4, 6, 5, 5, 6, 7}, 1);
  quad->RecalculateBounds();
  SceneObject* o = ShowMesh(scene, quad, MakeMaterial(Shading::Unlit, {1, 1, 0, 1}), {0, 1.2f, 0});
  o->GetComponent<MeshRenderer>()->SetMaterials(
      {MakeMaterial(Shading::Unlit, {1, 1, 0, 1}), MakeMaterial(Shading::Unlit, {0, 1, 1, 1}),
       MakeMaterial(Shading::Unlit, {1, 0, 1, 1})});
  ShowMesh(scene, CreateSphere({0.9f, 32, 16}), MakeMaterial(Shading::Lit, {0.8f, 0.8f, 0.8f, 1}, 0), {0, -0.8f, 0});
  Draw(scene);

  ExpectNear(At(*cam, {-0.5f, 1.2f, 0}), {255, 255, 0}, 1, "first sub-mesh");
  ExpectNear(At(*cam, {0.5f, 1.2f, 0}), {0, 255, 255}, 1, "second sub-mesh");
  // The key light comes from the upper left, in front.
  Rgb lit = At(*cam, {-0.45f, -0.35f, -0.6f}), shade = At(*cam, {0.45f, -1.25f, -0.6f});
  EXPECT_GT(lit.r, shade.r + 40);
  EXPECT_NEAR(lit.r, lit.g, 25) << "a grey surface stays grey under a warm light";
}

// Paper with both windings and one normal, seen from the side its normal
// points away from, is lit like a one-sided sheet facing the viewer.
TEST_F(GlRendererTest, TwoSidedSheetsAreLitOnTheSideInView) {
  Scene scene;
  Camera* cam = AddCamera(scene);
  cam->sceneObject()->SetPosition({0, 0, 5});
  cam->sceneObject()->SetEulerAngles({0, 180, 0});
  auto sheet = [](Vec3 normal, bool twoSided) {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    m->normals.assign(4, normal);
    std::vector<uint32_t> t = {0, 2, 1, 0, 3, 2};  // faces +z
    if (twoSided) t.insert(t.end(), {0, 1, 2, 0, 2, 3});
    m->SetTriangles(t);
    m->RecalculateBounds();
    return m;
  };
  ShowMesh(scene, sheet({0, 0, -1}, true), MakeMaterial(Shading::Lit, {0.6f, 0.6f, 0.6f, 1}), {0.7f, 0, 0});
  ShowMesh(scene, sheet({0, 0, 1}, false), MakeMaterial(Shading::Lit, {0.6f, 0.6f, 0.6f, 1}), {-0.7f, 0, 0});
  Draw(scene);
  Rgb paper = At(*cam, {0.7f, 0, 0}), plain = At(*cam, {-0.7f, 0, 0});
  ASSERT_NE(paper.r, 153) << "the sheet is drawn";
  ExpectNear(paper, plain, 6, "two-sided sheet");
}

// A box over a floor, seen from behind: the key light comes from the front,
// so shadows fall away from the usual view.
void DrawAndCheckShadowOnTheFloor(GlRenderer& renderer) {
  Scene scene;
  Camera* cam = AddCamera(scene);
  SceneObject* eye = cam->sceneObject();
  eye->SetPosition({0, 5, 6});
  eye->SetRotation(glm::quatLookAtLH(glm::normalize(Vec3(0, -1, 0) - eye->position()), Vec3(0, 1, 0)));
  SceneObject* floor =
      ShowMesh(scene, CreateBox({Vec3(8, 0.1f, 8)}), MakeMaterial(Shading::Lit, {0.5f, 0.5f, 0.5f, 1}, 0), {0, -1, 0});
  SceneObject* box = ShowMesh(scene, CreateBox(), MakeMaterial(Shading::Lit, {1, 0, 0, 1}, 0), {0, 0, 0});
  // Where the light passing the box's centre meets the floor, and its mirror
  // image across the camera's view, in the open (the key light comes from
  // the left).
  Vec3 toLight = glm::normalize(renderer.lighting().keyDirection);
  ASSERT_LT(toLight.x, -0.2f);
  Vec3 shaded = -toLight * (0.95f / toLight.y);
  Vec3 open{-shaded.x, shaded.y, shaded.z};

  LightingDef full = renderer.lighting();
  full.shadowStrength = 1;  // no key light at all in shadow
  renderer.SetLighting(full);
  renderer.Render(scene);
  auto At = [&](Vec3 world) { return ReadPixel(PixelOf(*cam, world)); };
  Rgb inShadow = At(shaded), inLight = At(open);
  EXPECT_LT(inShadow.r, inLight.r - 40) << "the box shades the floor";

  // A surface that only receives still shows the shadow; a box that does
  // not cast leaves none.
  floor->GetComponent<MeshRenderer>()->castShadows = false;
  renderer.Render(scene);
  EXPECT_LT(At(shaded).r, At(open).r - 40) << "the floor receives without casting";
  box->GetComponent<MeshRenderer>()->castShadows = false;
  renderer.Render(scene);
  ExpectNear(At(shaded), At(open), 3, "a box that casts nothing");
  box->GetComponent<MeshRenderer>()->castShadows = true;
  // A surface that takes no shadows shows none, and leaves the others
  // drawn after it taking theirs.
  floor->GetComponent<MeshRenderer>()->receiveShadows = false;
  renderer.Render(scene);
  ExpectNear(At(shaded), At(open), 3, "a floor that takes no shadows");
  floor->GetComponent<MeshRenderer>()->receiveShadows = true;
  box->GetComponent<MeshRenderer>()->receiveShadows = false;
  renderer.Render(scene);
  EXPECT_LT(At(shaded).r, At(open).r - 40) << "the floor takes the shadow of a box that takes none";
  box->GetComponent<MeshRenderer>()->receiveShadows = true;

  LightingDef noShadows = renderer.lighting();
  noShadows.shadows = false;
  renderer.SetLighting(noShadows);
  renderer.Render(scene);
  ExpectNear(At(shaded), At(open), 3, "without shadows the floor is lit alike");
}

TEST_F(GlRendererTest, LitSurfacesCastSoftShadowsOfTheKeyLight) { DrawAndCheckShadowOnTheFloor(*renderer_); }

// Lit surfaces out of view stay in the shadow pass only while they lie in
// the light's box around what is in view; beyond it they cost draws for
// nothing.
TEST_F(GlRendererTest, CastersFarOutOfViewAreLeftOutOfTheShadowMap) {
  Scene scene;
  AddCamera(scene);
  // A wide plate in view: the light's box reaches some way around it.
  ShowMesh(scene, CreateBox({Vec3(20, 0.1f, 20)}), MakeMaterial(Shading::Lit, {1, 0, 0, 1}), {0, -1, 0});
  Draw(scene);
  const int alone = renderer_->stats().drawCalls;
  ASSERT_EQ(alone, 2) << "the plate in the shadow map and on screen";
  SceneObject* near = ShowMesh(scene, CreateBox(), MakeMaterial(Shading::Lit, {1, 0, 0, 1}), {0, 0, -7});
  Draw(scene);
  EXPECT_EQ(renderer_->stats().drawCalls, alone + 1) << "behind the camera but in the light's box";
  scene.Destroy(near);
  scene.FreeDestroyed();
  for (Vec3 p : {Vec3(60, 0, 0), Vec3(0, -60, 0), Vec3(0, 0, 3000)})
    ShowMesh(scene, CreateBox(), MakeMaterial(Shading::Lit, {1, 0, 0, 1}), p);
  Draw(scene);
  EXPECT_EQ(renderer_->stats().drawCalls, alone);
}

TEST_F(GlRendererTest, MeshesUploadOnceAndAgainWhenChangedAndAreDroppedWhenGone) {
  Scene scene;
  Camera* cam = AddCamera(scene);
  auto mesh = CreateBox();
  mesh->colors32.assign(mesh->vertices.size(), Color32(255, 0, 0, 255));
  auto material = MakeMaterial(Shading::Unlit, {1, 1, 1, 1});
  material->useVertexColor = true;
  SceneObject* box = ShowMesh(scene, mesh, material, {0, 0, 0});
  Draw(scene);
  ExpectNear(At(*cam, {0, 0, -0.5f}), {255, 0, 0}, 1, "vertex colour");
  uint64_t uploads = renderer_->stats().meshUploads;
  Draw(scene);
  EXPECT_EQ(renderer_->stats().meshUploads, uploads) << "an unchanged mesh is not uploaded again";

  mesh->colors32.assign(mesh->vertices.size(), Color32(0, 255, 0, 255));
  mesh->MarkChanged();
  Draw(scene);
  EXPECT_EQ(renderer_->stats().meshUploads, uploads + 1);
  ExpectNear(At(*cam, {0, 0, -0.5f}), {0, 255, 0}, 1, "changed vertex colour");

  // A mesh that breaks its own index list draws what is sound.
  mesh->SetTriangles({0, 1, 2, 0, 1, 9999});
  EXPECT_NO_FATAL_FAILURE(Draw(scene));

  EXPECT_EQ(renderer_->cachedMeshCount(), 1u);
  scene.Destroy(box);
  scene.FreeDestroyed();
  mesh.reset();
  Draw(scene);
  EXPECT_EQ(renderer_->cachedMeshCount(), 0u);
}

TEST_F(GlRendererTest, HiddenScaledAwayAndOutOfViewRenderersAreNotDrawn) {
  Scene scene;
  Camera* cam = AddCamera(scene);
  SceneObject* off = ShowMesh(scene, CreateBox(), MakeMaterial(Shading::Unlit, {1, 0, 0, 1}), {-1, 0, 0});
  off->GetComponent<MeshRenderer>()->enabled = false;
  SceneObject* parent = scene.CreateObject("parent");
  ShowMesh(scene, CreateBox(), MakeMaterial(Shading::Unlit, {1, 0, 0, 1}), {1, 0, 0})->SetParent(parent);
  parent->SetActive(false);
  ShowMesh(scene, CreateBox(), MakeMaterial(Shading::Unlit, {1, 0, 0, 1}), {0, 1.2f, 0})->SetLocalScale(Vec3(0.0f));
  // Out of view: behind the camera, far off to the side, beyond the far plane.
  for (Vec3 p : {Vec3(0, 0, -8), Vec3(40, 0, 0), Vec3(0, 0, 2000)})
    ShowMesh(scene, CreateBox(), MakeMaterial(Shading::Transparent, {1, 0, 0, 0.5f}), p);
  // Half in view at the left edge.
  ShowMesh(scene, CreateBox(), MakeMaterial(Shading::Unlit, {0, 1, 0, 1}), {-2.8f, 0, 0});
  Draw(scene);
  for (Vec3 p : {Vec3(-1, 0, -0.5f), Vec3(1, 0, -0.5f), Vec3(0, 1.2f, -0.5f)})
    ExpectNear(At(*cam, p), {51, 102, 153}, 1, "background");
  ExpectNear(At(*cam, {-2.45f, 0, -0.5f}), {0, 255, 0}, 1, "the box at the edge");
  EXPECT_EQ(renderer_->stats().itemsDrawn, 1);
}

TEST_F(GlRendererTest, DepthTextureOnlyWhenTheCameraAsksForIt) {
  Scene scene;
  Camera* cam = AddCamera(scene);
  SceneObject* box = ShowMesh(scene, CreateBox(), MakeMaterial(Shading::Lit, {1, 0, 0, 1}), {0, 0, 0});
  Draw(scene);
  EXPECT_EQ(renderer_->depthTexture(), 0u);

  cam->depthTextureMode = DepthTextureDepth;
  // The shadow map drawn again, as the smoothed frame below does for the
  // box it moves, so the two frames' draws compare.
  renderer_->ForceFullRedraw();
  Draw(scene);
  ASSERT_NE(renderer_->depthTexture(), 0u);
  std::vector<float> depth(kSize * kSize);
  glBindTexture(GL_TEXTURE_2D, renderer_->depthTexture());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  Vec2 centre = PixelOf(*cam, {0, 0, -0.5f});
  float boxDepth = depth[static_cast<int>(centre.y) * kSize + static_cast<int>(centre.x)];
  EXPECT_FLOAT_EQ(depth[0], 1.0f) << "nothing in the corner";
  EXPECT_GT(boxDepth, 0.0f);
  EXPECT_LT(boxDepth, 0.999f);
  // The colour frame is the same with or without the pre-pass.
  ExpectNear(ReadPixel(0, 0), {51, 102, 153}, 1, "corner");

  // A smoothed frame copies its own depth instead of drawing it twice: the
  // same depth as the pre-pass's, of this frame (the box moved nearer).
  const int withPrePass = renderer_->stats().drawCalls;
  box->SetPosition({0, 0, -1});
  renderer_->SetEdgeSmoothing(true);
  Draw(scene);
  EXPECT_EQ(renderer_->stats().drawCalls, withPrePass) << "the smoothing pass in place of the pre-pass";
  std::vector<float> copied(kSize * kSize, -1.0f);
  glBindTexture(GL_TEXTURE_2D, renderer_->depthTexture());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, copied.data());
  renderer_->SetEdgeSmoothing(false);
  Draw(scene);
  glBindTexture(GL_TEXTURE_2D, renderer_->depthTexture());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  EXPECT_LT(copied[static_cast<int>(centre.y) * kSize + static_cast<int>(centre.x)], boxDepth - 0.01f);
  for (size_t i = 0; i < depth.size(); ++i) ASSERT_NEAR(copied[i], depth[i], 1e-6f) << "pixel " << i;
}

// Writes a picture of w x h pixels; `pixel(x, y)` gives RGBA, row 0 on top.
void WritePicture(const std::filesystem::path& path, int w, int h,
                  const std::function<std::array<uint8_t, 4>(int, int)>& pixel) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto rgba = pixel(x, y);
      std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4, rgba.data(), 4);
    }
  ASSERT_EQ(IMG_SavePNG(s, path.string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

TEST_F(GlRendererTest, TexturesComeFromPicturesWithTheirTopRowUp) {
  // A picture: top half green, bottom half red.
  TempFolder folder;
  const auto path = folder.path() / "two-tone.png";
  WritePicture(path, 4, 4, [](int, int y) {
    return std::array<uint8_t, 4>{uint8_t(y < 2 ? 0 : 255), uint8_t(y < 2 ? 255 : 0), 0, 255};
  });

  Scene scene;
  Camera* cam = AddCamera(scene);
  auto pictured = MakeMaterial(Shading::Unlit, {1, 1, 1, 1});
  pictured->texture = path.string();
  ShowMesh(scene, CreateBox({Vec3(1.5f)}), pictured, {-0.9f, 0, 0});
  auto missing = MakeMaterial(Shading::Unlit, {0, 0, 1, 1});
  missing->texture = "no/such/picture.png";
  ShowMesh(scene, CreateBox({Vec3(1.5f)}), missing, {0.9f, 0, 0});
  LogCapture log;
  Draw(scene);
  Draw(scene);
  ExpectNear(At(*cam, {-0.9f, 0.5f, -0.75f}), {0, 255, 0}, 2, "upper half");
  ExpectNear(At(*cam, {-0.9f, -0.5f, -0.75f}), {255, 0, 0}, 2, "lower half");
  ExpectNear(At(*cam, {0.9f, 0, -0.75f}), {0, 0, 255}, 1, "a missing picture leaves the colour");
  int warnings = 0;
  for (const std::string& line : log.Lines()) warnings += line.find("no/such/picture.png") != std::string::npos;
  EXPECT_EQ(warnings, 1) << "a missing picture is reported once";
  EXPECT_EQ(renderer_->stats().textureLoads, 2u);
}

TEST_F(GlRendererTest, SpritesDrawOverOpaqueSurfacesBySortingOrderThroughTheirPictures) {
  // Left half opaque green, right half clear.
  TempFolder folder;
  const auto path = folder.path() / "half-clear.png";
  WritePicture(path, 4, 4, [](int x, int) {
    return x < 2 ? std::array<uint8_t, 4>{0, 255, 0, 255} : std::array<uint8_t, 4>{0, 0, 0, 0};
  });
  Scene scene;
  Camera* cam = AddCamera(scene);
  ShowMesh(scene, CreateBox(), MakeMaterial(Shading::Unlit, {1, 0, 0, 1}), {-0.8f, 0, 0});
  auto sprite = [&](Vec3 at, Color color, int order, std::string picture = "") {
    SceneObject* o = scene.CreateObject("sprite");
    o->SetPosition(at);
    auto* s = o->AddComponent<SpriteRenderer>();
    s->color = color;
    s->sortingOrder = order;
    s->sprite = std::move(picture);
    s->pixels = {60, 60};  // 0.6 units across
    return s;
  };
  sprite({-0.8f, 0, -1}, {1, 1, 1, 1}, 0, path.string());
  sprite({-0.8f, 0.8f, 2}, {1, 0, 1, 1}, 5);   // behind the box's top edge
  sprite({1.35f, 0, 1}, {1, 1, 0, 1}, 1);      // further away on the same line of sight, drawn later
  sprite({0.9f, 0, -1}, {0, 0, 1, 1}, 0);
  sprite({0.9f, 1.0f, 0}, {0, 0, 1, 1}, 0)->enabled = false;
  Draw(scene);

  ExpectNear(At(*cam, {-0.95f, 0, -1}), {0, 255, 0}, 2, "opaque half of the picture");
  ExpectNear(At(*cam, {-0.65f, 0, -1}), {255, 0, 0}, 2, "the box through the clear half");
  ExpectNear(At(*cam, {-0.8f, 0.45f, -0.5f}), {255, 0, 0}, 1, "a sprite behind the box stays hidden");
  ExpectNear(At(*cam, {-0.8f, 0.8f, 2}), {255, 0, 255}, 1, "and shows beside it");
  ExpectNear(At(*cam, {0.9f, 0, -1}), {255, 255, 0}, 1, "the higher sorting order on top");
  ExpectNear(At(*cam, {0.9f, 1.0f, 0}), {51, 102, 153}, 1, "a disabled sprite");
}

// A pass added at a stage draws inside the frame, through DrawMesh.
TEST_F(GlRendererTest, PassesDrawAtTheirStage) {
  struct Overlay : RenderPass {
    MeshPtr quad = CreateBox({Vec3(0.5f, 0.5f, 0.01f)});
    Material material = *MakeMaterial(Shading::Unlit, {1, 1, 1, 1});
    int calls = 0;
    void Draw(GlRenderer& r, const FrameView& view) override {
      ++calls;
      EXPECT_EQ(view.width, kSize);
      r.DrawMesh(quad, 0, material, glm::translate(Mat4(1.0f), Vec3(0, 0, -2)));
    }
  } overlay;
  Scene scene;
  Camera* cam = AddCamera(scene);
  renderer_->AddPass(PassStage::AfterTransparent, &overlay);
  Draw(scene);
  EXPECT_EQ(overlay.calls, 1);
  ExpectNear(At(*cam, {0, 0, -2}), {255, 255, 255}, 1, "overlay");
  renderer_->RemovePass(&overlay);
  Draw(scene);
  EXPECT_EQ(overlay.calls, 1);
  ExpectNear(At(*cam, {0, 0, -2}), {51, 102, 153}, 1, "background");
}

Rgb PngPixel(SDL_Surface* s, int x, int y) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  auto* p = static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
  Rgb out{p[0], p[1], p[2]};
  SDL_FreeSurface(rgba);
  return out;
}

TEST(Screenshot, WritesTheFrameTopRowFirst) {
  Screen::SetSize(48, 80);
  Scene scene;
  Application app(scene);
  Camera* cam = AddCamera(scene);
  ShowMesh(scene, CreateBox({Vec3(0.6f)}), MakeMaterial(Shading::Unlit, {1, 0, 0, 1}), {0, 1.2f, 0});
  TempFolder folder;
  const auto path = folder.path() / "shot.png";
  std::string error;
  ASSERT_TRUE(RenderScreenshot(app, 2, path.string(), error)) << kNoGlContext << error;

  SDL_Surface* shot = IMG_Load(path.string().c_str());
  ASSERT_NE(shot, nullptr) << IMG_GetError();
  EXPECT_EQ(shot->w, 48);
  EXPECT_EQ(shot->h, 80);
  Vec2 box = PixelOf(*cam, {0, 1.2f, -0.3f});  // bottom-left origin
  ExpectNear(PngPixel(shot, static_cast<int>(box.x), 80 - 1 - static_cast<int>(box.y)), {255, 0, 0}, 1, "box");
  ExpectNear(PngPixel(shot, 0, 79), {51, 102, 153}, 1, "corner");
  SDL_FreeSurface(shot);

  EXPECT_FALSE(RenderScreenshot(app, 1, "/no/such/folder/shot.png", error));
  EXPECT_NE(error.find("/no/such/folder/shot.png"), std::string::npos) << error;
}

// The board built in code, rendered at phone size; the picture is kept for
// looking at where HOOPSORT_RENDER_DEMO names, and otherwise removed.
TEST(Screenshot, DemoBoard) {
  Screen::SetSize(540, 960);
  Scene scene;
  Application app(scene);
  testing::BuildDemoBoard(scene);
  const char* wanted = std::getenv("HOOPSORT_RENDER_DEMO");
  TempFolder folder;
  const std::string path = wanted && *wanted ? std::string(wanted) : (folder.path() / "demo.png").string();
  std::string error;
  ASSERT_TRUE(RenderScreenshot(app, 3, path, error)) << kNoGlContext << error;
  SDL_Surface* shot = IMG_Load(path.c_str());
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 540);
  // The front of the lowest hoop on the middle post is green.
  Vec2 hoop = PixelOf(*Camera::main(), {0, 0.23f, -0.8f});
  Rgb green = PngPixel(shot, static_cast<int>(hoop.x), 960 - 1 - static_cast<int>(hoop.y));
  EXPECT_GT(green.g, green.r + 40);
  EXPECT_GT(green.g, green.b + 40);
  SDL_FreeSurface(shot);
  if (wanted && *wanted) std::printf("demo board: %s\n", path.c_str());
}

}  // namespace
}  // namespace engine
