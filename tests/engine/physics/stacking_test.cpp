// Hoop-like rings dropped onto a rod inside a hollow tube must come to rest
// in a tidy stack: in drop order, flat, inside the tube, and still.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

struct Drop {
  float turn;    // each ring turned this much further about the rod, degrees
  float tilt;    // and tipped this much, degrees
  float offset;  // let go this far off the rod's axis, alternating sides
  int gap;       // steps between two drops
};

// Drops `count` rings one after the other from above the tube, each held
// kinematic without colliders and then let go, as a drop does; returns the
// rings once the stack has had time to settle, and their positions one
// second before that.
std::vector<SceneObject*> DropRings(PhysicsScene& s, const Drop& d, int count, std::vector<Vec3>& before) {
  Post(s.scene, "post", {0, 0, 0}, 3.0f);
  std::vector<SceneObject*> rings;
  for (int i = 0; i < count; ++i) {
    SceneObject* r = Ring(s.scene, "ring " + std::to_string(i), {d.offset * (i % 2 ? 1 : -1), 3.4f, 0});
    r->SetLocalEulerAngles({d.tilt * (i % 2 ? 1 : -1), d.turn * i, 0});
    r->GetComponent<Rigidbody>()->isKinematic = true;
    for (auto* c : r->GetComponentsInChildren<Collider>()) c->enabled = false;
    rings.push_back(r);
  }
  for (SceneObject* r : rings) {
    r->GetComponent<Rigidbody>()->isKinematic = false;
    for (auto* c : r->GetComponentsInChildren<Collider>()) c->enabled = true;
    s.Steps(d.gap);
  }
  s.Steps(300);
  for (SceneObject* r : rings) before.push_back(r->position());
  s.Steps(50);
  return rings;
}

// In the tube, in drop order one on the next, and still.
void ExpectStack(const std::vector<SceneObject*>& rings, const std::vector<Vec3>& before) {
  const RingShape shape;
  for (size_t i = 0; i < rings.size(); ++i) {
    SCOPED_TRACE("ring " + std::to_string(i));
    Vec3 p = rings[i]->position();
    EXPECT_LT(std::abs(p.x), 0.6f);
    EXPECT_LT(std::abs(p.z), 0.6f);
    EXPECT_GT(p.y, shape.thickness * 0.9f) << "above the floor";
    EXPECT_LT(p.y, 3.0f);
    EXPECT_GT(rings[i]->up().y, 0.9f);
    if (i > 0) {
      EXPECT_GT(p.y - rings[i - 1]->position().y, shape.thickness) << "on top of the one dropped before";
    }
    EXPECT_LT(glm::length(rings[i]->GetComponent<Rigidbody>()->velocity()), 0.02f);
    EXPECT_LT(glm::length(p - before[i]), 1e-3f) << "no drift over the last second";
  }
}

TEST(Stacking, RingsDroppedStraightDownARodLieFlatOneOnTheNext) {
  for (float turn : {0.0f, 37.0f, 113.0f}) {
    SCOPED_TRACE("turn " + std::to_string(turn));
    PhysicsScene s;
    std::vector<Vec3> before;
    auto rings = DropRings(s, {turn, 0, 0.004f, 25}, 5, before);
    ExpectStack(rings, before);
    for (size_t i = 0; i < rings.size(); ++i) {
      EXPECT_GT(rings[i]->up().y, 0.99f) << "ring " << i << " lies flat";
      EXPECT_NEAR(rings[i]->position().y, RingShape{}.thickness * (1 + 2 * i), 0.03f) << "ring " << i;
    }
  }
}

TEST(Stacking, RingsDroppedAskewStillSettleInDropOrder) {
  PhysicsScene s;
  std::vector<Vec3> before;
  auto rings = DropRings(s, {113, 3, 0.05f, 25}, 5, before);
  ExpectStack(rings, before);
}

TEST(Stacking, ARingStruckFromAboveAsItLandsIsNotKnockedThroughTheFloor) {
  PhysicsScene s;
  std::vector<Vec3> before;
  auto rings = DropRings(s, {53, 5, 0.1f, 10}, 2, before);
  for (SceneObject* r : rings) {
    EXPECT_GT(r->position().y, RingShape{}.thickness * 0.9f) << r->name;
    EXPECT_LT(std::abs(r->position().x), 0.6f) << r->name;
  }
  EXPECT_GT(rings[1]->position().y, rings[0]->position().y);
}

// Balls that may only move up and down, dropped one onto the other, make a
// column that comes to rest and stays at rest: no ball loses the one under
// it for a step and is thrown back up. Drops from several heights: which of
// them end with two balls just touching, and so showed the fault, depends on
// the last bits of the arithmetic.
TEST(Stacking, AColumnOfBallsComesToRestAndStays) {
  struct Drop {
    float first, gap;  // height of the lowest ball, distance to the next
  };
  for (Drop d : {Drop{0.4f, 0.7f}, Drop{0.8f, 1.0f}, Drop{1.0f, 1.0f}}) {
    SCOPED_TRACE("first " + std::to_string(d.first) + ", gap " + std::to_string(d.gap));
    PhysicsScene s;
    s.Box("floor", {0, -0.5f, 0}, {4, 1, 4});
    std::vector<SceneObject*> balls;
    for (int i = 0; i < 5; ++i) {
      SceneObject* b = s.Object("ball " + std::to_string(i), {0, d.first + d.gap * static_cast<float>(i), 0});
      b->AddComponent<SphereCollider>(SphereColliderDef{.radius = 0.25f});
      b->AddComponent<Rigidbody>(RigidbodyDef{.mass = 1,
                                              .drag = 1,
                                              .constraints = kFreezeRotation | kFreezePositionX | kFreezePositionZ,
                                              .friction = 0.4f});
      balls.push_back(b);
    }
    s.Steps(150);
    float fastest = 0.0f;
    for (int step = 0; step < 250; ++step) {
      s.Steps(1);
      for (SceneObject* b : balls) fastest = std::max(fastest, glm::length(b->GetComponent<Rigidbody>()->velocity()));
    }
    EXPECT_LT(fastest, 0.01f);
    for (size_t i = 0; i < balls.size(); ++i)
      EXPECT_NEAR(balls[i]->position().y, 0.25f + 0.5f * static_cast<float>(i), 0.01f) << balls[i]->name;
  }
}

}  // namespace
}  // namespace engine::testing
