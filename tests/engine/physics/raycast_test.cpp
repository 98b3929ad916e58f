// Ray casts: layer masks, lengths, what is never hit, ordering of all hits,
// and transforms moved by code being seen by the very next cast.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

TEST(Raycast, KeepsToTheLayerMaskAndTheLength) {
  PhysicsScene s;
  SceneObject* near = s.Box("near", {0, 0, 5}, Vec3(1.0f), 10);
  SceneObject* far = s.Box("far", {0, 0, 10}, Vec3(1.0f), 12);
  struct Case {
    LayerMask mask;
    float length;
    SceneObject* expected;
    float distance;
  } cases[] = {
      {kAllLayers, kRayInfinity, near, 4.5f},
      {LayerMaskOf(12), 1000.0f, far, 9.5f},
      {LayerMaskOf(10) | LayerMaskOf(12), 100.0f, near, 4.5f},
      {LayerMaskOf(11), 1000.0f, nullptr, 0},
      {kAllLayers, 4.4f, nullptr, 0},
      {kAllLayers, 4.6f, near, 4.5f},
      {LayerMaskOf(12), 9.4f, nullptr, 0},
      {0, 1000.0f, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mask " + std::to_string(c.mask) + " length " + std::to_string(c.length));
    auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 2}, c.length, c.mask);  // direction need not be unit
    ASSERT_EQ(hit.has_value(), c.expected != nullptr);
    if (!hit) continue;
    EXPECT_EQ(hit->sceneObject, c.expected);
    EXPECT_EQ(hit->collider, c.expected->GetComponent<Collider>());
    EXPECT_EQ(hit->rigidbody, nullptr);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  }
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100.0f).has_value()) << "a zero direction hits nothing";
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 0.0f).has_value());
}

TEST(Raycast, HitsEachShapeWhereItsSurfaceIs) {
  PhysicsScene s;
  SceneObject* box = s.Box("box", {0, 0, 10}, {2, 2, 2});
  box->SetLocalScale({1, 1, 3});  // 6 deep: front face at z = 7
  SceneObject* ball = s.Object("ball", {5, 0, 10});
  ball->SetLocalScale({1, 2, 1});  // radius follows the largest axis: 1
  ball->AddComponent<SphereCollider>(SphereColliderDef{.radius = 0.5f});
  SceneObject* pill = s.Object("pill", {-5, 0, 10});
  pill->AddComponent<CapsuleCollider>(CapsuleColliderDef{.radius = 0.5f, .height = 4.0f, .direction = 2});
  SceneObject* turned = s.Box("turned", {10, 0, 10}, {1, 1, 4});
  turned->SetLocalEulerAngles({0, 90, 0});  // the long side now lies along x

  struct Case {
    Vec3 origin;
    float distance;
    SceneObject* expected;
  } cases[] = {
      {{0, 0, 0}, 7.0f, box},
      {{5, 0, 0}, 9.0f, ball},
      {{-5, 0, 0}, 8.0f, pill},   // cap tip at z = 10 - 2
      {{-5, 0.3f, 0}, 8.0f + 0.5f - std::sqrt(0.25f - 0.09f), pill},
      {{10, 0, 0}, 9.5f, turned},
      {{11.5f, 0, 0}, 9.5f, turned},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected->name);
    auto hit = Physics::Raycast(c.origin, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->sceneObject, c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 2e-3f);
  }
  EXPECT_FALSE(Physics::Raycast({12.1f, 0, 0}, {0, 0, 1}).has_value());
  // A ray that starts inside a solid shape does not hit that shape.
  EXPECT_FALSE(Physics::Raycast({0, 0, 10}, {0, 0, 1}, 1.0f).has_value());
  EXPECT_FALSE(Physics::Raycast({5, 0, 10}, {0, 0, 1}, 0.5f).has_value());
}

TEST(Raycast, DisabledCollidersAndInactiveObjectsAreNeverHit) {
  PhysicsScene s;
  SceneObject* holder = s.Object("holder");
  SceneObject* target = s.Box("target", {0, 0, 5});
  target->SetParent(holder);
  SceneObject* behind = s.Box("behind", {0, 0, 8});
  auto first = [&] {
    auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
    return hit ? hit->sceneObject : nullptr;
  };
  EXPECT_EQ(first(), target);
  target->GetComponent<Collider>()->enabled = false;
  EXPECT_EQ(first(), behind);
  EXPECT_EQ(target->GetComponent<Collider>()->bounds().Size(), Vec3(0.0f));
  target->GetComponent<Collider>()->enabled = true;
  EXPECT_EQ(first(), target);
  holder->SetActive(false);
  EXPECT_EQ(first(), behind);
  EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}).size(), 1u);
  holder->SetActive(true);
  EXPECT_EQ(first(), target);
  Destroy(target);
  EXPECT_EQ(first(), behind);
  s.scene.FreeDestroyed();
  EXPECT_EQ(first(), behind);
}

TEST(Raycast, AllHitsComeNearestFirstWithEachColliderOnce) {
  PhysicsScene s;
  // Made out of order, so the order of the result is the cast's own.
  SceneObject* c = s.Box("c", {0, 0, 9});
  SceneObject* a = s.Box("a", {0, 0, 3});
  // An upright open tube: the ray crosses two of its walls but the tube is
  // one collider and is reported once, at the first wall.
  SceneObject* tube = s.Object("tube", {0, 0, 5});
  tube->AddComponent<MeshCollider>(MeshColliderDef{.mesh = OpenTubeMesh(0.6f, 1.0f, 0.25f)});
  // A body of two child boxes: two colliders, two hits.
  SceneObject* body = s.Object("body", {0, 0, 12});
  body->AddComponent<Rigidbody>(RigidbodyDef{.isKinematic = true});
  SceneObject* front = s.Box("front", {0, 0, 11.5f}, Vec3(0.5f));
  SceneObject* back = s.Box("back", {0, 0, 12.5f}, Vec3(0.5f));
  front->SetParent(body);
  back->SetParent(body);

  std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0.2f, 0}, {0, 0, 1}, 100.0f);
  std::vector<SceneObject*> order;
  for (const RaycastHit& h : hits) order.push_back(h.sceneObject);
  EXPECT_EQ(order, (std::vector<SceneObject*>{a, tube, c, front, back}));
  ASSERT_EQ(hits.size(), 5u);
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
  EXPECT_NEAR(hits[1].distance, 4.4f, 1e-3f) << "the tube's near wall";
  EXPECT_EQ(hits[3].rigidbody, body->GetComponent<Rigidbody>());
  EXPECT_NEAR(hits[3].distance, 11.25f, 1e-3f);

  // The first hit of the same ray is the nearest of all.
  auto hit = Physics::Raycast({0, 0.2f, 0}, {0, 0, 1}, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->sceneObject, a);
  // From inside the tube a wall is hit on its inner side.
  auto inside = Physics::Raycast({0, 0.5f, 5.0f}, {1, 0, 0}, 10.0f);
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->sceneObject, tube);
  EXPECT_NEAR(inside->distance, 0.6f, 1e-3f);
  EXPECT_NEAR(inside->normal.x, -1.0f, 1e-3f);
}

TEST(Raycast, SeesTransformsMovedByCodeAtOnce) {
  PhysicsScene s;
  SceneObject* wall = s.Box("wall", {0, 0, 5});
  SceneObject* body = s.Object("body", {3, 0, 5});
  body->AddComponent<Rigidbody>();
  body->AddComponent<SphereCollider>();
  SceneObject* holder = s.Object("holder", {-3, 0, 0});
  SceneObject* child = s.Box("child", {-3, 0, 5});
  child->SetParent(holder);
  s.Steps(1);

  wall->SetPosition({0, 0, 7});
  auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 6.5f, 1e-3f);

  body->SetPosition({3, 0, 20});  // a dynamic body moved by code is teleported
  hit = Physics::Raycast({3, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 19.5f, 1e-3f);

  holder->SetPosition({-3, 0, 2});  // moving a parent moves its colliders
  hit = Physics::Raycast({-3, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 6.5f, 1e-3f);
  holder->SetLocalScale(Vec3(2.0f));  // and scaling it scales them about it
  hit = Physics::Raycast({-3, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 2.0f + 10.0f - 1.0f, 1e-3f);

  // Field changes count too.
  wall->GetComponent<BoxCollider>()->size = {1, 1, 3};
  hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 5.5f, 1e-3f);
  wall->GetComponent<BoxCollider>()->center = {0, 0, 1};
  hit = Physics::Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 6.5f, 1e-3f);
}

TEST(Raycast, WithoutAWorldNothingIsHit) {
  Scene scene;
  scene.MakeActive();
  scene.CreateObject("box")->AddComponent<BoxCollider>();
  EXPECT_EQ(Physics::World(), nullptr);
  EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}).has_value());
  EXPECT_TRUE(Physics::RaycastAll({0, 0, -5}, {0, 0, 1}).empty());
}

}  // namespace
}  // namespace engine::testing
