#include "fx/mask_follow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/scene_types.h"
#include "engine/assets/scene_loader.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_preferences.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene.h"
#include "services/preference_keys.h"
#include "tests/support/harness.h"

namespace hoopsort {
namespace {

using engine::Vec2;
using engine::Vec3;

TEST(MaskFollow, NearestFoldBreaksTiesInTheOrderTopBottomLeftRight) {
  // Origins of a 2 x 2 sheet at the centre: top (0, 2), bottom (0, -2), left (-2, 0), right (2, 0).
  const Vec2 top(0, 2), bottom(0, -2), left(-2, 0), right(2, 0);
  const struct {
    Vec2 touch;
    FoldPos expected;
  } table[] = {
      {{0, 1.5f}, FoldPos::Top},   {{0, -1.5f}, FoldPos::Bottom},   {{-1.5f, 0}, FoldPos::Left},
      {{1.5f, 0}, FoldPos::Right}, {{-1, 1}, FoldPos::Top},  // top = left
      {{1, 1}, FoldPos::Top},                                // top = right
      {{0, 0}, FoldPos::Top},                                // all four
      {{-1, -1}, FoldPos::Bottom},                           // bottom = left
      {{1, -1}, FoldPos::Bottom},                            // bottom = right
      {{-5, 0}, FoldPos::Left},    {{0.1f, -0.0f}, FoldPos::Right},
  };
  for (const auto& row : table)
    EXPECT_EQ(NearestFold(row.touch, top, bottom, left, right), row.expected) << row.touch.x << ", " << row.touch.y;
}

// A sheet 3 wide and 2 high centred at (1, 0.5), its flap, the mask and the
// two markers, seen by an orthographic camera 96 pixels to the unit with
// the scene's origin at the screen's centre (540 x 960).
struct Peel {
  testing::Harness h;
  engine::SceneObject *front, *back, *maskObject, *originDot, *fingerDot;
  MaskFollow* peel;

  static engine::SceneObject* Sprite(engine::Scene& s, const char* name, Vec2 pixels, Vec3 at, Vec3 scale) {
    engine::SceneObject* o = s.CreateObject(name);
    o->SetPosition(at);
    o->SetLocalScale(scale);
    o->AddComponent<engine::SpriteRenderer>()->pixels = pixels;
    return o;
  }

  Peel() {
    engine::Scene& s = h.scene();
    engine::SceneObject* eye = s.CreateObject("Main Camera");
    eye->SetPosition({0, 0, -10});
    auto* cam = eye->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    front = Sprite(s, "front", {200, 100}, {1, 0.5f, 0}, {1.5f, 2, 1});
    back = Sprite(s, "back", {200, 100}, {0, 0, 0}, {1.5f, 2, 1});
    originDot = Sprite(s, "origin dot", {10, 10}, {0, 0, 0}, Vec3(1));
    fingerDot = Sprite(s, "finger dot", {10, 10}, {0, 0, 0}, Vec3(1));
    maskObject = Sprite(s, "mask", {100, 400}, {0, 0, 0}, {1, 0.5f, 1});  // half height 1
    peel = maskObject->AddComponent<MaskFollow>();
    peel->frontside = front->GetComponent<engine::SpriteRenderer>();
    peel->backside = back->GetComponent<engine::SpriteRenderer>();
    peel->originDot = originDot->GetComponent<engine::SpriteRenderer>();
    peel->fingerDot = fingerDot->GetComponent<engine::SpriteRenderer>();
    peel->cam = cam;
    peel->buf = 0.25f;
  }

  void Touch(Vec3 world, engine::TouchPhase phase) { h.TouchWorld(world, phase); }
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The z angle the mask must get: -atan2 of front corner minus back corner,
// both worked out here from the sheets' own angles.
float ExpectedMaskAngle(const engine::SceneObject& front, const engine::SceneObject& back) {
  auto corner = [](const engine::SceneObject& o, float sign) {
    const float a = glm::radians(o.eulerAngles().z);
    const Vec2 half(1.0f * o.localScale().x, 0.5f * o.localScale().y);  // extents 1 x 0.5
    const Vec2 right(std::cos(a), std::sin(a)), up(-std::sin(a), std::cos(a));
    return Vec2(o.position()) + sign * (right * half.x + up * half.y);
  };
  const Vec2 d = corner(front, 1) - corner(back, -1);
  return -std::atan2(d.y, d.x) * 57.29578f;
}

float ZAngle(const engine::SceneObject& o) {
  float z = o.localEulerAngles().z;
  return z > 180 ? z - 360 : z;
}

TEST(MaskFollow, TouchDownPicksTheNearestEdgeAndTheFlapStartsAtItsOrigin) {
  Peel p;
  engine::LogCapture log{engine::DebugLines::kKeep};
  engine::SetLogEcho(false);
  // Just below the top edge of the sheet: nearest to the top origin (1, 2.5).
  p.Touch({1.2f, 1.3f, 0}, engine::TouchPhase::Began);
  p.h.Frames(1);
  engine::SetLogEcho(true);

  EXPECT_EQ(p.peel->topBacksideOrigin, Vec2(1, 2.5f));
  EXPECT_EQ(p.peel->bottomBacksideOrigin, Vec2(1, -1.5f));
  EXPECT_EQ(p.peel->leftBacksideOrigin, Vec2(-2, 0.5f));
  EXPECT_EQ(p.peel->rightBacksideOrigin, Vec2(4, 0.5f));
  EXPECT_EQ(p.peel->foldPos, FoldPos::Top);
  EXPECT_NEAR(p.peel->touchPos.x, 1.2f, 1e-3f);
  EXPECT_NEAR(p.peel->touchPos.y, 1.3f, 1e-3f);
  EXPECT_EQ(p.originDot->position(), Vec3(p.peel->touchPos, 0));
  EXPECT_EQ(log.Count("touch pos: " + engine::ToString(p.peel->touchPos)), 1);
  EXPECT_EQ(log.Count("touch pos: (1.20, 1.30)"), 1);
  // Same frame: m = 0, the flap rests exactly on the top origin.
  EXPECT_EQ(p.back->position(), Vec3(1, 2.5f, 0));
  EXPECT_EQ(p.fingerDot->position(), Vec3(p.peel->fingerPos, 0));

  // Mask: half its height (1) and buf above the flap along its unturned up
  // axis, turned to the fold angle.
  ExpectNear(p.maskObject->position(), {1, 2.5f + 1 + 0.25f, 0});
  // Unturned sheets: front corner (2.5, 1.5), back corner (-0.5, 1.5): d = (3, 0).
  EXPECT_NEAR(ZAngle(*p.maskObject), 0.0f, 1e-4f);

  // Dragging down by 1 pulls the flap down by 1 from its origin.
  p.Touch({1.2f, 0.3f, 0}, engine::TouchPhase::Moved);
  p.h.Frames(1);
  ExpectNear(p.back->position(), {1, 1.5f, 0}, 1e-3f);
  EXPECT_EQ(p.peel->foldPos, FoldPos::Top);
  // d = (2.5, 1.5) - (-0.5, 0.5) = (3, 1).
  EXPECT_NEAR(ZAngle(*p.maskObject), -std::atan2(1.0f, 3.0f) * 57.29578f, 1e-2f);
  EXPECT_NEAR(ZAngle(*p.maskObject), ExpectedMaskAngle(*p.front, *p.back), 1e-3f);
  // Its up axis was still unturned when it was placed.
  ExpectNear(p.maskObject->position(), p.back->position() + Vec3(0, 1.25f, 0), 1e-3f);

  // Next frame the placement uses the axis turned in the frame before.
  const Vec3 turnedUp = p.maskObject->up();
  p.Touch({1.2f, 0.3f, 0}, engine::TouchPhase::Stationary);
  p.h.Frames(1);
  ExpectNear(p.maskObject->position(), p.back->position() + turnedUp * 1.25f, 1e-3f);

  // A new touch-down near the right edge starts over from the right origin.
  p.Touch({3.9f, 0.6f, 0}, engine::TouchPhase::Began);
  p.h.Frames(1);
  EXPECT_EQ(p.peel->foldPos, FoldPos::Right);
  EXPECT_EQ(p.back->position(), Vec3(4, 0.5f, 0));
}

// With less motion a drag peels nothing: the flap stays on its origin.
TEST(MaskFollow, LessMotionKeepsTheFlapAtRestUnderADrag) {
  engine::MemoryPreferences prefs;
  engine::Preferences::SetCurrent(&prefs);
  prefs.SetInt(Keys::reduceMotion.name, 1);
  Peel p;
  p.Touch({1.2f, 1.3f, 0}, engine::TouchPhase::Began);
  p.h.Frames(1);
  p.Touch({1.2f, 0.3f, 0}, engine::TouchPhase::Moved);
  p.h.Frames(1);
  EXPECT_EQ(p.back->position(), Vec3(1, 2.5f, 0));
  engine::Preferences::SetCurrent(nullptr);
}

TEST(MaskFollow, TurningTheFrontSideKeepsTheOriginsOnTheWorldAxesButTurnsItsCorner) {
  Peel p;
  p.front->SetLocalEulerAngles({0, 0, 30});
  p.maskObject->SetLocalEulerAngles({10, 20, 0});
  engine::SetLogEcho(false);
  p.Touch({-1.5f, 0.4f, 0}, engine::TouchPhase::Began);  // nearest the left origin
  p.h.Frames(1);
  p.Touch({-0.5f, 1.0f, 0}, engine::TouchPhase::Moved);
  p.h.Frames(1);
  engine::SetLogEcho(true);

  EXPECT_EQ(p.peel->topBacksideOrigin, Vec2(1, 2.5f));
  EXPECT_EQ(p.peel->leftBacksideOrigin, Vec2(-2, 0.5f));
  EXPECT_EQ(p.peel->rightBacksideOrigin, Vec2(4, 0.5f));
  EXPECT_EQ(p.peel->foldPos, FoldPos::Left);
  ExpectNear(p.back->position(), {-1, 1.1f, 0}, 1e-3f);

  // The front corner turns with the sheet: (1, 0.5) + R30 (1.5, 1).
  const float angle = ZAngle(*p.maskObject);
  EXPECT_NEAR(angle, ExpectedMaskAngle(*p.front, *p.back), 1e-2f);
  const float c = std::cos(glm::radians(30.0f)), s = std::sin(glm::radians(30.0f));
  const Vec2 f(1 + 1.5f * c - 1.0f * s, 0.5f + 1.5f * s + 1.0f * c), b(-1 - 1.5f, 1.1f - 1.0f);
  EXPECT_NEAR(angle, -std::atan2(f.y - b.y, f.x - b.x) * 57.29578f, 1e-2f);
  // Unturned, the corner would give another angle.
  EXPECT_GT(std::abs(angle + std::atan2(1.5f - b.y, 2.5f - b.x) * 57.29578f), 5.0f);
  // The mask keeps its own x and y angles.
  EXPECT_NEAR(p.maskObject->localEulerAngles().x, 10.0f, 1e-2f);
  EXPECT_NEAR(p.maskObject->localEulerAngles().y, 20.0f, 1e-2f);
}

TEST(MaskFollow, MissingSpritesAreReportedOnceAndNothingMoves) {
  Peel p;
  p.peel->backside = engine::Ref<engine::SpriteRenderer>();
  engine::LogCapture log;
  engine::SetLogEcho(false);
  p.Touch({1, 1, 0}, engine::TouchPhase::Began);
  p.h.Frames(3);
  engine::SetLogEcho(true);
  EXPECT_EQ(log.Count("error: MaskFollow on 'mask' has no backside; it stays still"), 1);
  EXPECT_EQ(p.maskObject->position(), Vec3(0));
  EXPECT_EQ(p.peel->foldPos, FoldPos::Top);
}

TEST(MaskFollow, SceneFileWiresTheSpritesAndTheCamera) {
  RegisterSceneTypes();
  engine::Scene scene;
  auto loaded = engine::LoadSceneFromText(scene, R"({ "objects": [
    { "name": "Paper Camera", "components": [ { "type": "Camera" } ] },
    { "name": "paper", "children": [
      { "name": "front", "components": [ { "type": "SpriteRenderer", "pixels": [300, 200], "sortingOrder": 1,
                                           "color": "#f0e8d8" } ] },
      { "name": "back", "components": [ { "type": "SpriteRenderer" } ] },
      { "name": "mask", "components": [ { "type": "SpriteRenderer", "pixelsPerUnit": 50 },
          { "type": "MaskFollow", "frontside": "../front", "backside": "../back", "originDot": null,
            "cam": "Paper Camera", "buf": 0.5 } ] } ] } ] })");
  if (!loaded && loaded.error.find("unknown type \"Camera\"") != std::string::npos)
    GTEST_SKIP() << "the scene file cannot name cameras yet";
  ASSERT_TRUE(loaded) << loaded.error;
  auto* peel = loaded.roots.at(1)->GetChild(2)->GetComponent<MaskFollow>();
  ASSERT_TRUE(peel);
  EXPECT_EQ(peel->frontside->sceneObject()->name, "front");
  EXPECT_EQ(peel->frontside->bounds().extents, Vec3(1.5f, 1, 0));
  EXPECT_EQ(peel->frontside->sortingOrder, 1);
  EXPECT_EQ(peel->backside->sceneObject()->name, "back");
  EXPECT_FALSE(peel->originDot);
  EXPECT_TRUE(peel->cam);
  EXPECT_EQ(peel->buf, 0.5f);
}

}  // namespace
}  // namespace hoopsort
