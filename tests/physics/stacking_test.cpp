// Hoop-like rings dropped onto a rod inside a hollow tube must come to rest
// in a tidy stack: in drop order, flat, inside the tube, and still.
#include <gtest/gtest.h>

#include "tests/physics/physics_fixture.h"

namespace engine::testing {
namespace {

// One drop of five rings, each turned `turn` degrees further about the rod.
void DropFive(float turn) {
  PhysicsScene s;
  Post(s.scene, "post", {0, 0, 0}, 3.0f);
  const RingShape shape;
  std::vector<SceneObject*> rings;
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 5; ++i) {
    // Each ring is held above the tube, kinematic and without colliders,
    // then let go a little off centre, as a drop does.
    SceneObject* r = Ring(s.scene, "ring " + std::to_string(i), {0.004f * (i % 2 ? 1 : -1), 3.4f, 0}, shape);
    r->SetLocalEulerAngles({0, turn * i, 0});
    bodies.push_back(r->GetComponent<Rigidbody>());
    bodies.back()->isKinematic = true;
    for (auto* c : r->GetComponentsInChildren<Collider>()) c->enabled = false;
    rings.push_back(r);
  }
  for (int i = 0; i < 5; ++i) {
    bodies[i]->isKinematic = false;
    for (auto* c : rings[i]->GetComponentsInChildren<Collider>()) c->enabled = true;
    s.Steps(25);  // half a second between drops
  }
  s.Steps(150);
  std::vector<Vec3> before;
  for (SceneObject* r : rings) before.push_back(r->position());
  s.Steps(50);

  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE("ring " + std::to_string(i));
    Vec3 p = rings[i]->position();
    EXPECT_LT(std::abs(p.x), 0.6f);
    EXPECT_LT(std::abs(p.z), 0.6f);
    EXPECT_GT(p.y, 0.0f);
    EXPECT_LT(p.y, 3.0f);
    EXPECT_GT(rings[i]->up().y, 0.99f) << "lies flat";
    EXPECT_NEAR(p.y, shape.thickness + 2.0f * shape.thickness * i, 0.03f) << "one ring on the next";
    EXPECT_LT(glm::length(bodies[i]->velocity()), 0.02f);
    EXPECT_LT(glm::length(p - before[i]), 1e-3f) << "no drift over the last second";
    if (i > 0) {
      EXPECT_GT(p.y, rings[i - 1]->position().y);
    }
  }
}

TEST(Stacking, RingsDroppedDownARodSettleInDropOrderAndStayStill) {
  for (float turn : {0.0f, 37.0f, 113.0f}) {
    SCOPED_TRACE("turn " + std::to_string(turn));
    DropFive(turn);
  }
}

}  // namespace
}  // namespace engine::testing
