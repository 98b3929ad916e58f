/*
 * Pins down the rules of the scene tree: lookup by name, cloning, deferred destruction,
 * reparenting, update order and world transforms. Tests that need Start or Update to run, or
 * destroyed objects to be freed, put an Application on the scene and step it with Frame(); the
 * others call the scene directly. Counter tallies lifecycle calls in plain fields, which a clone
 * inherits, and Ordered appends to a log shared by several behaviours.
 */
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/scene/behaviour.h"

namespace engine {
namespace {

struct Counter : BehaviourOf<Counter> {
  int awake = 0, start = 0, update = 0, value = 0;
  void Awake() override { ++awake; }
  void Start() override { ++start; }
  void Update() override { ++update; }
};

TEST(Scene, FindSeesOnlyActiveObjectsByExactName) {
  Scene scene;
  SceneObject* a = scene.CreateObject("post");
  SceneObject* child = scene.CreateObject("obj", a);
  scene.CreateObject("Post");
  EXPECT_EQ(scene.Find("post"), a);
  EXPECT_EQ(scene.Find("obj"), child);
  EXPECT_EQ(scene.Find("pos"), nullptr);
  a->SetActive(false);
  // "Post" is still active here, so a null result also shows that the match is case sensitive.
  EXPECT_EQ(scene.Find("post"), nullptr);
  EXPECT_EQ(scene.Find("obj"), nullptr);  // active self, but not in hierarchy
  EXPECT_EQ(scene.FindIncludingInactive("obj"), child);
}

TEST(Scene, InstantiateCopiesTreeAndComponentsKeepingWorldPose) {
  Scene scene;
  Application app(scene);
  SceneObject* parent = scene.CreateObject("holder");
  parent->SetLocalPosition({10, 0, 0});
  SceneObject* tmpl = scene.CreateObject("hoop", parent);
  tmpl->SetLocalPosition({1, 2, 3});
  tmpl->SetLayer(10);
  SceneObject* inner = scene.CreateObject("no", tmpl);
  inner->SetActive(false);
  tmpl->AddComponent<Counter>()->value = 7;

  SceneObject* copy = scene.Instantiate(*tmpl);
  EXPECT_EQ(copy->name, "hoop(Clone)");
  EXPECT_EQ(copy->parent(), nullptr);
  // The copy has no parent, so the holder's offset moves into its own position: (10, 0, 0) + (1,
  // 2, 3) = (11, 2, 3).
  EXPECT_EQ(copy->position(), Vec3(11, 2, 3));
  EXPECT_EQ(copy->layer(), 10);
  ASSERT_EQ(copy->childCount(), 1);
  EXPECT_EQ(copy->GetChild(0)->name, "no");
  EXPECT_FALSE(copy->GetChild(0)->activeSelf());
  Counter* c = copy->GetComponent<Counter>();
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, tmpl->GetComponent<Counter>());
  EXPECT_EQ(c->value, 7);
  EXPECT_EQ(c->sceneObject(), copy);
  // Instantiate copies the template's count of 1 and the copy's own Awake adds one. No frame has
  // run yet, so the template woke when the component was added.
  EXPECT_EQ(c->awake, 2);  // the copy of an awoken counter wakes again
  app.Frame();
  // The template had not started when it was copied, so this count began at 0, unlike awake.
  EXPECT_EQ(c->start, 1);
  EXPECT_EQ(c->update, 1);
}

TEST(Scene, DestroyKillsHandlesAtOnceAndFreesAtEndOfFrame) {
  Scene scene;
  Application app(scene);
  SceneObject* root = scene.CreateObject("root");
  SceneObject* child = scene.CreateObject("child", root);
  Counter* counter = child->AddComponent<Counter>();
  // Refs are taken before the destroy because they can report a dead target, which the raw
  // pointers cannot.
  Ref<SceneObject> rroot(root), rchild(child);
  Ref<Counter> rcounter(counter);
  size_t before = scene.ObjectCount();

  scene.Destroy(root);
  EXPECT_FALSE(rroot);
  EXPECT_FALSE(rchild);
  EXPECT_FALSE(rcounter);
  EXPECT_EQ(scene.Find("child"), nullptr);
  EXPECT_EQ(scene.ObjectCount(), before);  // memory still there this frame
  scene.Destroy(root);                      // twice is harmless
  app.Frame();
  // Two scene objects go, root and child; the Counter on the child is not part of this count.
  EXPECT_EQ(scene.ObjectCount(), before - 2);
  EXPECT_TRUE(scene.roots().empty());
  EXPECT_EQ(counter->update, 0);  // never updated: destroyed before its first frame
}

TEST(Scene, DestroyingSiblingsWhileIteratingIsSafe) {
  Scene scene;
  Application app(scene);
  SceneObject* holder = scene.CreateObject("holder");
  for (int i = 0; i < 5; ++i) scene.CreateObject("c", holder);
  // Destroy leaves the child list as it is until the end of the frame, so the loop's iterators
  // stay valid. Removing a child at once would change the list under the loop.
  for (SceneObject* c : holder->children()) scene.Destroy(c);
  EXPECT_EQ(holder->childCount(), 5);
  app.Frame();
  EXPECT_EQ(holder->childCount(), 0);
}

TEST(Scene, ReparentingKeepsWorldPosition) {
  Scene scene;
  SceneObject* a = scene.CreateObject("a");
  a->SetLocalPosition({5, 0, 0});
  a->SetLocalScale({2, 2, 2});
  a->SetLocalEulerAngles({0, 90, 0});
  SceneObject* b = scene.CreateObject("b");
  b->SetPosition({1, 2, 3});
  b->SetParent(a);
  EXPECT_NEAR(glm::distance(b->position(), Vec3(1, 2, 3)), 0, 1e-5f);
  // Under a parent scaled by 2, b needs a local scale of 0.5 to keep its world scale of 1.
  EXPECT_NEAR(b->lossyScale().x, 1.0f, 1e-5f);
  b->SetParent(nullptr);
  // Without a parent, local and world position are the same, so the local one must be back at the
  // world value. The object also goes to the end of the root list.
  EXPECT_NEAR(glm::distance(b->localPosition(), Vec3(1, 2, 3)), 0, 1e-5f);
  EXPECT_EQ(scene.roots().back(), b);
}

struct Ordered : BehaviourOf<Ordered> {
  int order = 0;
  std::vector<int>* log = nullptr;
  int UpdateOrder() const override { return order; }
  void Update() override { log->push_back(order); }
};

TEST(Scene, UpdateOrderRunsLowerFirstThenCreationOrder) {
  Scene scene;
  Application app(scene);
  std::vector<int> log;
  for (int order : {0, -100, 5, 0}) {
    auto* b = scene.CreateObject("b")->AddComponent<Ordered>();
    // The order is set after AddComponent, so the expected log depends on UpdateOrder() being read
    // later than the add.
    b->order = order;
    b->log = &log;
  }
  app.Frame();
  EXPECT_EQ(log, (std::vector<int>{-100, 0, 0, 5}));
}

TEST(Scene, InactiveBehaviourWakesWhenActivated) {
  Scene scene;
  Application app(scene);
  SceneObject* o = scene.CreateObject("o");
  o->SetActive(false);
  Counter* c = o->AddComponent<Counter>();
  app.Frame();
  EXPECT_EQ(c->awake, 0);
  o->SetActive(true);
  app.Frame();
  // The first frame ran while the object was off and left no trace; one frame after activation is
  // enough for Awake, Start and Update to have run once each.
  EXPECT_EQ(c->awake, 1);
  EXPECT_EQ(c->start, 1);
  EXPECT_EQ(c->update, 1);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Both levels are rotated and the scales are uneven, so applying scale, rotation and offset in the
// wrong order, or skipping the parent, would give another point.
TEST(SceneTransform, PointTransformsMatchTheWorldMatrix) {
  Scene scene;
  SceneObject* a = scene.CreateObject("a");
  a->SetLocalPosition({1, 2, 3});
  a->SetLocalEulerAngles({10, 20, 30});
  a->SetLocalScale({2, 0.5f, 1});
  SceneObject* b = scene.CreateObject("b", a);
  b->SetLocalPosition({-1, 0, 4});
  b->SetLocalEulerAngles({0, 90, 45});
  b->SetLocalScale({1, 3, 1});
  Vec3 p(0.3f, -2, 5);
  // w = 1 makes the matrix apply its translation as well.
  Vec3 viaMatrix = Vec3(b->LocalToWorld() * Vec4(p, 1));
  EXPECT_NEAR(glm::distance(b->TransformPoint(p), viaMatrix), 0, 1e-4);
  EXPECT_NEAR(glm::distance(b->InverseTransformPoint(viaMatrix), p), 0, 1e-4);
  // The world target has to be taken back through the turned and scaled parent to become b's local
  // position.
  b->SetPosition({7, 8, 9});
  EXPECT_NEAR(glm::distance(b->position(), Vec3(7, 8, 9)), 0, 1e-4);
}

}  // namespace
}  // namespace engine
