/*
 * Renders small sprite scenes into an off-screen target and reads single pixels back to check
 * sorting order, blending and depth against solid meshes. The fixture supplies the renderer, the
 * scene and an orthographic camera with a black background. Tests place sprites, render once, then
 * probe world positions through that same camera.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/screen.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/shown_meshes.h"

namespace engine {
namespace {

using testing::ExpectNear;

constexpr int kSize = 64;

class SpritePassTest : public testing::OffscreenGlTest<kSize> {
 protected:
  void SetUp() override {
    OffscreenGlTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it is checked here
    // before a renderer is made without a context.
    if (HasFatalFailure()) return;
    renderer_ = std::make_unique<GlRenderer>();
    SceneObject* eye = scene_.CreateObject("Main Camera");
    eye->SetPosition({0, 0, -5});
    camera_ = eye->AddComponent<Camera>();
    camera_->orthographic = true;
    camera_->orthographicSize = 2;
    camera_->backgroundColor = {0, 0, 0, 1};
  }
  // Destroys the renderer ahead of the scene; by member order alone it would outlive it.
  void TearDown() override { renderer_.reset(); }

  // A hundred pixels make one world unit, so the default sprite is 1 x 1, centred on its position.
  SpriteRenderer* Sprite(const char* name, Color color, int order, Vec3 at, Vec2 pixels = {100, 100}) {
    SceneObject* o = scene_.CreateObject(name);
    o->SetPosition(at);
    auto* s = o->AddComponent<SpriteRenderer>();
    s->color = color;
    s->sortingOrder = order;
    s->pixels = pixels;
    return s;
  }
  testing::Rgb At(Vec3 world) { return testing::ReadPixel(Vec2(camera_->WorldToScreenPoint(world))); }

  std::unique_ptr<GlRenderer> renderer_;
  Scene scene_;
  Camera* camera_ = nullptr;
};

TEST_F(SpritePassTest, HigherSortingOrdersCoverLowerOnesWhateverTheirCreation) {
  Sprite("top", {0, 0, 1, 1}, 5, {0.5f, 0, 0});              // 1 x 1 at x 0..1
  Sprite("bottom", {1, 0, 0, 1}, 1, {0, 0, 0}, {200, 100});  // 2 x 1 at x -1..1
  SpriteRenderer* hidden = Sprite("hidden", {0, 1, 0, 1}, 9, {0, 0, 0});
  // Its order is the highest, so it would cover the others in green if disabled sprites were
  // drawn.
  hidden->enabled = false;
  renderer_->Render(scene_);
  ExpectNear(At({-0.5f, 0, 0}), {255, 0, 0}, 2, "bottom sprite alone");
  ExpectNear(At({0.5f, 0, 0}), {0, 0, 255}, 2, "top sprite over the bottom one");
  ExpectNear(At({0, 0.8f, 0}), {0, 0, 0}, 2, "background above both");
}

TEST_F(SpritePassTest, SpritesBlendAndHideBehindNearerSurfaces) {
  Sprite("half", {1, 1, 1, 0.5f}, 0, {0, 0, 0}, {300, 100});
  // The box's centre is at z -1, between the camera at -5 and the sprite at 0, and it spans x 0.75
  // to 1.25, leaving the probe at x -1 clear.
  testing::ShowMesh(scene_, CreateBox({Vec3(0.5f)}), testing::MakeMaterial(Shading::Unlit, {1, 0, 0, 1}), {1, 0, -1},
                    "box");
  renderer_->Render(scene_);
  // Half of 255 is 127.5, hence 128 within the tolerance.
  ExpectNear(At({-1, 0, 0}), {128, 128, 128}, 2, "half white over black");
  ExpectNear(At({1, 0, 0}), {255, 0, 0}, 2, "the nearer box hides the sprite");
}

}  // namespace
}  // namespace engine
