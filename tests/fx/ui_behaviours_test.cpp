// Movable and Pressed driven through the event system by real touches.
#include <gtest/gtest.h>

#include "engine/app/screen.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "fx/movable.h"
#include "fx/pressed.h"
#include "tests/support/harness.h"

namespace hoopsort {
namespace {

using engine::SceneObject;
using engine::TouchPhase;
using engine::Vec3;

// A canvas tilted like the game's, 8 units before the camera.
struct UiBehaviourFixture : ::testing::Test {
  testing::Harness h;
  SceneObject* canvas = nullptr;
  void SetUp() override {
    engine::Screen::SetSize(540, 960);
    SceneObject* cam = h.scene().CreateObject("Main Camera");
    cam->SetPosition({0, 3, -10});
    cam->SetLocalEulerAngles({16, 0, 0});
    cam->AddComponent<engine::Camera>();
    canvas = h.scene().CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    // Placed along the camera's view direction and given the same tilt, the canvas squarely faces
    // the camera.
    canvas->SetPosition(cam->position() + cam->forward() * 8.0f);
    canvas->SetLocalEulerAngles({16, 0, 0});
    // At this scale an element of 120 canvas units is 0.6 world units wide, and the elements'
    // local positions are in canvas units too.
    canvas->SetLocalScale(Vec3(0.005f));
    h.scene().CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  }
  SceneObject* Element(const char* name, SceneObject* parent, Vec3 local) {
    SceneObject* o = h.scene().CreateObject(name, parent);
    o->SetLocalPosition(local);
    o->AddComponent<engine::Image>()->size = {120, 120};
    return o;
  }
};

TEST_F(UiBehaviourFixture, MovableKeepsTheGrabPointUnderThePointer) {
  // The grab point must follow the finger in both modes; they differ only in which object is moved
  // to achieve it.
  for (bool moveParent : {true, false}) {
    SCOPED_TRACE(moveParent ? "moving the parent" : "moving the element");
    SceneObject* panel = Element("panel", canvas, {-100, 0, 0});
    SceneObject* handle = Element("handle", panel, {150, 50, 0});
    handle->AddComponent<Movable>()->moveParent = moveParent;
    h.Frames(1);  // Start finds the canvas

    // The finger lands on the handle and the drag begins once it has moved
    // past the threshold, still on the handle: that point is the grab point.
    const Vec3 down = handle->TransformPoint({20, -30, 0});
    const Vec3 grabLocal{20, -70, 0};  // about 20 pixels on
    // The world points are worked out before any touch, because the handle's own transform changes
    // during the drag.
    const Vec3 grab = handle->TransformPoint(grabLocal);
    const Vec3 mid = canvas->TransformPoint({100, 300, 0});
    const Vec3 end = canvas->TransformPoint({-50, -400, 0});
    const Vec3 panelBefore = panel->position(), handleLocalBefore = handle->localPosition();
    h.TouchWorld(down, TouchPhase::Began);
    h.TouchWorld(grab, TouchPhase::Moved);
    h.TouchWorld(mid, TouchPhase::Moved);
    h.TouchWorld(end, TouchPhase::Moved);
    h.TouchWorld(end, TouchPhase::Ended);
    // Further frames after the release would reveal an element that drifts or snaps back.
    h.Frames(5);

    // The same local point is converted again with the handle's new transform, so any jump at the
    // start of the drag would remain as a distance to the finger.
    const Vec3 grabNow = handle->TransformPoint(grabLocal);
    EXPECT_NEAR(glm::distance(grabNow, end), 0.0f, 1e-3f);
    if (moveParent) {
      // The handle keeps its place within the panel, so the panel must have done all the moving.
      EXPECT_NEAR(glm::distance(handle->localPosition(), handleLocalBefore), 0.0f, 1e-4f);
      EXPECT_GT(glm::distance(panel->position(), panelBefore), 1.0f);
    } else {
      EXPECT_NEAR(glm::distance(panel->position(), panelBefore), 0.0f, 1e-5f);
    }
    // The second pass builds its elements at the same places, so the old ones must be gone before
    // its touches arrive.
    engine::Destroy(panel);
    h.Frames(1);
  }
}

TEST_F(UiBehaviourFixture, PressedIsHeldOnlyBetweenDownAndUpOnItsElement) {
  SceneObject* pad = Element("pad", canvas, {0, 0, 0});
  auto* pressed = pad->AddComponent<Pressed>();
  // It sits 400 canvas units above the pad, so the two squares of 120 do not overlap and a touch
  // meets just one of them.
  Element("elsewhere", canvas, {0, 400, 0});
  engine::LogCapture log{engine::DebugLines::kKeep};
  // Asking before the first frame has run must already give a plain no.
  EXPECT_FALSE(pressed->Is());
  h.Frames(2);
  EXPECT_FALSE(pressed->Is()) << "nothing was pressed yet";
  // The test never adds this trigger itself, yet it must be on the pad once the frames have run.
  ASSERT_NE(pad->GetComponent<engine::EventTrigger>(), nullptr);

  h.TouchWorld(canvas->TransformPoint({0, 400, 0}), TouchPhase::Began);
  h.TouchWorld(canvas->TransformPoint({0, 400, 0}), TouchPhase::Ended);
  h.Frames(3);
  EXPECT_FALSE(pressed->Is()) << "a press on another element";

  h.TouchWorld(pad->position(), TouchPhase::Began);
  h.Frames(1);
  EXPECT_TRUE(pressed->Is());
  // A finger that rests sends no new press, so the state has to last from one frame to the next
  // until the release.
  h.TouchWorld(pad->position(), TouchPhase::Stationary);
  h.Frames(1);
  EXPECT_TRUE(pressed->Is());
  h.TouchWorld(pad->position(), TouchPhase::Ended);
  h.Frames(1);
  EXPECT_FALSE(pressed->Is());
  // Exactly one line each: the touch on the other element logged nothing, and holding did not
  // repeat the press.
  EXPECT_EQ(log.Count("press"), 1);
  EXPECT_EQ(log.Count("up"), 1);
}

}  // namespace
}  // namespace hoopsort
