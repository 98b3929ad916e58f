/*
 * Exercises the free functions that measure, place, resize and re-parent scene objects, together
 * with the vector masks and the list shuffle. The placement tests share a fixture with two objects
 * measured in different ways: one by its own renderer, the other through a child named "obj".
 * Expected positions follow from the measured box, so changing a box or a start position in the
 * fixture changes the numbers in its tests. The remaining tests build their own scenes.
 */
#include "motion/scene_object_extension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"

namespace hoopsort {
namespace {

namespace SOE = SceneObjectExtension;
using engine::SceneObject;
using engine::Vec3;

// Compares each axis separately, so a failure names the axis, and leaves room for float rounding.
void ExpectVec(Vec3 got, Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

// Gives `o` a mesh whose local bounds run from lo to hi.
void AddBox(SceneObject* o, Vec3 lo, Vec3 hi) {
  // Two opposite corners are enough, since bounds depend only on the smallest and largest
  // coordinates. The renderer is added as well because measuring goes by renderers, not by meshes
  // alone.
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->vertices = {lo, hi};
  mesh->RecalculateBounds();
  o->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
  o->AddComponent<engine::MeshRenderer>();
}

// Each test gets a fresh scene with the same start positions, so moving an object in one test
// cannot affect another.
struct Placement : ::testing::Test {
  engine::Scene scene;
  SceneObject* hoop = nullptr;  // measured by its own renderer, 0.5 tall
  SceneObject* post = nullptr;  // measured through "obj": mesh from y -0.5 to 1.5
  void SetUp() override {
    hoop = scene.CreateObject("hoop");
    AddBox(hoop, {-1, -0.25f, -1}, {1, 0.25f, 1});
    hoop->SetPosition({3, 7, -2});
    post = scene.CreateObject("post");
    post->SetPosition({10, 0, 0});
    SceneObject* obj = scene.CreateObject("obj", post);
    // The box is deliberately not centred on the post: its middle is at y 0.5 while the post
    // stands at y 0. This separates results based on the box from those based on the position.
    AddBox(scene.CreateObject("vis", obj), {-0.5f, -0.5f, -0.5f}, {0.5f, 1.5f, 0.5f});
  }
};

TEST_F(Placement, TopAndBottom) {
  ExpectVec(SOE::Top(hoop), {3, 7.25f, -2});
  ExpectVec(SOE::Bottom(hoop), {3, 6.75f, -2});
  ExpectVec(SOE::Top(post), {10, 1.5f, 0});
  ExpectVec(SOE::Bottom(post), {10, -0.5f, 0});
  // Size is the full width of the box and Extent is half of it, which is why the hoop, 0.5 tall,
  // gives 0.25.
  ExpectVec(SOE::Size(post), {1, 2, 1});
  ExpectVec(SOE::Extent(hoop), {1, 0.25f, 1});
}

TEST_F(Placement, GetAboveAndBelowTakeOnlyTheFlaggedAxes) {
  struct Case {
    const char* what;
    bool below, x, y, z;
    float offset;
    Vec3 want;
  };
  const Vec3 pos{10, 1, 4};
  // Setting no flag means the same as setting all three. Otherwise an unflagged axis keeps the
  // hoop's own coordinate, and the lift of 0.25, half the hoop's height, applies only when y is
  // taken. The offset is added upwards in both directions: above gives 1 + 0.25 + 0.2 = 1.45,
  // below gives 1 - 0.25 + 0.2 = 0.95.
  const Case cases[] = {
      {"no flag: all from the target", false, false, false, false, 0, {10, 1.25f, 4}},
      {"no flag, offset along up", false, false, false, false, 0.2f, {10, 1.45f, 4}},
      {"x only keeps y and z", false, true, false, false, 0, {10, 7, -2}},
      {"y only keeps x and z", false, false, true, false, 0, {3, 1.25f, -2}},
      {"y only, offset still added", false, false, true, false, 0.2f, {3, 1.45f, -2}},
      {"all flags", false, true, true, true, 0, {10, 1.25f, 4}},
      {"below: lift subtracted", true, false, false, false, 0, {10, 0.75f, 4}},
      {"below: offset still up", true, false, false, false, 0.2f, {10, 0.95f, 4}},
      {"below, x and z only", true, true, false, true, 0, {10, 7, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 got = c.below ? SOE::GetBelow(hoop, pos, c.x, c.y, c.z, c.offset)
                       : SOE::GetAbove(hoop, pos, c.x, c.y, c.z, c.offset);
    ExpectVec(got, c.want);
  }
  ExpectVec(SOE::Pos(hoop), {3, 7, -2});  // the Get forms move nothing
}

TEST_F(Placement, ObjectsMeasuredThroughObjStandOnTheBottomOfTheirBox) {
  // The post's measured box runs 0.5 below its position: it goes 0.5 above.
  ExpectVec(SOE::GetAbove(post, Vec3{0, 2, 0}, false, false, false, 0), {0, 2.5f, 0});
  ExpectVec(SOE::GetBelow(post, Vec3{0, 2, 0}, false, false, false, 0), {0, 1.5f, 0});
}

TEST_F(Placement, AboveAndBelowAnotherObject) {
  // The calls in this test build on each other, because Above and Below really move the hoop. Here
  // the post's top at 1.5 plus half the hoop's height gives 1.75; below, its bottom at -0.5 minus
  // 0.25 gives -0.75.
  SOE::Above(hoop, post, false, false, false, 0);
  ExpectVec(SOE::Pos(hoop), {10, 1.75f, 0});  // on the post's top
  ExpectVec(SOE::Bottom(hoop), SOE::Top(post));
  SOE::Below(hoop, post, false, false, false, 0);
  ExpectVec(SOE::Pos(hoop), {10, -0.75f, 0});  // under the post's bottom
  SOE::Above(hoop, Vec3{1, 1, 1}, false, false, false, 0.2f);
  ExpectVec(SOE::Pos(hoop), {1, 1.45f, 1});
  // Only x comes from the post. The 1.45 and 1 are where the previous call left the hoop, so this
  // line depends on it.
  ExpectVec(SOE::GetAbove(hoop, post, true, false, false, 0), {10, 1.45f, 1});
}

TEST(Bounds, WithoutRendererAlwaysReachesThePositionOfObj) {
  engine::Scene scene;
  SceneObject* go = scene.CreateObject("go");
  go->SetPosition({5, 5, 5});
  SceneObject* obj = scene.CreateObject("obj", go);
  obj->SetLocalPosition({0, 1, 0});  // measured relative to obj, not go
  AddBox(scene.CreateObject("high", obj), {-1, 2, -1}, {1, 3, 1});
  SceneObject* off = scene.CreateObject("off", obj);
  AddBox(off, {-50, -50, -50}, {50, 50, 50});
  off->SetActive(false);  // renderers on inactive objects do not count

  // The visible box covers y 2 to 3 only, yet the minimum is 0, because the bounds are stretched
  // to include the origin of "obj". The result is relative to "obj", so the world offsets of 5 and
  // 1 do not appear in it.
  engine::Bounds b = SOE::Bounds(go);
  ExpectVec(b.Min(), {-1, 0, -1});
  ExpectVec(b.Max(), {1, 3, 1});

  SceneObject* own = scene.CreateObject("own");
  AddBox(own, {0, 0, 0}, {2, 4, 6});
  own->SetPosition({1, 1, 1});
  SceneObject* ownObj = scene.CreateObject("obj", own);
  AddBox(ownObj, {-50, -50, -50}, {50, 50, 50});
  b = SOE::Bounds(own);  // its own renderer wins over "obj"
  // Measured by its own renderer, the box is in world space: the position (1, 1, 1) plus the mesh
  // centre (1, 2, 3). Callers have to mind this difference from the route through "obj".
  ExpectVec(b.center, {2, 3, 4});
  ExpectVec(b.extents, {1, 2, 3});
}

TEST(ReSize, NegativeRequestsLeaveTheirAxisAlone) {
  engine::Scene scene;
  SceneObject* go = scene.CreateObject("go");
  AddBox(go, {-1, -2, -1}, {1, 2, 1});  // 4 tall
  go->SetLocalScale({3, 1, 3});
  // The scale is multiplied by wanted size over current size. The height is 4 and 2 is wanted, so
  // y goes from 1 to 0.5, while the axes given as -1 keep their scale of 3.
  SOE::ReSize(go, -1, 2, -1);
  ExpectVec(go->localScale(), {3, 0.5f, 3});
  SOE::ReSize(go, Vec3{12, -1, 3});  // now 6 x 2 x 6
  // For x, 3 * 12 / 6 = 6, and for z, 3 * 3 / 6 = 1.5. The existing scale has to enter the sum, or
  // a second resize would come out wrong.
  ExpectVec(go->localScale(), {6, 0.5f, 1.5f});
  ExpectVec(SOE::Size(go), {12, 2, 3});
}

TEST(Hierarchy, ChildFindsDirectChildrenOnlyInOrder) {
  engine::Scene scene;
  SceneObject* go = scene.CreateObject("go");
  SceneObject* other = scene.CreateObject("other", go);
  SceneObject* first = scene.CreateObject("obj", go);
  // A second child with the same name, to show that the earliest one wins and that the later one
  // is found once the first is destroyed.
  scene.CreateObject("obj", go);
  SceneObject* hidden = scene.CreateObject("hidden", go);
  hidden->SetActive(false);
  scene.CreateObject("deep", other);

  EXPECT_EQ(SOE::Child(go, "obj"), first);
  EXPECT_EQ(SOE::Child(go, "hidden"), hidden);
  EXPECT_EQ(SOE::Child(go, "deep"), nullptr);
  EXPECT_EQ(SOE::Child(go, "Obj"), nullptr);
  std::vector<SceneObject*> kids = SOE::Children(go);
  // Inactive children are included, so "hidden" is in the list and the order is that of creation.
  EXPECT_EQ(kids, go->children());
  EXPECT_EQ(SOE::Parent(first), go);

  scene.Destroy(first);  // a destroyed child is not handed out
  // Index 2 is still the second "obj", so the destroyed child keeps its slot in the raw child list
  // for now. Child and Children must therefore skip it themselves, which leaves 3 of the 4.
  EXPECT_EQ(SOE::Child(go, "obj"), go->GetChild(2));
  EXPECT_EQ(SOE::Children(go).size(), 3u);
}

TEST(Hierarchy, ReParentingKeepsTheWorldPosition) {
  engine::Scene scene;
  SceneObject* a = scene.CreateObject("a");
  a->SetPosition({10, 0, 0});
  a->SetLocalScale({2, 2, 2});
  SceneObject* go = scene.CreateObject("go");
  go->SetPosition({1, 2, 3});
  SOE::Parent(go, a);
  EXPECT_EQ(SOE::Parent(go), a);
  ExpectVec(SOE::Pos(go), {1, 2, 3});
  // World offset divided by the parent's scale: (1 - 10) / 2 = -4.5, 2 / 2 = 1 and 3 / 2 = 1.5.
  ExpectVec(SOE::LocalPos(go), {-4.5f, 1, 1.5f});
  SOE::Orphan(go);
  EXPECT_EQ(SOE::Parent(go), nullptr);
  ExpectVec(SOE::Pos(go), {1, 2, 3});
}

TEST(Hierarchy, PositionForms) {
  engine::Scene scene;
  SceneObject* parent = scene.CreateObject("parent");
  parent->SetPosition({10, 0, 0});
  SceneObject* go = scene.CreateObject("go", parent);
  SceneObject* other = scene.CreateObject("other");
  other->SetPosition({1, 2, 3});

  SOE::Pos(go, other);
  ExpectVec(SOE::Pos(go), {1, 2, 3});
  // The parent stands at x 10, so world x 1 becomes local x -9.
  ExpectVec(SOE::LocalPos(go), {-9, 2, 3});
  // The local position takes the other object's world position.
  SOE::LocalPos(go, other);
  ExpectVec(SOE::LocalPos(go), {1, 2, 3});
  // Read as a local position, the same x of 1 now lands at 10 + 1 = 11 in the world.
  ExpectVec(SOE::Pos(go), {11, 2, 3});
  SOE::LocalPos(go, Vec3{0, 1, 0});
  ExpectVec(SOE::Pos(go), {10, 1, 0});
  SOE::LocalZero(go);
  ExpectVec(SOE::Pos(go), {10, 0, 0});
  SOE::Pos(go, Vec3{4, 4, 4});
  ExpectVec(SOE::LocalPos(go), {-6, 4, 4});
  SOE::Scale(go, Vec3{1, 2, 3});
  EXPECT_EQ(go->localScale(), Vec3(1, 2, 3));
  SOE::Off(go);
  EXPECT_FALSE(go->activeSelf());
  SOE::On(go);
  EXPECT_TRUE(go->activeSelf());
}

TEST(Vector3Extension, Masks) {
  using namespace Vector3Extension;
  // A true flag keeps its axis and a false one sets it to zero. With no flag set the result is the
  // zero vector, unlike the placement functions, where no flag means all axes.
  EXPECT_EQ(Solo({1, 2, 3}, true, false, true), Vec3(1, 0, 3));
  EXPECT_EQ(Solo({1, 2, 3}, false, true, false), Vec3(0, 2, 0));
  EXPECT_EQ(Solo({1, 2, 3}, false, false, false), Vec3(0, 0, 0));
  EXPECT_EQ(X({1, 2, 3}), Vec3(1, 0, 0));
  EXPECT_EQ(Y({1, 2, 3}), Vec3(0, 2, 0));
  EXPECT_EQ(Z({1, 2, 3}), Vec3(0, 0, 3));
}

TEST(Shuffle, ShortListsAndEveryOrderReachable) {
  std::vector<int> empty;
  ListExtension::Shuffle(empty);
  EXPECT_TRUE(empty.empty());
  std::vector<int> one{7};
  ListExtension::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{7});

  // Every order of three shows up, an element may stay in place, and
  // nothing is lost or duplicated.
  std::set<std::vector<int>> seen;
  std::set<std::vector<int>> pairs;
  // If the six orders are equally likely, the chance that 600 rounds miss one of them is below
  // 10^-46, so the test does not need a fixed seed. A shuffle that always moved every element
  // would fail here, as it could never return 1, 2, 3 or 1, 2 unchanged.
  for (int i = 0; i < 600; ++i) {
    std::vector<int> v{1, 2, 3};
    ListExtension::Shuffle(v);
    seen.insert(v);
    std::vector<int> two{1, 2};
    ListExtension::Shuffle(two);
    pairs.insert(two);
  }
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(pairs, (std::set<std::vector<int>>{{1, 2}, {2, 1}}));

  std::vector<std::string> words{"a", "b", "c", "d", "e", "f", "g"};
  ListExtension::Shuffle(words);
  // Sorting removes the random order, so the comparison fails only if a string was lost,
  // duplicated or changed.
  std::sort(words.begin(), words.end());
  EXPECT_EQ(words, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"}));
}

}  // namespace
}  // namespace hoopsort
