// Canvas sorting order: a canvas with a higher order is on top of one with a
// lower order wherever they stand in the hierarchy.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "tests/support/harness.h"

namespace engine {
namespace {

TEST(CanvasOrder, AHigherSortingOrderIsDrawnAndPickedOverEarlierCanvases) {
  hoopsort::testing::Harness h;
  SceneObject* cam = h.scene().CreateObject("Main Camera");
  cam->SetPosition({0, 0, -10});
  cam->AddComponent<Camera>();
  auto addCanvas = [&](const char* name, int order) {
    SceneObject* c = h.scene().CreateObject(name);
    c->AddComponent<Canvas>()->sortingOrder = order;
    c->SetLocalScale(Vec3(0.01f));
    SceneObject* panel = h.scene().CreateObject(std::string(name) + " panel", c);
    panel->AddComponent<Image>()->size = {200, 200};
    return c;
  };
  SceneObject* overlay = addCanvas("overlay", Canvas::kOverlaySortingOrder);
  SceneObject* game = addCanvas("Canvas", 0);
  SceneObject* later = addCanvas("later", 0);  // after the game's: on top of it

  const Vec2 centre = h.ToScreen({0, 0, 0});
  EXPECT_EQ(EventSystem::Pick(centre), overlay->GetChild(0));
  std::vector<Canvas*> order = Canvas::InDrawOrder();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0]->sceneObject(), game);
  EXPECT_EQ(order[1]->sceneObject(), later);
  EXPECT_EQ(order[2]->sceneObject(), overlay);

  overlay->SetActive(false);
  EXPECT_EQ(EventSystem::Pick(centre), later->GetChild(0));
}

}  // namespace
}  // namespace engine
