// Mesh colliders with the same triangles share one tree; each still
// collides where its own object stands, and keeps working when the others
// are gone or their meshes change.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

SceneObject* Drop(PhysicsScene& s, const std::string& name, Vec3 at) {
  SceneObject* box = s.Box(name, at, Vec3(0.4f));
  box->AddComponent<Rigidbody>();
  return box;
}

TEST(SharedMeshTrees, EqualTubesEachHoldTheirOwnBox) {
  PhysicsScene s;
  MeshPtr tube = OpenTubeMesh(0.25f, 2.0f, 0.1f);
  SceneObject* a = s.Object("tube a", {-2, 0, 0});
  a->AddComponent<MeshCollider>(MeshColliderDef{.mesh = tube});
  SceneObject* b = s.Object("tube b", {2, 1, 0});
  b->AddComponent<MeshCollider>(MeshColliderDef{.mesh = std::make_shared<Mesh>(*tube)});  // equal copy
  SceneObject* c = s.Object("tube c", {0, 0, 0});
  c->AddComponent<MeshCollider>(MeshColliderDef{.mesh = OpenTubeMesh(0.25f, 1.0f, 0.1f)});  // lower walls

  SceneObject* inA = Drop(s, "in a", {-2, 1.5f, 0});
  SceneObject* inB = Drop(s, "in b", {2, 2.5f, 0});
  SceneObject* inC = Drop(s, "in c", {0, 0.8f, 0});
  s.Steps(120);
  EXPECT_NEAR(inA->position().y, 0.2f, 0.03f);
  EXPECT_NEAR(inB->position().y, 1.2f, 0.03f);
  EXPECT_NEAR(inC->position().y, 0.2f, 0.03f);
  EXPECT_NEAR(inB->position().x, 2.0f, 0.1f);

  // The first tube goes; the second, sharing its tree, still holds.
  s.scene.Destroy(a);
  s.scene.FreeDestroyed();
  Drop(s, "falls through", {-2, 1.5f, 0});
  SceneObject* again = Drop(s, "in b again", {2, 2.0f, 0});
  s.Steps(120);
  EXPECT_LT(s.scene.Find("falls through")->position().y, -1.0f);
  EXPECT_NEAR(again->position().y, 1.6f, 0.05f) << "lands on the first box in b";

  // A mesh rewritten in place gets a tree of its own: the floor of b moves up.
  MeshCollider* bc = b->GetComponent<MeshCollider>();
  for (Vec3& v : bc->sharedMesh->vertices)
    if (v.y == 0.0f) v.y = 0.5f;
  bc->SetMesh(bc->sharedMesh);
  SceneObject* third = Drop(s, "on the new floor", {2.0f, 3.0f, 0.0f});
  s.scene.Destroy(inB);
  s.scene.Destroy(again);
  s.scene.FreeDestroyed();
  s.Steps(150);
  EXPECT_NEAR(third->position().y, 1.7f, 0.05f);
}

}  // namespace
}  // namespace engine::testing
