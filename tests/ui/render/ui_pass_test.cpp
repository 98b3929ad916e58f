/*
 * Renders a small scene offscreen through GlRenderer with a UiPass attached after the transparent
 * stage, then reads single pixels back to judge what the pass drew. The fixture builds the camera
 * and canvas, tests place graphics on the canvas in canvas units, and the same element transforms
 * and camera turn local points into the pixels to sample. Draw must run before pixels or the
 * pass's counters are read, since both reflect what has been rendered so far. One test covers
 * placement, blending, text and raster reuse; the other covers depth against models and overlay
 * canvases.
 */
#include "engine/render/gl/ui_pass.h"

#include <gtest/gtest.h>

#include "engine/app/screen.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/shapes.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/shown_meshes.h"

namespace engine {
namespace {

constexpr int kSize = 200;
const Color kBackground{0.2f, 0.4f, 0.6f, 1.0f};

using testing::ReadPixel;
using testing::Rgb;

// Compares channel by channel. The default of 3 absorbs rounding in flat fills; glyph checks pass
// wider values because letter edges blend with what is under them.
bool Near(Rgb a, Rgb b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// kBackground in bytes: 0.2, 0.4 and 0.6 times 255. The two must change together.
const Rgb kBg{51, 102, 153};

// Scene: the camera 5 units before the origin looking along +z, and a
// canvas at the origin where one canvas unit is 0.01 world units.
class UiPassTest : public testing::OffscreenGlTest<kSize> {
 protected:
  void SetUp() override {
    OffscreenGlTest::SetUp();
    // A fatal assertion in the base's SetUp returns only from that function, so without this check
    // the renderer would be built after a failed setup.
    if (HasFatalFailure()) return;
    scene_.MakeActive();
    renderer_ = std::make_unique<GlRenderer>();
    ui_ = std::make_unique<UiPass>();
    // The renderer is given a plain pointer while ui_ keeps ownership, so nothing may be rendered
    // once ui_ is reset.
    renderer_->AddPass(PassStage::AfterTransparent, ui_.get());
    SceneObject* eye = scene_.CreateObject("Main Camera");
    eye->SetPosition({0, 0, -5});
    camera_ = eye->AddComponent<Camera>();
    camera_->backgroundColor = kBackground;
    canvas_ = scene_.CreateObject("Canvas");
    canvas_->AddComponent<Canvas>();
    canvas_->SetLocalScale(Vec3(0.01f));
  }
  void TearDown() override {
    ui_.reset();
    renderer_.reset();
  }

  template <class T>
  T* Element(const char* name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
    SceneObject* o = scene_.CreateObject(name, parent ? parent : canvas_);
    o->SetLocalPosition({at, 0});
    T* g = o->AddComponent<T>();
    g->size = size;
    return g;
  }
  // `local` is an offset from the element's own origin in canvas units, so {0, 0} samples its
  // middle.
  Vec2 Pixel(const SceneObject* element, Vec2 local = Vec2(0)) const {
    return Vec2(camera_->WorldToScreenPoint(element->TransformPoint({local, 0})));
  }
  // Samples every second canvas unit over twice `half`: {150, 30} gives 151 by 31 points. The
  // counts are of samples, not of distinct pixels.
  int PixelsUnlike(Rgb colour, const SceneObject* element, Vec2 half) {
    int count = 0;
    for (float x = -half.x; x <= half.x; x += 2)
      for (float y = -half.y; y <= half.y; y += 2)
        if (!Near(ReadPixel(Pixel(element, {x, y})), colour, 40)) ++count;
    return count;
  }
  void Draw() { renderer_->Render(scene_); }

  Scene scene_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<UiPass> ui_;
  Camera* camera_ = nullptr;
  SceneObject* canvas_ = nullptr;
};

TEST_F(UiPassTest, ImagesAndTextsAreDrawnWhereTheyStandLaterOnTop) {
  Image* red = Element<Image>("red", {-100, 50}, {80, 80});
  red->color = {1, 0, 0, 1};
  Image* green = Element<Image>("green", {-60, 50}, {80, 80});  // overlaps red's right half
  green->color = {0, 1, 0, 1};
  Image* clear = Element<Image>("half clear", {100, 50}, {60, 60});
  // Over the background this gives 127.5 + 25.5 = 153 red, 127.5 + 51 = 178.5 green and 127.5 +
  // 76.5 = 204 blue, the values expected below.
  clear->color = {1, 1, 1, 0.5f};
  Text* text = Element<Text>("_label", {0, -80}, {300, 60});
  text->text = "HOOPS";
  text->fontSize = 50;
  text->bold = true;
  text->color = {1, 1, 1, 1};
  RichText* rich = Element<RichText>("_rich", {-130, -20}, {200, 40});
  rich->text = "<color=#ffff00><b>GEMS</b></color>";
  rich->fontSize = 30;
  rich->align = TextAlign::Left;
  Image* hidden = Element<Image>("hidden", {0, 0}, {400, 400}, scene_.CreateObject("off", canvas_));
  // Only the parent is switched off, so the image must be skipped because of its ancestor.
  hidden->sceneObject()->parent()->SetActive(false);
  Draw();

  EXPECT_TRUE(Near(ReadPixel(Pixel(red->sceneObject(), {-30, 0})), {255, 0, 0}));
  EXPECT_TRUE(Near(ReadPixel(Pixel(red->sceneObject(), {30, 0})), {0, 255, 0}));  // green is later
  EXPECT_TRUE(Near(ReadPixel(Pixel(red->sceneObject(), {-50, 50})), kBg));        // outside both
  // Half-transparent white over the background.
  EXPECT_TRUE(Near(ReadPixel(Pixel(clear->sceneObject())), {153, 178, 204}, 4));
  EXPECT_TRUE(Near(ReadPixel(Pixel(clear->sceneObject(), {0, 40})), kBg));

  // Text: white glyph pixels inside its rectangle, none far outside it.
  int glyphs = PixelsUnlike(kBg, text->sceneObject(), {150, 30});
  EXPECT_GT(glyphs, 40);
  int white = 0;
  for (float x = -150; x <= 150; x += 1)
    for (float y = -20; y <= 20; y += 2)
      if (Near(ReadPixel(Pixel(text->sceneObject(), {x, y})), {255, 255, 255}, 25)) ++white;
  EXPECT_GT(white, 10);
  int below = 0;
  // The label reaches 30 units below its middle, so this row lies 20 units outside it.
  for (float x = -150; x <= 150; x += 2)
    if (!Near(ReadPixel(Pixel(text->sceneObject(), {x, -50})), kBg, 10)) ++below;
  EXPECT_EQ(below, 0);
  // Rich text: yellow glyphs starting at the left edge of its rectangle.
  int yellow = 0, rightHalf = 0;
  for (float x = -100; x <= 100; x += 1)
    for (float y = -12; y <= 12; y += 3) {
      Rgb p = ReadPixel(Pixel(rich->sceneObject(), {x, y}));
      // The low blue limit rejects both the background (153) and white.
      if (p.r > 200 && p.g > 200 && p.b < 90) {
        ++yellow;
        if (x > 40) ++rightHalf;
      }
    }
  EXPECT_GT(yellow, 10);
  EXPECT_EQ(rightHalf, 0) << "left-aligned text reached the right end of its rectangle";

  UiStats stats = ui_->stats();
  EXPECT_EQ(stats.graphicsDrawn, 5);  // the hidden one is not drawn
  EXPECT_EQ(stats.textRasters, 2u);
  Draw();
  // The counter adds up across draws: two texts make 2, a repeat adds nothing, and changing one
  // text adds just one more.
  EXPECT_EQ(ui_->stats().textRasters, 2u) << "unchanged texts are rasterised once";
  text->text = "HOOPS!";
  Draw();
  EXPECT_EQ(ui_->stats().textRasters, 3u);
}

TEST_F(UiPassTest, ModelsInFrontOfTheCanvasCoverItAndOverlaysCoverEverything) {
  // At 0.01 world units each, 300 units span -1.5 to 1.5, so the box at x = -0.8 stands before the
  // left half and the sample at 80 units is on the right.
  Image* panel = Element<Image>("panel", {0, 0}, {300, 300});
  panel->color = {1, 1, 1, 1};
  // A box between the camera and the canvas, on the left half.
  SceneObject* box =
      testing::ShowMesh(scene_, CreateBox({Vec3(0.8f)}), testing::MakeMaterial(Shading::Unlit, {0, 0, 1, 1}),
                        {-0.8f, 0, -1}, "model");
  Vec2 boxPixel = Vec2(camera_->WorldToScreenPoint(box->position()));
  Draw();
  EXPECT_TRUE(Near(ReadPixel(boxPixel), {0, 0, 255}));
  EXPECT_TRUE(Near(ReadPixel(Pixel(panel->sceneObject(), {80, 0})), {255, 255, 255}));

  // An overlay canvas far behind everything still covers the box.
  SceneObject* overlay = scene_.CreateObject("overlay");
  overlay->AddComponent<Canvas>()->sortingOrder = Canvas::kOverlaySortingOrder;
  // By depth alone the box at z = -1 would hide this canvas, so a black pixel there shows that the
  // sorting order overrules depth.
  overlay->SetPosition({0, 0, 20});
  overlay->SetLocalScale(Vec3(0.1f));
  SceneObject* backdrop = scene_.CreateObject("backdrop", overlay);
  Image* dark = backdrop->AddComponent<Image>();
  dark->size = {200, 200};
  dark->color = {0, 0, 0, 1};
  Draw();
  EXPECT_TRUE(Near(ReadPixel(boxPixel), {0, 0, 0}));
}

}  // namespace
}  // namespace engine
