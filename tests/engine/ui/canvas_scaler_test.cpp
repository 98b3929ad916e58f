/*
 * Places a canvas before a tilted perspective camera at several screen shapes and checks that
 * CanvasScaler keeps the 540 x 960 layout in view. One frame lets the scaler act; the layout's
 * corners are then projected to pixels and compared with the screen's edges.
 */
#include "engine/ui/canvas_scaler.h"

#include <gtest/gtest.h>

#include "engine/app/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "tests/support/harness.h"

namespace engine {
namespace {

TEST(CanvasScaler, KeepsTheLayoutInViewInFrontOfTheCamera) {
  struct Case {
    int width, height;
    bool fitsWidth;  // which pair of edges the layout touches
  };
  // The layout's aspect is 540 / 960 = 0.5625. Screens as narrow or narrower, such as 540 x 1170
  // at 0.46, are filled in width; 960 x 600 at 1.6 is filled in height.
  for (Case c : {Case{540, 960, true}, Case{1080, 1920, true}, Case{540, 1170, true}, Case{960, 600, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // The screen size is shared state, so it is set before the scene's first frame uses it.
    Screen::SetSize(c.width, c.height);
    hoopsort::testing::Harness h;
    SceneObject* eye = h.scene().CreateObject("Main Camera");
    eye->SetPosition({0, 10.836f, -36.047f});
    eye->SetLocalEulerAngles({16, 0, 0});
    Camera* cam = eye->AddComponent<Camera>();
    cam->fieldOfView = 30;
    SceneObject* canvas = h.scene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->distance = 10;
    h.Frames(1);

    EXPECT_NEAR(glm::distance(canvas->position(), eye->position() + eye->forward() * 10.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(canvas->forward(), eye->forward()), 1.0f, 1e-5f);
    Vec3 low = cam->WorldToScreenPoint(canvas->TransformPoint({-270, -480, 0}));
    Vec3 high = cam->WorldToScreenPoint(canvas->TransformPoint({270, 480, 0}));
    const float w = static_cast<float>(c.width), hgt = static_cast<float>(c.height);
    EXPECT_GE(low.x, -0.5f);
    EXPECT_GE(low.y, -0.5f);
    EXPECT_LE(high.x, w + 0.5f);
    EXPECT_LE(high.y, hgt + 0.5f);
    if (c.fitsWidth) {
      EXPECT_NEAR(high.x - low.x, w, 1.0f);
    } else {
      EXPECT_NEAR(high.y - low.y, hgt, 1.0f);
    }

    // Nothing changed: nothing moves.
    const uint64_t epoch = SceneObject::TransformEpoch();
    // The epoch must hold still over idle frames, so the scaler may not write an unchanged
    // transform again.
    h.Frames(2);
    EXPECT_EQ(SceneObject::TransformEpoch(), epoch);
  }
}

}  // namespace
}  // namespace engine
