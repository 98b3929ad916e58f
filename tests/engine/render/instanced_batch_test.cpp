// Instanced drawing on a small scene made to catch it out: surfaces alike
// but for colour (one of them mirrored), lit and shadowed, and glass bodies
// alike that cover each other with another glass between them, where the
// order of blending shows. Drawn both ways, the pictures are the same.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/shapes.h"
#include "engine/scene/scene.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/shown_meshes.h"

namespace engine {
namespace {

constexpr int kSize = 128;

using testing::MakeMaterial;
using testing::ShowMesh;

std::vector<uint8_t> Frame() {
  std::vector<uint8_t> rgba(kSize * kSize * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int count = 0;
  for (size_t i = 0; i < a.size(); i += 4)
    if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++count;
  return count;
}

class InstancedBatchTest : public testing::OffscreenGlTest<kSize, /*kMsaaSamples=*/4> {};

TEST_F(InstancedBatchTest, DrawsTheSamePixelsAsEachObjectAlone) {
  Scene scene;
  scene.MakeActive();
  SceneObject* eye = scene.CreateObject("Main Camera");
  eye->SetPosition({0, 1, -6});
  eye->SetRotation(glm::angleAxis(glm::radians(10.0f), Vec3(1, 0, 0)));
  Camera* camera = eye->AddComponent<Camera>();
  camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1.0f};
  camera->depthTextureMode = DepthTextureDepth;  // the glass reads the depth of what is behind it

  ShowMesh(scene, CreateBox({Vec3(8, 0.2f, 8)}), MakeMaterial(Shading::Lit, {0.9f, 0.85f, 0.8f, 1}), {0, -1.1f, 0});
  // Lit boxes of one mesh in four colours, turned, one mirrored.
  MeshPtr box = CreateBox({Vec3(0.5f)});
  const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0.2f, 0.3f, 1, 1}, {1, 1, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    SceneObject* o = ShowMesh(scene, box, MakeMaterial(Shading::Lit, colours[i], 0.6f),
                              {-1.5f + static_cast<float>(i), -0.7f, static_cast<float>(i % 2)});
    o->SetRotation(glm::angleAxis(glm::radians(25.0f * static_cast<float>(i)), Vec3(0, 1, 0)));
    if (i == 3) o->SetLocalScale({-1, 1, 1});
  }
  // Glass of one mesh in three parts: two bodies one behind the other over
  // the same pixels with a glass of another mesh between them, and a third
  // body alike off to the side.
  MeshPtr panes = CreateBox({Vec3(1.2f, 1.4f, 0.4f)});
  const std::vector<uint32_t> all = panes->AllTriangles();
  panes->SetSubMeshCount(3);
  for (int part = 0; part < 3; ++part)
    panes->SetTriangles(std::vector<uint32_t>(all.begin() + part * 12, all.begin() + part * 12 + 12), part);
  auto glass = [&](Vec3 at, Color c) {
    SceneObject* o = ShowMesh(scene, panes, MakeMaterial(Shading::Transparent, c, 0.9f), at);
    o->GetComponent<MeshRenderer>()->SetMaterials({MakeMaterial(Shading::Transparent, c, 0.9f),
                                                   MakeMaterial(Shading::Transparent, c * 0.8f, 0.9f),
                                                   MakeMaterial(Shading::Transparent, c * 0.6f, 0.9f)});
  };
  glass({-0.4f, 0.2f, 1.5f}, {1, 0.3f, 0.3f, 0.5f});
  ShowMesh(scene, CreateBox({Vec3(1.0f, 0.6f, 0.1f)}), MakeMaterial(Shading::Transparent, {0.3f, 1, 0.3f, 0.5f}),
           {-0.2f, 0.3f, 0.6f});
  glass({0.0f, 0.0f, -0.5f}, {0.3f, 0.3f, 1, 0.4f});
  glass({2.2f, 0.2f, 0.0f}, {1, 1, 0.3f, 0.4f});

  GlRenderer alone, instanced;
  alone.SetInstancing(false);
  alone.Render(scene);
  const std::vector<uint8_t> one = Frame();
  const int aloneDraws = alone.stats().drawCalls;
  instanced.Render(scene);
  const std::vector<uint8_t> other = Frame();
  EXPECT_EQ(DifferingPixels(one, other), 0);
  // Fewer calls: the boxes come together in each pass, and the glass
  // off to the side joins the body it does not cover.
  EXPECT_LT(instanced.stats().drawCalls, aloneDraws);
  EXPECT_EQ(instanced.stats().itemsDrawn, alone.stats().itemsDrawn);
}

// Where two surfaces lie at one depth the one drawn later shows, so a box
// alike to one drawn earlier must not be drawn together with it when that
// would take it ahead of a plate lying on its face: nearest first by the far
// side, the small green box comes before the plate, the large red box after.
TEST_F(InstancedBatchTest, KeepsTheOrderWhereSurfacesMeetAtOneDepth) {
  Scene scene;
  scene.MakeActive();
  SceneObject* eye = scene.CreateObject("Main Camera");
  eye->SetPosition({0, 0, -5});
  eye->AddComponent<Camera>()->backgroundColor = {0.2f, 0.4f, 0.6f, 1.0f};
  MeshPtr box = CreateBox({Vec3(1.0f)});
  ShowMesh(scene, box, MakeMaterial(Shading::Unlit, {0, 1, 0, 1}), {1.6f, 0, -2})->SetLocalScale(Vec3(0.5f));
  ShowMesh(scene, CreateBox({Vec3(0.8f, 0.8f, 0.0f)}), MakeMaterial(Shading::Unlit, {0, 0, 1, 1}), {0, 0, -1});
  ShowMesh(scene, box, MakeMaterial(Shading::Unlit, {1, 0, 0, 1}), {0, 0, 0})->SetLocalScale(Vec3(2.0f));

  GlRenderer alone, instanced;
  alone.SetInstancing(false);
  alone.Render(scene);
  const std::vector<uint8_t> one = Frame();
  instanced.Render(scene);
  EXPECT_EQ(DifferingPixels(one, Frame()), 0);
}

}  // namespace
}  // namespace engine
