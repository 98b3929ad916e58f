// The renderer's quality steps: a lower resolution for the 3D scene under a
// UI drawn at full resolution, hard shadows, and anti-aliasing switched off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/app/screen.h"
#include "engine/log/log.h"
#include "engine/platform/sdl/window.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/ui_pass.h"
#include "engine/render/shapes.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/shown_meshes.h"

namespace engine {
namespace {

constexpr int kSize = 128;
const Color kBackground{0.2f, 0.4f, 0.6f, 1.0f};

using testing::MakeMaterial;
using testing::ShowMesh;

// RGB of every pixel of the last frame, bottom row first.
std::vector<uint8_t> Frame() {
  std::vector<uint8_t> rgba(kSize * kSize * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<uint8_t> rgb;
  for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  return rgb;
}

const uint8_t* At(const std::vector<uint8_t>& frame, int x, int y) { return &frame[(y * kSize + x) * 3]; }

bool Near(const uint8_t* p, testing::Rgb c, int tolerance = 8) {
  return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
}

// Pixels of rows [y0, y1) that are neither of two colours: the blend of an
// edge.
int Blended(const std::vector<uint8_t>& frame, int y0, int y1, testing::Rgb a, testing::Rgb b) {
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < kSize; ++x)
      if (!Near(At(frame, x, y), a) && !Near(At(frame, x, y), b)) ++count;
  return count;
}

// The largest difference of a channel between two frames in rows [y0, y1).
int Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int y0, int y1) {
  int most = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < kSize; ++x)
      for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(At(a, x, y)[c] - At(b, x, y)[c]));
  return most;
}

// The camera 5 units before the origin looking along +z; a red box in the
// upper half of the screen, slanted so its edges are stairs, and a line of
// text on a world-space canvas in the lower half.
class QualityStepsTest : public testing::OffscreenGlTest<kSize> {
 protected:
  void SetUp() override {
    OffscreenGlTest::SetUp();
    if (HasFatalFailure()) return;
    scene_.MakeActive();
    renderer_ = std::make_unique<GlRenderer>();
    renderer_->AddPass(PassStage::AfterTransparent, &ui_);
    SceneObject* eye = scene_.CreateObject("Main Camera");
    eye->SetPosition({0, 0, -5});
    eye->AddComponent<Camera>()->backgroundColor = kBackground;
    SceneObject* box =
        ShowMesh(scene_, CreateBox({Vec3(1.2f, 0.8f, 0.2f)}), MakeMaterial(Shading::Unlit, {1, 0, 0, 1}), {0, 1, 0});
    box->SetRotation(glm::angleAxis(glm::radians(20.0f), Vec3(0, 0, 1)));
    SceneObject* canvas = scene_.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->SetLocalScale(Vec3(0.01f));
    SceneObject* label = scene_.CreateObject("_label", canvas);
    label->SetLocalPosition({0, -120, 0});
    Text* text = label->AddComponent<Text>();
    text->size = {300, 80};
    text->text = "HOOPS";
    text->fontSize = 60;
  }
  void TearDown() override {
    if (renderer_) renderer_->RemovePass(&ui_);
    renderer_.reset();
  }

  glm::ivec2 BoxCentre() const { return glm::ivec2(Vec2(Camera::main()->WorldToScreenPoint({0, 1, -0.1f}))); }

  Scene scene_;
  UiPass ui_;
  std::unique_ptr<GlRenderer> renderer_;
};

constexpr testing::Rgb kRed{255, 0, 0}, kBg{51, 102, 153};
constexpr int kTextRows = kSize * 3 / 8;  // the text's half lies below, the box's above

TEST_F(QualityStepsTest, AtHalfScaleTheSceneIsDrawnAtHalfSizeAndTheTextAsSharpAsAtFull) {
  renderer_->Render(scene_);
  const std::vector<uint8_t> full = Frame();
  EXPECT_EQ(renderer_->stats().sceneWidth, kSize);
  ASSERT_GT(Blended(full, 0, kTextRows, kBg, kBg), 100) << "the text is drawn";
  ASSERT_EQ(Blended(full, kTextRows, kSize, kRed, kBg), 0) << "a single-sampled box has hard edges";

  renderer_->SetRenderScale(0.5f);
  renderer_->Render(scene_);
  const std::vector<uint8_t> half = Frame();
  EXPECT_EQ(renderer_->stats().sceneWidth, kSize / 2);
  EXPECT_EQ(renderer_->stats().sceneHeight, kSize / 2);
  EXPECT_GT(Blended(half, kTextRows, kSize, kRed, kBg), 40) << "the box's edges are scaled up from half size";
  EXPECT_TRUE(Near(At(half, BoxCentre().x, BoxCentre().y), kRed, 1)) << "inside the box";
  EXPECT_LE(Difference(full, half, 0, kTextRows), 1) << "the text at full resolution";

  // Back at full scale nothing is left of it.
  renderer_->SetRenderScale(1.0f);
  renderer_->Render(scene_);
  EXPECT_EQ(Difference(full, Frame(), 0, kSize), 0);
  EXPECT_EQ(renderer_->stats().sceneWidth, kSize);
}

// The passes after the scaled scene still find its depth: a wall drawn
// behind the box shows around it, not over it.
TEST_F(QualityStepsTest, TheScaledSceneKeepsItsDepthForTheUi) {
  struct Wall : RenderPass {
    MeshPtr mesh = CreateBox({Vec3(20, 20, 0.01f)});
    Material material = *MakeMaterial(Shading::Unlit, {0, 1, 0, 1});
    void Draw(GlRenderer& r, const FrameView&) override {
      r.DrawMesh(mesh, 0, material, glm::translate(Mat4(1.0f), Vec3(0, 0, 1)));
    }
  } wall;
  renderer_->AddPass(PassStage::AfterTransparent, &wall);
  renderer_->SetRenderScale(0.5f);
  renderer_->Render(scene_);
  renderer_->RemovePass(&wall);
  const std::vector<uint8_t> f = Frame();
  EXPECT_TRUE(Near(At(f, BoxCentre().x, BoxCentre().y), kRed, 1)) << "the box hides the wall";
  EXPECT_TRUE(Near(At(f, 2, kSize - 3), {0, 255, 0}, 1)) << "the wall over the background";
}

// Partial redraw is left aside while the scene is scaled, and takes up
// again (drawing the frame whole first) when it is not.
TEST_F(QualityStepsTest, PartialRedrawDrawsWholeFramesWhileScaled) {
  renderer_->SetPartialRedraw(true);
  renderer_->Render(scene_);
  renderer_->Render(scene_);
  ASSERT_FALSE(renderer_->stats().wholeFrame) << "a still frame is not drawn again";
  const std::vector<uint8_t> kept = Frame();
  renderer_->SetRenderScale(0.5f);
  renderer_->Render(scene_);
  EXPECT_TRUE(renderer_->stats().wholeFrame);
  EXPECT_EQ(renderer_->stats().sceneWidth, kSize / 2);
  renderer_->SetRenderScale(1.0f);
  renderer_->Render(scene_);
  EXPECT_TRUE(renderer_->stats().wholeFrame);
  EXPECT_EQ(Difference(kept, Frame(), 0, kSize), 0);
}

// A box over a floor seen from above: across its shadow, the floor blends
// from light into shadow over several pixels when soft, over one or two
// when hard.
TEST(QualitySteps, HardShadowsHaveNoPenumbra) {
  std::string error;
  auto window = testing::OpenOffscreenWindow(kSize, kSize, error);
  ASSERT_TRUE(window) << testing::kNoGlContext << error;
  Scene scene;
  SceneObject* eye = scene.CreateObject("Main Camera");
  eye->SetPosition({0, 8, 0.01f});
  eye->SetRotation(glm::quatLookAtLH(glm::normalize(-eye->position()), Vec3(0, 0, 1)));
  Camera* camera = eye->AddComponent<Camera>();
  camera->backgroundColor = kBackground;
  ShowMesh(scene, CreateBox({Vec3(12, 0.1f, 12)}), MakeMaterial(Shading::Lit, {0.6f, 0.6f, 0.6f, 1}, 0), {0, -1, 0});
  const Vec3 boxAt{0, 1.5f, 0};
  ShowMesh(scene, CreateBox({Vec3(1.0f)}), MakeMaterial(Shading::Lit, {0.6f, 0.6f, 0.6f, 1}, 0), boxAt);
  GlRenderer renderer;
  LightingDef lighting = renderer.lighting();
  lighting.shadowStrength = 1;
  lighting.shadowMapSize = 256;  // wide texels: a wide penumbra when soft
  renderer.SetLighting(lighting);
  const Vec3 toLight = glm::normalize(lighting.keyDirection);
  const Vec3 shadowAt = boxAt - toLight * ((boxAt.y + 0.95f) / toLight.y);
  const int row = static_cast<int>(camera->WorldToScreenPoint(shadowAt).y);
  // Pixels of the row through the shadow between full light and full shadow.
  auto penumbra = [&] {
    renderer.Render(scene);
    const std::vector<uint8_t> f = Frame();
    int lit = 0, dark = 255, between = 0;
    for (int x = 0; x < kSize; ++x) lit = std::max<int>(lit, At(f, x, row)[0]), dark = std::min<int>(dark, At(f, x, row)[0]);
    for (int x = 0; x < kSize; ++x)
      if (At(f, x, row)[0] > dark + 6 && At(f, x, row)[0] < lit - 6) ++between;
    EXPECT_GT(lit - dark, 40) << "a shadow on the floor";
    return between;
  };
  const int soft = penumbra();
  renderer.SetSoftShadows(false);
  const int hard = penumbra();
  EXPECT_LE(hard, 4);
  EXPECT_GE(soft, hard + 4) << "soft " << soft << ", hard " << hard;
  renderer.SetSoftShadows(true);
  EXPECT_EQ(penumbra(), soft);
}

// With anti-aliasing off a multisampled target draws hard edges; on again,
// they blend as before. (The target is a multisampled framebuffer of the
// test's own, resolved to read it.)
TEST_F(QualityStepsTest, AntiAliasingOffDrawsHardEdgesIntoAMultisampledTarget) {
  GLuint rb[2], fbo = 0;
  glGenRenderbuffers(2, rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, kSize, kSize);
  glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT24, kSize, kSize);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  // Edge pixels of the box (the text left out).
  auto edges = [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    renderer_->Render(scene_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, kSize, kSize, 0, 0, kSize, kSize, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return Blended(Frame(), kTextRows, kSize, kRed, kBg);
  };
  const int smoothed = edges();
  EXPECT_GT(smoothed, 40) << "multisampled edges blend";
  renderer_->SetAntiAliasing(false);
  EXPECT_EQ(edges(), 0);
  renderer_->SetAntiAliasing(true);
  EXPECT_EQ(edges(), smoothed);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(2, rb);
}

// The scale-up keeps to OpenGL ES 3.0 (and so WebGL 2).
TEST(QualitySteps, AnEsContextScalesTheSceneToo) {
  WindowDef def;
  def.width = def.height = kSize;
  def.offscreen = true;
  def.vsync = false;
  def.preferGles = true;
  def.msaaSamples = 0;
  std::string error;
  auto window = Window::Open(def, error);
  ASSERT_TRUE(window) << testing::kNoGlContext << error;
  ASSERT_NE(window->glVersion().find("OpenGL ES 3"), std::string::npos) << window->glVersion();
  Screen::SetSize(kSize, kSize);
  LogCapture log;
  Scene scene;
  SceneObject* eye = scene.CreateObject("Main Camera");
  eye->SetPosition({0, 0, -5});
  eye->AddComponent<Camera>()->backgroundColor = kBackground;
  ShowMesh(scene, CreateBox({Vec3(1.6f, 1.6f, 0.2f)}), MakeMaterial(Shading::Unlit, {1, 0, 0, 1}), {0, 0, 0});
  GlRenderer renderer;
  renderer.SetRenderScale(0.5f);
  renderer.SetSoftShadows(false);
  renderer.Render(scene);
  EXPECT_EQ(renderer.stats().sceneWidth, kSize / 2);
  const std::vector<uint8_t> f = Frame();
  EXPECT_TRUE(Near(At(f, kSize / 2, kSize / 2), kRed, 1));
  EXPECT_TRUE(Near(At(f, 1, 1), kBg, 1));
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

}  // namespace
}  // namespace engine
