#include "engine/math/math.h"

#include <gtest/gtest.h>

#include "engine/scene/object.h"
#include "engine/scene/ref.h"

namespace engine {
namespace {

TEST(Math, EulerRoundTripsThroughQuaternion) {
  const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {45, 0, 90}, {350, 120, 5}};
  for (Vec3 e : cases) {
    Vec3 back = EulerFromQuat(QuatFromEuler(e));
    Quat a = QuatFromEuler(e), b = QuatFromEuler(back);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
  }
}

TEST(Math, EulerOrderIsZThenXThenY) {
  // 90 about x then 90 about y: the z axis turns to -y under x, then stays.
  Vec3 v = QuatFromEuler({90, 90, 0}) * Vec3(0, 0, 1);
  EXPECT_NEAR(v.y, -1.0f, 1e-5f);
  // 90 about z then 90 about y: x goes to y, and y is unchanged by the y turn.
  Vec3 w = QuatFromEuler({0, 90, 90}) * Vec3(1, 0, 0);
  EXPECT_NEAR(w.y, 1.0f, 1e-5f);
}

TEST(Math, BoundsEncapsulate) {
  Bounds b;
  b.Encapsulate(Vec3(2, -1, 0));
  EXPECT_EQ(b.Min(), Vec3(0, -1, 0));
  EXPECT_EQ(b.Max(), Vec3(2, 0, 0));
  EXPECT_EQ(b.Size(), Vec3(2, 1, 0));
}

struct Thing : Object {
  void Kill() { KillHandle(); }
};

TEST(Ref, DeadOnceKilledAndSlotReuseDoesNotRevive) {
  Thing a;
  Ref<Thing> ra(&a);
  EXPECT_TRUE(ra);
  a.Kill();
  EXPECT_FALSE(ra);
  Thing b;  // may reuse a's slot
  EXPECT_FALSE(ra);
  EXPECT_TRUE(Ref<Thing>(&b));
  EXPECT_FALSE(Ref<Thing>());
}

}  // namespace
}  // namespace engine
