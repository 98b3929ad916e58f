#include "engine/ui/zoom_steady.h"

#include <gtest/gtest.h>

#include "engine/app/screen.h"
#include "engine/render/camera.h"
#include "tests/support/harness.h"

namespace engine {
namespace {

// The game's two cameras: the perspective one that draws the board (and is
// zoomed in on tablets) and the orthographic one that turns touches into
// points of the paper tag's plane.
struct Rig {
  hoopsort::testing::Harness h;
  Camera* eye;
  Camera* touch;
  SceneObject* tag;
  Vec3 pivot{0, 8.76f, 0};

  Rig() {
    SceneObject* e = h.scene().CreateObject("Main Camera");
    e->SetPosition({0, 10.836f, -36.047f});
    e->SetLocalEulerAngles({16, 0, 0});
    eye = e->AddComponent<Camera>();
    eye->fieldOfView = 30;
    eye->fitAspect = 0.5625f;
    SceneObject* t = h.scene().CreateObject("Paper Camera");
    t->SetPosition({0, 1.06f, -36.047f});
    touch = t->AddComponent<Camera>();
    touch->orthographic = true;
    touch->orthographicSize = 9.145f;
    touch->fitAspect = 0.5625f;
    tag = h.scene().CreateObject("paper");
    auto* z = tag->AddComponent<ZoomSteady>();
    z->camera = Ref<Camera>(eye);
    z->touchCamera = Ref<Camera>(touch);
    z->pivot = pivot;
  }
  // Where a touch at `spot` lands on the tag, in the tag's own space.
  Vec3 TouchOnTag(Vec3 spot) const {
    const Vec3 w = touch->ScreenToWorldPoint({spot.x, spot.y, 0});
    return tag->InverseTransformPoint({w.x, w.y, 0});
  }
};

TEST(ZoomSteady, HoldsItsPlaceSizeAndTouchesWhileTheCameraZooms) {
  Screen::SetSize(820, 1180);
  Rig r;
  r.h.Frames(1);
  const Vec3 across = r.pivot + Vec3(2, 0, 0);
  const Vec3 spot = r.eye->WorldToScreenPoint(r.tag->TransformPoint(r.pivot));
  const Vec3 spotAcross = r.eye->WorldToScreenPoint(r.tag->TransformPoint(across));
  const Vec3 touched = r.TouchOnTag(spot), touchedAcross = r.TouchOnTag(spotAcross);

  r.eye->zoom = 1.6f;
  r.h.Frames(1);
  const Vec3 now = r.eye->WorldToScreenPoint(r.tag->TransformPoint(r.pivot));
  const Vec3 nowAcross = r.eye->WorldToScreenPoint(r.tag->TransformPoint(across));
  EXPECT_NEAR(now.x, spot.x, 0.5f);
  EXPECT_NEAR(now.y, spot.y, 0.5f);
  EXPECT_NEAR(nowAcross.x - now.x, spotAcross.x - spot.x, 0.5f) << "the tag changed size on screen";
  EXPECT_LT(r.tag->localScale().x, 0.9f);
  // A touch lands where it did on the tag.
  EXPECT_NEAR(glm::distance(r.TouchOnTag(spot), touched), 0.0f, 0.05f);
  EXPECT_NEAR(glm::distance(r.TouchOnTag(spotAcross), touchedAcross), 0.0f, 0.05f);

  // Back at the camera's own view, everything is home again.
  r.eye->zoom = 1.0f;
  r.h.Frames(1);
  EXPECT_EQ(r.tag->localPosition(), Vec3(0.0f));
  EXPECT_EQ(r.tag->localScale(), Vec3(1.0f));
  EXPECT_EQ(r.touch->sceneObject()->localPosition(), Vec3(0, 1.06f, -36.047f));
  EXPECT_EQ(r.touch->zoom, 1.0f);
}

TEST(ZoomSteady, LeavesTheObjectInLandscape) {
  Screen::SetSize(1180, 820);
  Rig r;
  r.eye->zoom = 1.6f;
  r.h.Frames(2);
  EXPECT_EQ(r.tag->localPosition(), Vec3(0.0f));
  EXPECT_EQ(r.tag->localScale(), Vec3(1.0f));
  EXPECT_EQ(r.touch->zoom, 1.0f);
}

}  // namespace
}  // namespace engine
