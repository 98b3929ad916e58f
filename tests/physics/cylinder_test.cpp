#include <gtest/gtest.h>

#include "engine/physics/cylinder_collider.h"
#include "tests/physics/physics_fixture.h"

namespace engine::testing {
namespace {

// Rays meet a cylinder on its round side and on its flat ends, at the
// distances of the true shape, along each of its axes and scaled.
TEST(CylinderCollider, RaysMeetTheRoundSideAndTheFlatEnds) {
  struct Case {
    int direction;
    Vec3 scale;
    Vec3 origin, dir;
    float distance;
  };
  const Case cases[] = {
      {1, Vec3(1), {-5, 0, 0}, {1, 0, 0}, 4.5f},     // side of an upright cylinder (r 0.5)
      {1, Vec3(1), {0, 5, 0}, {0, -1, 0}, 4.0f},     // flat top (height 2)
      {1, Vec3(1), {-5, 0.9f, 0}, {1, 0, 0}, 4.5f},  // near the top rim: still the side, no cap
      {0, Vec3(1), {5, 0, 0}, {-1, 0, 0}, 4.0f},     // lying along x: its end
      {1, Vec3(2, 1, 2), {0, 0, -5}, {0, 0, 1}, 4.0f},  // radius grows with the scale
  };
  for (const Case& c : cases) {
    PhysicsScene s;
    SceneObject* o = s.Object("cylinder");
    o->SetLocalScale(c.scale);
    o->AddComponent<CylinderCollider>(CylinderColliderDef{.radius = 0.5f, .height = 2.0f, .direction = c.direction});
    auto hit = s.world.Raycast(c.origin, c.dir, 100);
    ASSERT_TRUE(hit) << c.direction;
    EXPECT_NEAR(hit->distance, c.distance, 0.02f) << c.direction;
  }
}

// A dynamic cylinder falls onto a floor and rests flat on its end.
TEST(CylinderCollider, FallsAndRestsOnItsEnd) {
  PhysicsScene s;
  s.Box("floor", {0, -0.5f, 0}, {10, 1, 10});
  SceneObject* o = s.Object("hoop", {0, 2, 0});
  o->AddComponent<CylinderCollider>(CylinderColliderDef{.radius = 0.38f, .height = 0.5f});
  o->AddComponent<Rigidbody>();
  s.Steps(150);
  EXPECT_NEAR(o->position().y, 0.25f, 0.02f);
  EXPECT_GT(o->up().y, 0.999f);  // flat on its end, not tipped over
  EXPECT_LT(glm::length(Vec2(o->position().x, o->position().z)), 0.1f);
}

}  // namespace
}  // namespace engine::testing
