#include "engine/render/sprite_renderer.h"

#include <gtest/gtest.h>

#include "core/scene_types.h"
#include "engine/assets/scene_loader.h"
#include "engine/scene/scene.h"

namespace hoopsort {
namespace {

using engine::SpriteRenderer;
using engine::Vec3;

TEST(SpriteRenderer, BoundsAreThePictureInUnitsBeforeScaling) {
  engine::Scene scene;
  engine::SceneObject* o = scene.CreateObject("paper");
  o->SetLocalScale({3, 3, 1});
  auto* s = o->AddComponent<SpriteRenderer>();
  s->pixels = {256, 128};
  s->pixelsPerUnit = 64;
  EXPECT_EQ(s->bounds().center, Vec3(0));
  EXPECT_EQ(s->bounds().extents, Vec3(2, 1, 0));
  // The drawn quad is the sprite's size times the object's transform.
  o->SetPosition({1, 0, 0});
  s->flipX = true;
  const engine::Mat4 m = s->QuadMatrix();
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
  off->sceneObject()->SetActive(false);
  SpriteRenderer* disabled = add("disabled", 1);
  disabled->enabled = false;
  engine::SceneObject* copy = scene.Instantiate(*b->sceneObject());
  auto* d = copy->GetComponent<SpriteRenderer>();
  EXPECT_EQ(SpriteRenderer::InDrawOrder(), (std::vector<SpriteRenderer*>{b, d, a, c}));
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
  EXPECT_NEAR(s->color.a, 128 / 255.0f, 1e-6f);
  for (const char* bad : {R"("pixelsPerUnit": 0)", R"("pixels": [0, 10])", R"("pixels": [10, 20000])"}) {
    engine::Scene other;
    auto failed = engine::LoadSceneFromText(
        other, std::string(R"({ "objects": [ { "name": "p", "components": [ { "type": "SpriteRenderer", )") + bad +
                   " } ] } ] }");
    EXPECT_FALSE(failed) << bad;
  }
}

}  // namespace
}  // namespace hoopsort
