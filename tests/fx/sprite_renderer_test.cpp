/*
 * Checks how a SpriteRenderer turns a picture's size in pixels into world units, in which order
 * sprites are drawn, and what a scene file may set. Size is pixels divided by pixelsPerUnit;
 * bounds report it without the object's transform, while the quad matrix includes it. When the
 * scene text gives no pixels, the size is read from the picture file, and a file that cannot
 * supply it fails the load.
 */
#include "engine/render/sprite_renderer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/scene_types.h"
#include "engine/assets/resource_store.h"
#include "engine/assets/scene_loader.h"
#include "engine/scene/scene.h"

namespace hoopsort {
namespace {

using engine::SpriteRenderer;
using engine::Vec3;

TEST(SpriteRenderer, BoundsAreThePictureInUnitsBeforeScaling) {
  engine::Scene scene;
  engine::SceneObject* o = scene.CreateObject("paper");
  // A scale of 3 that must show in the quad but not in the bounds.
  o->SetLocalScale({3, 3, 1});
  auto* s = o->AddComponent<SpriteRenderer>();
  s->pixels = {256, 128};
  s->pixelsPerUnit = 64;
  EXPECT_EQ(s->bounds().center, Vec3(0));
  // Extents are half sizes: 256 / 64 = 4 units wide gives 2, and 128 / 64 = 2 units high gives 1.
  EXPECT_EQ(s->bounds().extents, Vec3(2, 1, 0));
  // The drawn quad is the sprite's size times the object's transform.
  o->SetPosition({1, 0, 0});
  s->flipX = true;
  const engine::Mat4 m = s->QuadMatrix();
  // The unit quad's upper right corner: half the width is 2 * 3 = 6, mirrored by flipX and moved
  // by 1, so x = -5; y is 1 * 3.
  EXPECT_EQ(Vec3(m * engine::Vec4(0.5f, 0.5f, 0, 1)), Vec3(1 - 6, 3, 0));
  EXPECT_EQ(s->DrawMaterial().shading, engine::Shading::Unlit);
}

TEST(SpriteRenderer, DrawOrderBySortingOrderThenCreationSkippingHiddenAndGone) {
  engine::Scene scene;
  auto add = [&](const char* name, int order) {
    auto* s = scene.CreateObject(name)->AddComponent<SpriteRenderer>();
    s->sortingOrder = order;
    return s;
  };
  SpriteRenderer* a = add("a", 2);
  SpriteRenderer* b = add("b", 0);
  SpriteRenderer* c = add("c", 2);
  SpriteRenderer* off = add("off", 1);
  // Two ways of hiding are tried, an inactive object and a disabled component; both sprites would
  // otherwise sort between b and a.
  off->sceneObject()->SetActive(false);
  SpriteRenderer* disabled = add("disabled", 1);
  disabled->enabled = false;
  // The copy takes over sorting order 0 but is created last, so it comes after b and still before
  // a and c.
  engine::SceneObject* copy = scene.Instantiate(*b->sceneObject());
  auto* d = copy->GetComponent<SpriteRenderer>();
  EXPECT_EQ(SpriteRenderer::InDrawOrder(), (std::vector<SpriteRenderer*>{b, d, a, c}));
  // No frame runs in between, so a destroyed sprite has to leave the list at once.
  scene.Destroy(a->sceneObject());
  EXPECT_EQ(SpriteRenderer::InDrawOrder(), (std::vector<SpriteRenderer*>{b, d, c}));
}

TEST(SpriteRenderer, SceneFileFieldsAndTheirBounds) {
  RegisterSceneTypes();
  engine::Scene scene;
  auto ok = engine::LoadSceneFromText(scene, R"({ "objects": [ { "name": "p", "components": [
      { "type": "SpriteRenderer", "pixels": [50, 20], "pixelsPerUnit": 10, "color": "#ff000080",
        "sortingOrder": -3, "flipY": true } ] } ] })");
  ASSERT_TRUE(ok) << ok.error;
  auto* s = ok.roots.at(0)->GetComponent<SpriteRenderer>();
  EXPECT_EQ(s->bounds().extents, Vec3(2.5f, 1, 0));
  EXPECT_EQ(s->sortingOrder, -3);
  EXPECT_TRUE(s->flipY);
  // The last two hex digits are the alpha: 80 is 128 of 255.
  EXPECT_NEAR(s->color.a, 128 / 255.0f, 1e-6f);
  // Zero pixels per unit would divide by zero; the others are a picture without width and one with
  // a side past the upper limit.
  for (const char* bad : {R"("pixelsPerUnit": 0)", R"("pixels": [0, 10])", R"("pixels": [10, 20000])"}) {
    engine::Scene other;
    auto failed = engine::LoadSceneFromText(
        other, std::string(R"({ "objects": [ { "name": "p", "components": [ { "type": "SpriteRenderer", )") + bad +
                   " } ] } ] }");
    EXPECT_FALSE(failed) << bad;
  }
}

TEST(SpriteRenderer, APictureWithoutPixelsGivesItsOwnSize) {
  RegisterSceneTypes();
  auto load = [](const std::filesystem::path& root, const std::string& sprite) {
    engine::Scene scene;
    engine::LoadOptions options;
    options.assetsRoot = root;
    auto r = engine::LoadSceneFromText(scene,
                                       R"({ "objects": [ { "name": "p", "components": [
        { "type": "SpriteRenderer", "sprite": ")" +
                                           sprite + R"(", "pixelsPerUnit": 64 } ] } ] })",
                                       options);
    // No real picture has negative extents, so a failed load cannot be mistaken for a size.
    Vec3 extents(-1);
    // Read here because the scene, and the component with it, ends with this call.
    if (r) extents = r.roots.at(0)->GetComponent<SpriteRenderer>()->bounds().extents;
    return std::pair{r.error, extents};
  };
  // The shipped store paper is 256 x 256.
  auto [error, extents] = load(engine::DefaultAssetsRoot(), "pictures/paper0.png");
  EXPECT_EQ(error, "");
  EXPECT_EQ(extents, Vec3(2, 2, 0));

  // The process id keeps test runs at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("sprite_size_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The name says png but the content does not, so the size has to come from the bytes.
  std::ofstream(dir / "fake.png") << "not a picture at all, only text";
  std::ofstream(dir / "photo.jpg") << "jpeg bytes";
  for (const char* bad : {"fake.png", "photo.jpg"}) {
    auto [why, unused] = load(dir, bad);
    // The message has to tell the author the way out, which is to write the size into the scene.
    EXPECT_NE(why.find("give \"pixels\""), std::string::npos) << why;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hoopsort
