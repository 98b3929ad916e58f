/*
 * Checks the small time-driven behaviours and the wave functions beneath them. PingPong and Smooth
 * are tested alone first, then serve as the reference for Pulsar and Slider, which evaluate them
 * at game time. The remaining tests run Rotato at several frame rates and HideIfAndroid in a
 * desktop build.
 */
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "fx/animato.h"
#include "fx/hide_if_android.h"
#include "fx/pulsar.h"
#include "fx/rotato.h"
#include "fx/slider.h"
#include "fx/wave.h"

namespace hoopsort {
namespace {

using engine::Vec3;

TEST(Wave, PingPongRisesFallsAndRepeats) {
  // One full cycle lasts twice the length: t = 7 with length 2 is 3 into a cycle of 4, on the way
  // down, so 1. Negative times continue the same pattern, and a length of zero or less gives 0.
  const struct {
    float t, length, expected;
  } table[] = {{0, 1, 0},      {0.25f, 1, 0.25f}, {1, 1, 1},     {1.5f, 1, 0.5f}, {2.25f, 1, 0.25f},
               {3, 2, 1},      {7, 2, 1},         {-0.5f, 1, 0.5f}, {5, 0, 0},   {5, -1, 0}};
  for (const auto& row : table)
    EXPECT_NEAR(PingPong(row.t, row.length), row.expected, 1e-5f) << row.t << " " << row.length;
  EXPECT_FLOAT_EQ(Smooth(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(Smooth(1.0f), 1.0f);
  // Agrees with 3x² - 2x³: 0.1875 - 0.03125.
  EXPECT_FLOAT_EQ(Smooth(0.25f), 0.15625f);
}

TEST(Pulsar, HoldsMinTimesTheStartScaleAtSpeedZero) {
  engine::Scene scene;
  engine::Application app(scene);
  engine::SceneObject* o = scene.CreateObject("gem");
  o->SetLocalScale({2, 3, 4});
  auto* p = o->AddComponent<Pulsar>();
  p->speed = 0;
  p->max = 0.3f;
  p->min = 0.8f;
  // Many frames run to show that the scale is taken from the stored start scale each time;
  // multiplying the current scale by 0.8 would shrink it further every frame.
  app.RunFrames(20);
  EXPECT_EQ(p->initialScale, Vec3(2, 3, 4));
  const Vec3 s = o->localScale();
  EXPECT_NEAR(s.x, 1.6f, 1e-5f);
  EXPECT_NEAR(s.y, 2.4f, 1e-5f);
  EXPECT_NEAR(s.z, 3.2f, 1e-5f);
}

TEST(PulsarAndSlider, FollowTheEasedWaveOfGameTime) {
  engine::Scene scene;
  engine::Application app(scene, engine::AppOptions{0.1f});
  engine::SceneObject* a = scene.CreateObject("pulse");
  auto* p = a->AddComponent<Pulsar>();
  p->speed = 2;
  p->max = 1;
  p->min = 1;
  engine::SceneObject* b = scene.CreateObject("slide");
  b->SetLocalPosition({5, 1, 0});
  auto* s = b->AddComponent<Slider>();
  s->speed = 1;
  s->max = 2;
  s->min = 0.5f;
  for (int frame = 0; frame < 25; frame++) {
    app.Frame();
    const float t = engine::Time::time();
    // Here max is the length of the wave and min an offset under it. At t = 0.5 the wave is at its
    // peak of 1, so the scale is 2.
    const float pulse = 1 + Smooth(PingPong(t * 2, 1));
    ASSERT_NEAR(a->localScale().y, pulse, 1e-4f) << t;
    // The slide is subtracted from the starting x: at t = 0.5 it is 0.5 + 0.5 = 1, which puts the
    // object at 4.
    const float slide = 0.5f + Smooth(PingPong(t, 2));
    ASSERT_NEAR(b->localPosition().x, 5 - slide, 1e-4f) << t;
    ASSERT_EQ(b->localPosition().y, 1.0f);
  }
}

TEST(Rotato, TurnsSixtyDegreesASecondAboutItsOwnYAtAnyFrameRate) {
  for (int fps : {20, 30, 60, 144}) {
    engine::Scene scene;
    engine::Application app(scene, engine::AppOptions{1.0f / fps});
    engine::SceneObject* o = scene.CreateObject("hoop");
    const engine::Quat tilt = engine::QuatFromEuler({30, 0, 10});
    o->SetLocalRotation(tilt);
    auto* r = o->AddComponent<Rotato>();
    EXPECT_EQ(r->speed, 60.0f);
    app.RunFrames(fps / 2);  // off: no turn
    EXPECT_NEAR(glm::angle(glm::inverse(tilt) * o->localRotation()), 0.0f, 1e-4f);
    r->on = true;
    app.RunFrames(fps);
    // Multiplying the turn on the right makes it about the object's own tilted y axis; on the left
    // it would be about the parent's.
    const engine::Quat expected = tilt * engine::QuatFromEuler({0, 60, 0});
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(expected, o->localRotation())), 1.0f, 1e-5f) << fps << " fps";
    r->on = false;
    app.RunFrames(fps);
    EXPECT_NEAR(std::abs(glm::dot(expected, o->localRotation())), 1.0f, 1e-5f) << "keeps its angle";
  }
}

TEST(HideIfAndroid, LeavesItsObjectOnInTheDesktopBuild) {
  ASSERT_FALSE(kPhoneBuild);
  engine::Scene scene;
  engine::Application app(scene);
  engine::SceneObject* o = scene.CreateObject("rate");
  o->AddComponent<HideIfAndroid>();
  o->AddComponent<Animato>();
  app.Frame();
  EXPECT_TRUE(o->activeSelf());
}

}  // namespace
}  // namespace hoopsort
