/*
 * Checks the table that says which pairs of physics layers collide, both through its static calls
 * and as scene text fills it in. The first tests switch a pair off and let a box fall, reading the
 * result from the height at which it ends. The others load JSON into a scene, then query the
 * table, the components and the error text. The table belongs to no one scene, so every test runs
 * on a fixture that resets it afterwards.
 */
#include "engine/physics/layer_collision.h"

#include <gtest/gtest.h>

#include "engine/assets/engine_types.h"
#include "engine/assets/scene_loader.h"
#include "engine/physics/physics_layers.h"
#include "engine/scene/layer_names.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

// The reset sits in the destructor so that it also runs when an ASSERT leaves a test early;
// otherwise pairs switched off by one test would still be off in the next.
struct LayerTable : ::testing::Test {
  ~LayerTable() override { Physics::ResetLayerCollisions(); }
};

TEST_F(LayerTable, SwitchedOffLayersPassThroughEachOtherButStillCatchRays) {
  PhysicsScene s;
  s.Box("floor", {0, -0.5f, 0}, {4, 1, 4});
  s.Box("tap target", {0, 2, 0}, {2, 0.2f, 2}, 10);
  SceneObject* falling = s.Box("hoop", {0, 3, 0}, Vec3(0.5f));
  falling->AddComponent<Rigidbody>();

  // Set as (0, 10) and read back as (10, 0): a pair has no order.
  Physics::IgnoreLayerCollision(0, 10);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 0));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 11));
  s.Steps(100);
  // Resting on the floor puts the centre of the 0.5 box at 0.25; had the target, whose top is at
  // 2.1, stopped it, the centre would be near 2.35.
  EXPECT_NEAR(falling->position().y, 0.25f, 0.05f) << "fell through the target onto the floor";
  // The mask admits layer 10 alone, so neither the floor nor the fallen box, both on layer 0, can
  // be the hit.
  auto hit = Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, LayerMaskOf(10));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->sceneObject()->name, "tap target");
}

TEST_F(LayerTable, SwitchingAPairOffPartsBodiesThatTouchNow) {
  PhysicsScene s;
  s.Box("floor", {0, -0.5f, 0}, {4, 1, 4});
  s.Box("shelf", {0, 1, 0}, {2, 0.2f, 2}, 12);
  SceneObject* resting = s.Box("hoop", {0, 1.4f, 0}, Vec3(0.5f));
  resting->AddComponent<Rigidbody>();
  s.Steps(100);
  // Shelf top 1.1 plus half the box, 0.25, gives 1.35. This is an ASSERT because the rest of the
  // test only means something if the two are in contact when the pair is switched off.
  ASSERT_NEAR(resting->position().y, 1.35f, 0.05f) << "rests on the shelf";
  Physics::IgnoreLayerCollision(12, 0);
  s.Steps(100);
  EXPECT_NEAR(resting->position().y, 0.25f, 0.05f) << "the shelf no longer holds it";
}

TEST_F(LayerTable, SceneFilesSetTheTableAndThePhysicsComponents) {
  RegisterEngineTypes();
  Scene scene;
  const auto result = LoadSceneFromText(scene, R"({ "objects": [
    { "name": "Physics", "components": [ { "type": "PhysicsLayers", "raysOnly": [11], "ignore": [[3, 4]] } ] },
    { "name": "hoop", "components": [
      { "type": "Rigidbody", "mass": 2, "constraints": ["FreezeRotation", "FreezePositionZ"], "friction": 0.3 },
      { "type": "BoxCollider", "center": [0, 1, 0], "size": [1, 2, 1] },
      { "type": "CapsuleCollider", "radius": 0.2, "height": 1, "direction": 0 },
      { "type": "SphereCollider", "radius": 0.3, "enabled": false },
      { "type": "MeshCollider", "convex": true } ] } ] })");
  ASSERT_TRUE(result.ok()) << result.error;
  // One "raysOnly" entry switches the layer off against others across the range, here 0 and 31,
  // while an "ignore" entry affects just its own pair: 3 still meets 0.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(11, 0));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(31, 11));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 3));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 3));
  SceneObject* hoop = scene.Find("hoop");
  const auto* body = hoop->GetComponent<Rigidbody>();
  // The listed names are combined into one bit mask.
  EXPECT_EQ(body->constraints, uint32_t{kFreezeRotation | kFreezePositionZ});
  EXPECT_FLOAT_EQ(body->mass, 2.0f);
  EXPECT_EQ(hoop->GetComponent<BoxCollider>()->size, Vec3(1, 2, 1));
  EXPECT_EQ(hoop->GetComponent<CapsuleCollider>()->direction, 0);
  EXPECT_FALSE(hoop->GetComponent<SphereCollider>()->enabled);
  EXPECT_TRUE(hoop->GetComponent<MeshCollider>()->convex);

  // In turn: an unknown constraint name, a mass of zero, a direction past the last axis (2), and a
  // layer past the last one (31).
  for (const char* bad : {R"({ "type": "Rigidbody", "constraints": ["FreezeEverything"] })",
                          R"({ "type": "Rigidbody", "mass": 0 })",
                          R"({ "type": "CapsuleCollider", "direction": 3 })",
                          R"({ "type": "PhysicsLayers", "raysOnly": [32] })"}) {
    Scene other;
    const auto r = LoadSceneFromText(
        other, std::string(R"({ "objects": [ { "name": "x", "components": [ )") + bad + " ] } ] }");
    EXPECT_FALSE(r.ok()) << bad;
  }
}

// Scene files may name layers instead of numbering them, once the game has
// given the names; a wrong name says which names there are.
TEST_F(LayerTable, ObjectsAndTheTableTakeLayersByNumberOrName) {
  RegisterEngineTypes();
  // Names are given before the load, which has to turn them into numbers.
  NameLayer(20, "shelf");
  NameLayer(21, "wall");
  Scene scene;
  const auto result = LoadSceneFromText(scene, R"({ "objects": [
    { "name": "Physics", "components": [
      { "type": "PhysicsLayers", "raysOnly": ["wall", 5], "ignore": [["shelf", 3]] } ] },
    { "name": "a", "layer": "shelf" }, { "name": "b", "layer": 7 } ] })");
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(scene.Find("a")->layer(), 20);
  EXPECT_EQ(scene.Find("b")->layer(), 7);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(21, 0));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(5, 0));
  // The file's pair is "shelf" and 3, so it reads back as 3 and 20; layer 20 keeps colliding with
  // 0.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 20));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(20, 0));

  struct Bad {
    const char* object;
    const char* says;
  };
  // Each text is only a part of the message, matched with find. The "[0]" is the position of the
  // faulty entry in its list.
  const Bad bad[] = {
      {R"({ "name": "x", "layer": "nowhere" })", "field 'layer': no layer is named \"nowhere\" (named layers: "},
      {R"({ "name": "x", "layer": true })", "field 'layer': expected a layer number or name, got"},
      {R"({ "name": "x", "layer": 32 })", "field 'layer': must be 0 to 31, got 32"},
      {R"({ "name": "x", "components": [ { "type": "PhysicsLayers", "raysOnly": ["nowhere"] } ] })",
       "field 'raysOnly': [0]: no layer is named"},
      {R"({ "name": "x", "components": [ { "type": "PhysicsLayers", "ignore": [[3]] } ] })",
       "field 'ignore': each entry is a pair of layers, got 1"},
  };
  for (const Bad& b : bad) {
    Scene other;
    const auto r = LoadSceneFromText(other, std::string(R"({ "objects": [ )") + b.object + " ] }");
    ASSERT_FALSE(r.ok()) << b.object;
    EXPECT_NE(r.error.find(b.says), std::string::npos) << r.error;
  }
  // The table above stops at "named layers: "; this checks the list that follows. It must come
  // before "shelf" moves to 22, which would change the number shown.
  Scene other;
  const auto r = LoadSceneFromText(other, R"({ "objects": [ { "name": "x", "layer": "nowhere" } ] })");
  EXPECT_NE(r.error.find("shelf (20), wall (21)"), std::string::npos) << r.error;

  // A name given to another layer moves there.
  NameLayer(22, "shelf");
  EXPECT_EQ(LayerNamed("shelf"), 22);
  EXPECT_EQ(LayerNamed("wall"), 21);
  // An unknown name gives -1, which lies outside 0 to 31 and so cannot be mistaken for a layer.
  EXPECT_EQ(LayerNamed("nowhere"), -1);
}

}  // namespace
}  // namespace engine::testing
