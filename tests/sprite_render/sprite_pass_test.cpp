/*
 * Draws small scenes with the real OpenGL renderer into an off-screen window and checks single
 * pixels, to pin down how sprites are ordered, blended and hidden by solid surfaces. The window is
 * opened once for the whole suite, while each test gets its own scene, camera and renderer. A test
 * places objects, renders once, then turns world points into pixels through the same camera and
 * compares their colours.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/screen.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/window.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

constexpr int kSize = 64;

// Reads one pixel of the window's own framebuffer, with fractions of the position cut off. Alpha
// is read but not returned.
glm::ivec3 ReadPixel(Vec2 at) {
  uint8_t p[4] = {0, 0, 0, 0};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(static_cast<int>(at.x), static_cast<int>(at.y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

// Allows each channel to be off by 2 out of 255, since blending rounds: half white over black is
// 127.5 and may come back as 127 or 128.
void ExpectNear(glm::ivec3 got, glm::ivec3 want, const char* where) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 2) << where << " channel " << i;
}

class SpritePassTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WindowDef def;
    def.width = def.height = kSize;
    def.offscreen = true;
    def.vsync = false;
    def.msaaSamples = 0;
    window_ = Window::Open(def, *error_).release();
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test draws without a context.
    // TearDown still runs, and resetting the empty renderer does nothing.
    if (!window_) FAIL() << "no off-screen OpenGL context: " << *error_;
    window_->MakeCurrent();
    Screen::SetSize(kSize, kSize);
    renderer_ = std::make_unique<GlRenderer>();
    SceneObject* eye = scene_.CreateObject("Main Camera");
    eye->SetPosition({0, 0, -5});
    camera_ = eye->AddComponent<Camera>();
    camera_->orthographic = true;
    camera_->orthographicSize = 2;
    camera_->backgroundColor = {0, 0, 0, 1};
  }
  // The renderer goes first, while the suite's window and its context still exist.
  void TearDown() override { renderer_.reset(); }

  // A hundred sprite pixels make one world unit, so the default is a 1 x 1 square and {200, 100}
  // is 2 x 1, centred on `at`.
  SpriteRenderer* Sprite(const char* name, Color color, int order, Vec3 at, Vec2 pixels = {100, 100}) {
    SceneObject* o = scene_.CreateObject(name);
    o->SetPosition(at);
    auto* s = o->AddComponent<SpriteRenderer>();
    s->color = color;
    s->sortingOrder = order;
    s->pixels = pixels;
    return s;
  }
  glm::ivec3 At(Vec3 world) { return ReadPixel(Vec2(camera_->WorldToScreenPoint(world))); }

  static inline Window* window_ = nullptr;
  static inline std::string* error_ = new std::string;
  std::unique_ptr<GlRenderer> renderer_;
  Scene scene_;
  Camera* camera_ = nullptr;
};

TEST_F(SpritePassTest, HigherSortingOrdersCoverLowerOnesWhateverTheirCreation) {
  Sprite("top", {0, 0, 1, 1}, 5, {0.5f, 0, 0});              // 1 x 1 at x 0..1
  Sprite("bottom", {1, 0, 0, 1}, 1, {0, 0, 0}, {200, 100});  // 2 x 1 at x -1..1
  SpriteRenderer* hidden = Sprite("hidden", {0, 1, 0, 1}, 9, {0, 0, 0});
  hidden->enabled = false;
  renderer_->Render(scene_);
  ExpectNear(At({-0.5f, 0, 0}), {255, 0, 0}, "bottom sprite alone");
  ExpectNear(At({0.5f, 0, 0}), {0, 0, 255}, "top sprite over the bottom one");
  ExpectNear(At({0, 0.8f, 0}), {0, 0, 0}, "background above both");
}

TEST_F(SpritePassTest, SpritesBlendAndHideBehindNearerSurfaces) {
  // Three units wide, from x -1.5 to 1.5, so it lies under both sampled points: one shows the
  // blend, the other the box in front.
  Sprite("half", {1, 1, 1, 0.5f}, 0, {0, 0, 0}, {300, 100});
  SceneObject* box = scene_.CreateObject("box");
  // The eye is at z -5, so the box's centre is 4 units away and the sprite 5.
  box->SetPosition({1, 0, -1});
  box->AddComponent<MeshFilter>()->sharedMesh = CreateBox({Vec3(0.5f)});
  auto red = std::make_shared<Material>();
  red->shading = Shading::Unlit;
  red->color = {1, 0, 0, 1};
  box->AddComponent<MeshRenderer>()->SetMaterials({red});
  renderer_->Render(scene_);
  ExpectNear(At({-1, 0, 0}), {128, 128, 128}, "half white over black");
  ExpectNear(At({1, 0, 0}), {255, 0, 0}, "the nearer box hides the sprite");
}

}  // namespace
}  // namespace engine
