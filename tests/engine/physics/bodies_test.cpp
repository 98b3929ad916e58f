// Rigid bodies: what falls, what follows its transform, how a body is made
// of the colliders under it, and that the same start gives the same result.
#include <gtest/gtest.h>

#include <limits>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/render/mesh_filter.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

TEST(Bodies, DynamicBodiesFallAndAreWrittenBackKinematicOnesFollowTheirTransform) {
  PhysicsScene s;
  SceneObject* falling = s.Object("falling", {0, 10, 0});
  falling->AddComponent<Rigidbody>();
  falling->AddComponent<SphereCollider>();
  SceneObject* held = s.Object("held", {5, 10, 0});
  held->AddComponent<Rigidbody>(RigidbodyDef{.isKinematic = true});
  held->AddComponent<SphereCollider>();
  SceneObject* floating = s.Object("floating", {-5, 10, 0});
  floating->AddComponent<Rigidbody>(RigidbodyDef{.useGravity = false});
  floating->AddComponent<SphereCollider>();

  s.Steps(50);  // one second
  // The exact fall in one second is 4.905. Stepping adds an error: if each step of 0.02 s moves
  // with its new speed, the fall is 9.81 * 0.0004 * 1275, about 5.0, which the tolerance of 0.15
  // allows.
  EXPECT_NEAR(falling->position().y, 10.0f - 0.5f * 9.81f, 0.15f);
  EXPECT_NEAR(falling->GetComponent<Rigidbody>()->velocity().y, -9.81f, 0.05f);
  EXPECT_EQ(held->position(), Vec3(5, 10, 0));
  EXPECT_EQ(floating->position(), Vec3(-5, 10, 0));

  // Code moves the kinematic body; the dynamic one below it is pushed.
  SceneObject* ball = s.Object("ball", {5, 8.9f, 0});
  // Both spheres have radius 0.5, so this one's top at 9.4 starts just under the held one's bottom
  // at 9.5.
  ball->AddComponent<Rigidbody>(RigidbodyDef{.useGravity = false});
  ball->AddComponent<SphereCollider>();
  for (int i = 0; i < 25; ++i) {
    // 25 moves of 0.04 make one unit, from y = 10 to 9. Touching spheres are 1.0 apart, so the
    // ball must end near 8 or lower; the 8.2 below leaves some slack.
    held->SetPosition(held->position() - Vec3(0, 0.04f, 0));
    s.Steps(1);
  }
  EXPECT_NEAR(held->position().y, 9.0f, 1e-4f) << "a kinematic body goes exactly where it is put";
  EXPECT_LT(ball->position().y, 8.2f) << "and pushes what is in its way";

  // Switching a body to kinematic stops it where it is; back, and it falls.
  auto* body = falling->GetComponent<Rigidbody>();
  body->isKinematic = true;
  s.Steps(5);
  Vec3 stopped = falling->position();
  s.Steps(20);
  EXPECT_EQ(falling->position(), stopped);
  body->isKinematic = false;
  // Half a second from rest gives a speed of 4.9 and a fall of about 1.2. Had the body kept the
  // speed of its first 1.5 seconds, about 14.7, it would now be near 19.6.
  s.Steps(25);
  EXPECT_LT(falling->position().y, stopped.y - 0.5f);
  EXPECT_NEAR(body->velocity().y, -9.81f * 0.5f, 0.1f) << "it starts from rest";
}

TEST(Bodies, VelocitiesAndConstraints) {
  PhysicsScene s;
  SceneObject* o = s.Object("o", {0, 0, 0});
  auto* body = o->AddComponent<Rigidbody>(RigidbodyDef{.useGravity = false, .constraints = kFreezePositionX});
  o->AddComponent<BoxCollider>();
  body->SetVelocity({3, 0, 2});  // before the world has seen it
  // The velocity reads back whole even along the frozen axis; the constraint shows only in the
  // motion.
  EXPECT_EQ(body->velocity(), Vec3(3, 0, 2));
  s.Steps(50);
  EXPECT_NEAR(o->position().x, 0.0f, 1e-5f) << "frozen along x";
  EXPECT_NEAR(o->position().z, 2.0f, 0.01f);
  // This replaces the flags, so x is free again. Unfrozen, 5 radians a second over ten steps would
  // turn the body by 1 radian and bring w down to about 0.88.
  body->constraints = kFreezeRotation;
  body->SetAngularVelocity({0, 5, 0});
  s.Steps(10);
  EXPECT_NEAR(o->rotation().w, 1.0f, 1e-5f) << "frozen rotation";
}

TEST(Bodies, ABodyIsTheCompoundOfTheCollidersUnderIt) {
  PhysicsScene s;
  SceneObject* root = s.Object("root", {0, 5, 0});
  // Without angular drag the spin below keeps its speed and covers the full 90 degrees.
  auto* body = root->AddComponent<Rigidbody>(RigidbodyDef{.angularDrag = 0, .useGravity = false});
  SceneObject* left = s.Box("left", {-2, 5, 0});
  // Parenting keeps the world pose, so the box is still at x = -2, where the ray looks for it.
  left->SetParent(root);
  SceneObject* deep = s.Object("deep", {2, 5, 0}, root);
  SceneObject* right = s.Box("right", {2, 5, 0});
  // Two levels below the root: the search for a body has to climb past "deep", which has none.
  right->SetParent(deep);
  // A child with a body of its own is a separate body.
  SceneObject* own = s.Box("own", {0, 8, 0});
  own->SetParent(root);
  own->AddComponent<Rigidbody>(RigidbodyDef{.useGravity = false});

  // Gives nullptr both for a miss and for a hit on static scenery, so a caller that must tell them
  // apart needs a ray of its own.
  auto hitAt = [&](float x) {
    auto hit = Physics::Raycast({x, 5, -10}, {0, 0, 1}, 100.0f);
    return hit ? hit->rigidbody : nullptr;
  };
  EXPECT_EQ(hitAt(-2), body);
  EXPECT_EQ(hitAt(2), body);
  EXPECT_EQ(left->GetComponent<Collider>()->attachedRigidbody(), body);
  // The bodies are root and own; the three colliders are left, right and own.
  EXPECT_EQ(s.world.counts().bodies, 2);
  EXPECT_EQ(s.world.counts().bodyColliders, 3);
  EXPECT_EQ(s.world.counts().staticColliders, 0);

  // The whole compound turns about the body: a spin of 90 degrees in a
  // second brings the right box in front of the body's centre.
  body->SetAngularVelocity({0, 3.14159265f / 2.0f, 0});
  s.Steps(50);
  EXPECT_NEAR(right->position().x, 0.0f, 0.05f);
  // The absolute value accepts a turn in either direction.
  EXPECT_NEAR(std::abs(right->position().z), 2.0f, 0.05f);
  EXPECT_NEAR(own->position().y, 8.0f, 1e-3f);

  // Colliders added later join the body; a collider moved under another
  // parent leaves it; a destroyed one is gone.
  body->SetAngularVelocity({0, 0, 0});
  root->SetRotation(Quat(1, 0, 0, 0));
  s.Steps(1);
  SceneObject* extra = s.Box("extra", {0, 5, -3}, Vec3(0.5f));
  extra->SetParent(root);
  // No step has run since the box was added, so a query has to take in pending changes by itself.
  EXPECT_EQ(Physics::Raycast({0, 5, -10}, {0, 0, 1}, 100.0f)->rigidbody, body);
  left->SetParent(nullptr);
  s.Steps(1);
  EXPECT_EQ(hitAt(-2), nullptr) << "static scenery now";
  EXPECT_TRUE(Physics::Raycast({-2, 5, -10}, {0, 0, 1}, 100.0f).has_value());
  EXPECT_EQ(s.world.counts().staticColliders, 1);
  // The right box goes with its parent. The ray misses it at once, before FreeDestroyed has run.
  Destroy(deep);
  EXPECT_FALSE(Physics::Raycast({2, 5, -10}, {0, 0, 1}, 100.0f).has_value());
  s.scene.FreeDestroyed();
  s.Steps(1);
  // What remains on bodies is extra and own; left is static by now.
  EXPECT_EQ(s.world.counts().bodyColliders, 2);

  // Taking the body away leaves its colliders as static scenery.
  s.scene.DestroyComponent(body);
  s.scene.FreeDestroyed();
  // The extra box is still hit, only without a body.
  EXPECT_EQ(Physics::Raycast({0, 5, -10}, {0, 0, 1}, 100.0f)->rigidbody, nullptr);
  EXPECT_EQ(s.world.counts().bodies, 1);
}

TEST(Bodies, CopiesOfABodyAreBodiesOfTheirOwn) {
  PhysicsScene s;
  Post(s.scene, "post", {0, 0, 0});
  SceneObject* ring = Ring(s.scene, "ring", {0, 1.0f, 0});
  ring->GetComponent<Rigidbody>()->isKinematic = true;  // the template stays put
  SceneObject* copy = s.scene.Instantiate(*ring);
  // Set on the copy alone; the template stays kinematic and so holds its place under the falling
  // copy.
  copy->GetComponent<Rigidbody>()->isKinematic = false;
  copy->SetPosition({0, 2.0f, 0});
  s.Steps(100);
  EXPECT_EQ(ring->position(), Vec3(0, 1.0f, 0));
  // Two rings lying flat on each other have centres two thicknesses apart, and the template's is
  // at y = 1.
  EXPECT_NEAR(copy->position().y, 1.0f + 2.0f * RingShape{}.thickness, 0.02f) << "landed on the template";
  EXPECT_EQ(s.world.counts().bodies, 2);
  // Eight colliders for each of the two rings. The post has no body, so its colliders are not in
  // this count.
  EXPECT_EQ(s.world.counts().bodyColliders, 16);
}

TEST(Bodies, AKinematicTubeCarriesWhatIsInsideIt) {
  PhysicsScene s;
  s.Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  SceneObject* tube = s.Object("tube", {0, 0.01f, 0});
  tube->AddComponent<Rigidbody>(RigidbodyDef{.isKinematic = true});
  // On a kinematic body the mesh collides as its open surface, so the ball can be inside. On a
  // dynamic body the hull would fill the tube.
  tube->AddComponent<MeshCollider>(MeshColliderDef{.mesh = OpenTubeMesh(0.6f, 1.0f, 0.1f)});
  SceneObject* ball = s.Object("ball", {0, 0.5f, 0});
  ball->AddComponent<Rigidbody>();
  ball->AddComponent<SphereCollider>(SphereColliderDef{.radius = 0.25f});
  s.Steps(50);
  // The tube's floor is at its origin, y = 0.01, and the ball's radius adds 0.25.
  EXPECT_NEAR(ball->position().y, 0.26f, 0.01f) << "rests on the tube's floor";
  for (int i = 0; i < 50; ++i) {
    tube->SetPosition(tube->position() + Vec3(0.02f, 0, 0));
    s.Steps(1);
  }
  EXPECT_NEAR(tube->position().x, 1.0f, 1e-4f);
  EXPECT_GT(ball->position().x, 0.5f) << "the walls pushed it along";
  // The ball's centre can be at most 0.6 - 0.25 = 0.35 from the axis before it touches the wall.
  EXPECT_LT(std::abs(ball->position().x - tube->position().x), 0.36f) << "still inside";
  // At 0.45 from the axis the ray comes down inside the wall of radius 0.6, yet passes beside a
  // ball of radius 0.25 that stayed near z = 0.
  auto hit = Physics::Raycast({1.0f, 3, 0.45f}, {0, -1, 0}, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->rigidbody, tube->GetComponent<Rigidbody>());
}

TEST(Bodies, DisabledCollidersAndInactiveBodiesNeverCollide) {
  PhysicsScene s;
  SceneObject* floor = s.Box("floor", {0, 0, 0}, {10, 1, 10});
  SceneObject* ball = s.Object("ball", {0, 2, 0});
  ball->AddComponent<Rigidbody>();
  ball->AddComponent<SphereCollider>();
  s.Steps(100);
  EXPECT_NEAR(ball->position().y, 1.0f, 0.02f) << "resting on the floor";
  floor->GetComponent<Collider>()->enabled = false;
  // Half a second of free fall is about 1.2, enough to get from y = 1 to below 0. A ball left
  // asleep would still be at 1.
  s.Steps(25);
  EXPECT_LT(ball->position().y, 0.0f) << "the floor is gone: the sleeping ball falls";
  floor->GetComponent<Collider>()->enabled = true;

  // An inactive body stays where it is and takes no part.
  SceneObject* other = s.Object("other", {0, 3, 0});
  other->AddComponent<Rigidbody>();
  other->AddComponent<SphereCollider>();
  other->SetActive(false);
  s.Steps(50);
  EXPECT_EQ(other->position(), Vec3(0, 3, 0));
  other->SetActive(true);
  s.Steps(100);
  EXPECT_NEAR(other->position().y, 1.0f, 0.02f);
}

// A body that leaves the simulation or is rebuilt (switched to kinematic,
// its colliders turned off) wakes what rests on it, and only that: a
// resting stack elsewhere sleeps on, so it does not start to creep again.
// A body that comes back wakes the sleeping one it lands on.
TEST(Bodies, AChangedBodyWakesWhatTouchesItAndNothingElse) {
  PhysicsScene s;
  s.Box("floor", {0, -0.5f, 0}, {20, 1, 4});
  auto box = [&](const std::string& name, Vec3 at) {
    SceneObject* o = s.Object(name, at);
    o->AddComponent<BoxCollider>();
    o->AddComponent<Rigidbody>();
    return o;
  };
  SceneObject* low = box("low", {-4, 0.5f, 0});
  SceneObject* high = box("high", {-4, 1.5f, 0});
  SceneObject* top = box("top", {-4, 2.5f, 0});
  SceneObject* apart = box("apart", {4, 0.5f, 0});
  s.Steps(200);
  // Asserted, since the checks on waking mean nothing unless all four sleep first.
  for (SceneObject* o : {low, high, top, apart})
    ASSERT_TRUE(o->GetComponent<Rigidbody>()->IsSleeping()) << o->name << " at rest";

  // The middle box loses its colliders: the top one falls onto the lowest.
  for (Collider* c : high->GetComponentsInChildren<Collider>(true)) c->enabled = false;
  // One step has to be enough to wake the top box; it still has its whole fall ahead.
  s.Steps(1);
  EXPECT_FALSE(top->GetComponent<Rigidbody>()->IsSleeping());
  EXPECT_TRUE(apart->GetComponent<Rigidbody>()->IsSleeping()) << "untouched, it sleeps on";
  s.Steps(100);
  EXPECT_NEAR(top->position().y, 1.5f, 0.05f) << "it rests on the lowest box";

  // Lifted away as a kinematic body and put back on top of the box apart.
  auto* body = top->GetComponent<Rigidbody>();
  body->isKinematic = true;
  s.Steps(1);
  EXPECT_TRUE(apart->GetComponent<Rigidbody>()->IsSleeping());
  // The box apart has its top at 1.0 and this one its bottom at 1.1. The gap of 0.1 lets the lower
  // box sleep on while the upper one is held there.
  top->SetPosition({4, 1.6f, 0});
  // Levelled, so that it lands flat.
  top->SetRotation(Quat(1, 0, 0, 0));
  s.Steps(200);
  ASSERT_TRUE(low->GetComponent<Rigidbody>()->IsSleeping());
  ASSERT_TRUE(apart->GetComponent<Rigidbody>()->IsSleeping());
  body->isKinematic = false;
  // Ten steps are 0.2 seconds, a fall of about 0.2 if nothing were in the way, so the gap of 0.1
  // is closed by then.
  s.Steps(10);
  EXPECT_FALSE(apart->GetComponent<Rigidbody>()->IsSleeping()) << "landed on, it wakes";
  EXPECT_TRUE(low->GetComponent<Rigidbody>()->IsSleeping());
  s.Steps(100);
  EXPECT_NEAR(top->position().y, 1.5f, 0.05f);
  EXPECT_NEAR(apart->position().y, 0.5f, 0.05f);
}

TEST(Bodies, PosesThatAreNotNumbersStayOutOfTheSimulation) {
  PhysicsScene s;
  LogCapture log;
  // The capture still records while the echo is off. The switch is global and is turned on again
  // at the end.
  SetLogEcho(false);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  SceneObject* floor = s.Box("floor", {0, -0.5f, 0}, {10, 1, 10});
  SceneObject* ball = s.Object("ball", {0, 1, 0});
  ball->AddComponent<Rigidbody>();
  ball->AddComponent<SphereCollider>();
  s.Steps(5);
  ball->SetPosition({nan, 1, 0});
  // A bad scale keeps the floor out just as a bad position does the ball, but the one line logged
  // names the ball.
  floor->SetLocalScale({1, nan, 1});
  s.Steps(5);
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.0f).has_value());
  // A ray that starts at no number is a plain miss.
  EXPECT_FALSE(Physics::Raycast({nan, 5, 0}, {0, -1, 0}, 10.0f).has_value());
  EXPECT_EQ(s.world.counts().bodies, 0);
  EXPECT_EQ(log.Lines().size(), 1u) << "said once, naming the object";
  EXPECT_TRUE(log.Contains("'ball'"));
  // Good values are all it takes to bring both back; no component is added again.
  ball->SetPosition({0, 2, 0});
  floor->SetLocalScale({1, 1, 1});
  s.Steps(100);
  EXPECT_NEAR(ball->position().y, 0.5f, 0.02f) << "back, and resting on the floor again";
  SetLogEcho(true);
}

TEST(Bodies, TheApplicationStepsTheWorldAtTheFixedRate) {
  Scene scene;
  Application app(scene);
  PhysicsWorld world(scene);
  app.SetPhysics(&world);
  SceneObject* ball = scene.CreateObject("ball");
  ball->SetPosition({0, 10, 0});
  ball->AddComponent<Rigidbody>();
  ball->AddComponent<SphereCollider>();
  // The frame rate and the step rate differ, so the number of steps must follow the time passed
  // and not the number of frames.
  app.RunFrames(60);  // one second at 60 frames, fifty fixed steps
  EXPECT_NEAR(ball->position().y, 10.0f - 0.5f * 9.81f, 0.15f);
  EXPECT_EQ(Physics::World(), &world);
}

TEST(Bodies, TheSameStartGivesTheSameTransforms) {
  auto run = [](int steps) {
    // Each run builds its own scene and world, so nothing carries over from the run before.
    PhysicsScene s;
    Post(s.scene, "post", {0, 0, 0});
    Post(s.scene, "post", {1.5f, 0, 0});
    std::vector<SceneObject*> rings;
    for (int i = 0; i < 6; ++i) {
      // The growing offsets and angles make the rings meet the posts and each other unevenly, so
      // the outcome hangs on many contacts.
      SceneObject* r = Ring(s.scene, "ring", {1.5f * (i % 2) + 0.01f * i, 1.0f + 0.3f * i, 0.005f * i});
      r->SetLocalEulerAngles({3.0f * i, 40.0f * i, 0});
      rings.push_back(r);
    }
    SceneObject* ball = s.Object("ball", {0.3f, 4, 0});
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>(SphereColliderDef{.radius = 0.1f});
    rings.push_back(ball);
    s.Steps(steps);
    return HashPoses(rings);
  };
  const uint64_t first = run(150);
  EXPECT_EQ(run(150), first);
  // One step fewer must change the hash, so something has to be moving still at step 150. With a
  // count long enough for everything to come to rest, this would fail.
  EXPECT_NE(run(149), first) << "the hash sees the motion";
}

TEST(MeshColliders, HullOrSurfaceFromTheMeshAndRebuiltWhenItChanges) {
  PhysicsScene s;
  MeshPtr tube = OpenTubeMesh(1.0f, 2.0f, 0.5f);
  SceneObject* o = s.Object("tube", {0, 0, 0});
  // The filter needs its mesh before the collider is added, as the collider takes it over from
  // there.
  o->AddComponent<MeshFilter>()->sharedMesh = tube;
  auto* collider = o->AddComponent<MeshCollider>();
  EXPECT_EQ(collider->sharedMesh, tube) << "taken from the mesh filter";
  EXPECT_NEAR(collider->bounds().Size().y, 2.0f, 1e-5f);

  auto fromAbove = [&] { return Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.0f); };
  ASSERT_TRUE(fromAbove());
  EXPECT_NEAR(fromAbove()->distance, 5.0f, 1e-3f) << "open top: down to the floor";
  collider->convex = true;
  ASSERT_TRUE(fromAbove());
  // The walls end at y = 2, so a ray from y = 5 meets the closed hull after 3. The new flag counts
  // from the next query, without a step.
  EXPECT_NEAR(fromAbove()->distance, 3.0f, 0.02f) << "the hull is closed at the top";
  collider->convex = false;

  // Rewriting the mesh in place (taller walls) and handing it over again.
  for (Vec3& v : tube->vertices)
    if (v.y > 1.0f) v.y = 4.0f;
  // The pointer is the same as before, so SetMesh has to rebuild the shape even for a mesh it
  // already holds.
  collider->SetMesh(tube);
  // At y = 3 the ray would pass over the old walls of height 2. It meets the new ones at x = 1, 4
  // from its start.
  auto side = Physics::Raycast({5, 3, 0}, {-1, 0, 0}, 10.0f);
  ASSERT_TRUE(side);
  EXPECT_NEAR(side->distance, 4.0f, 1e-3f);

  // A scaled object scales its mesh.
  o->SetLocalScale({2, 1, 1});
  side = Physics::Raycast({5, 3, 0}, {-1, 0, 0}, 10.0f);
  ASSERT_TRUE(side);
  EXPECT_NEAR(side->distance, 3.0f, 1e-3f);

  // A mesh with nothing to collide with is reported once and never hit.
  LogCapture log;
  SetLogEcho(false);
  auto empty = std::make_shared<Mesh>();
  empty->vertices = {{0, 0, 0}, {1, 0, 0}};
  // Index 7 points past the two vertices, so no usable triangle is left.
  empty->SetTriangles({0, 1, 7});
  SceneObject* bad = s.Object("bad", {20, 0, 0});
  bad->AddComponent<MeshCollider>(MeshColliderDef{.mesh = empty});
  EXPECT_FALSE(Physics::Raycast({20, 5, 0}, {0, -1, 0}, 10.0f).has_value());
  s.Steps(2);
  // One line in all, although a query and two steps came upon the mesh.
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("'bad'"));
  SetLogEcho(true);
}

TEST(MeshColliders, ASurfaceOnAMovingBodyCollidesAsItsHull) {
  PhysicsScene s;
  s.Box("floor", {0, -0.5f, 0}, {10, 1, 10});
  SceneObject* cup = s.Object("cup", {0, 1, 0});
  cup->AddComponent<Rigidbody>();
  cup->AddComponent<MeshCollider>(MeshColliderDef{.mesh = OpenTubeMesh(0.5f, 0.5f, 0.25f)});
  s.Steps(100);
  EXPECT_NEAR(cup->position().y, 0.0f, 0.03f) << "lands on its floor";
  auto hit = Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.0f);
  ASSERT_TRUE(hit);
  // The hull closes the cup at its height of 0.5, so the ray stops after 4.5. The open surface
  // would let it through to the bottom, after 5.
  EXPECT_NEAR(hit->distance, 4.5f, 0.03f) << "hit on the hull's top";
}

TEST(Colliders, WorldBounds) {
  PhysicsScene s;
  SceneObject* o = s.Object("o", {1, 2, 3});
  o->SetLocalScale({2, 1, 1});
  o->SetLocalEulerAngles({0, 90, 0});
  auto* box = o->AddComponent<BoxCollider>(BoxColliderDef{.center = {0.5f, 0, 0}, .size = {1, 2, 4}});
  Bounds b = box->bounds();
  // Scaling makes the box 2 by 2 by 4, and the quarter turn about y then swaps x and z.
  EXPECT_NEAR(b.Size().x, 4.0f, 1e-4f);
  EXPECT_NEAR(b.Size().y, 2.0f, 1e-4f);
  EXPECT_NEAR(b.Size().z, 2.0f, 1e-4f);
  EXPECT_NEAR(glm::length(b.center - o->TransformPoint({0.5f, 0, 0})), 0.0f, 1e-4f);
  auto* capsule = o->AddComponent<CapsuleCollider>(CapsuleColliderDef{.radius = 0.5f, .height = 3.0f, .direction = 0});
  b = capsule->bounds();  // along x, scaled by 2: six long, radius 0.5
  // The capsule lies along local x, which the quarter turn lays along world z.
  EXPECT_NEAR(b.Size().z, 6.0f, 1e-4f);
  EXPECT_NEAR(b.Size().x, 1.0f, 1e-4f);
  o->SetActive(false);
  // An inactive object has empty bounds, not its last ones.
  EXPECT_EQ(capsule->bounds().Size(), Vec3(0.0f));
}

}  // namespace
}  // namespace engine::testing
