/*
 * Checks posts and hoops as objects in a scene: how they are cloned from templates, sized,
 * coloured, stacked and destroyed. The fixture builds the templates in code, then calls
 * Post::SetUp and Hoop::SetUp; after that the tests call Create and measure the clones through
 * their bounds. Posts and hoops live in static pools shared by the whole program, so the fixture
 * resets both after each test, while its scene still exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game.h"
#include "core/hoop.h"
#include "core/layers.h"
#include "core/post.h"
#include "core/rounded_cube.h"
#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/random/random.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "fx/colour_symbol.h"
#include "fx/inverse_collider.h"
#include "fx/rotato.h"
#include "motion/scene_object_extension.h"

namespace hoopsort {
namespace {

namespace SOE = SceneObjectExtension;
using C = BallColor;
using engine::SceneObject;
using engine::Vec3;

// Makes the eight corners of a box from the bits of i: bit 0 picks the side in x, bit 1 in y, bit
// 2 in z. So i = 5 gives (0.5, -0.5, 0.5) times the size. There are no triangles, as the tests
// need just the bounds.
engine::MeshPtr BoxMesh(Vec3 size) {
  auto m = std::make_shared<engine::Mesh>();
  for (int i = 0; i < 8; i++)
    m->vertices.push_back(Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f) * size);
  m->RecalculateBounds();
  return m;
}

// Gives the object a material of its own, so that recolouring one object cannot show up on another
// through a shared material.
void AddRenderer(SceneObject* o, engine::MeshPtr mesh, engine::Color color = engine::Color(1.0f)) {
  o->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
  auto material = std::make_shared<engine::Material>();
  material->color = color;
  o->AddComponent<engine::MeshRenderer>()->sharedMaterials = {material};
}

// At scale 0.1 a grid cell is 0.1 units wide, so 10 cells make a tube 1 unit across. The ySize of
// 10 is a placeholder: generating for a capacity replaces it. No mesh is built here, which keeps
// the template ungenerated.
RoundedCube* AddTube(SceneObject* o) {
  o->SetLocalScale(Vec3(0.1f));
  o->AddComponent<engine::MeshFilter>();
  auto* cube = o->AddComponent<RoundedCube>();
  cube->xSize = cube->zSize = 10;
  cube->ySize = 10;
  cube->roundness = 2;
  return cube;
}

// Parts named "no" start with this colour and must still have it after their hoop is coloured.
const engine::Color kNoColour{0.1f, 0.1f, 0.1f, 1.0f};

// A scene with the Game colours, the post template and the nine skins,
// built in code the way the scene file lays them out.
class PostScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // Hoops get a random turn when they are created; a fixed seed makes every run the same.
    engine::Random::Seed(7);
    SceneObject* game = scene.CreateObject("Game");
    auto* g = game->AddComponent<Game>();
    g->enabled = false;  // only its colours are used; no level starts by itself
    // Twelve different colours, so a wrong index shows up as a wrong colour. Entry 3, for example,
    // is (0.25, 0.5, 0.75).
    for (int i = 0; i < 12; i++) g->hoopColorValues.push_back({i / 12.0f, 0.5f, 1.0f - i / 12.0f, 1.0f});

    SceneObject* post = scene.CreateObject("post");
    // Far from the posts the tests create, and a place the template must still have afterwards.
    post->SetPosition({100, 0, 0});
    SceneObject* obj = scene.CreateObject("obj", post);
    SceneObject* vis = scene.CreateObject("vis", obj);
    AddTube(vis);
    vis->AddComponent<engine::MeshRenderer>();
    SceneObject* phys = scene.CreateObject("phys", obj);
    AddTube(phys);
    phys->AddComponent<InverseCollider>();
    for (int k = 0; k < 5; k++) {
      SceneObject* rod = scene.CreateObject("rod" + std::to_string(k), obj);
      // Rod centres run from -1 to 1 in steps of 0.5, the height of a rod, so the five join into
      // one bar from -1.25 to 1.25.
      rod->SetLocalPosition({0, -1.0f + 0.5f * k, 0});
      AddRenderer(rod, BoxMesh({0.1f, 0.5f, 0.1f}));
    }
    scene.CreateObject("box", post)->SetLayer(Layers::kTap);
    scene.CreateObject("box2", post)->SetLayer(Layers::kTarget);

    for (int i = 0; i < Hoop::kSkinCount; i++) {
      SceneObject* skin = scene.CreateObject(Hoop::kTemplateNames[i]);
      skin->SetPosition({200.0f + 3 * i, 0, 0});
      AddRenderer(skin, BoxMesh({0.8f, 0.6f, 0.8f}));
      skin->AddComponent<Rotato>();
      // Two children to tell the colouring rules apart: "no" must keep its colour, while "trim"
      // must take the hoop's.
      SceneObject* eye = scene.CreateObject("no", skin);
      AddRenderer(eye, BoxMesh(Vec3(0.1f)), kNoColour);
      AddRenderer(scene.CreateObject("trim", skin), BoxMesh(Vec3(0.2f)));
    }
    // These come last, once the colours and templates they work with are in the scene.
    Post::SetUp();
    Hoop::SetUp();
  }
  // The pools are static and would carry their records into the next test. This runs before the
  // scene member is destroyed.
  void TearDown() override {
    Post::Reset();
    Hoop::Reset();
  }

  // The hoops belong to Hoop::pool; the returned pointers hold until Hoop::Reset.
  std::vector<Hoop*> Row(std::initializer_list<C> colours, int skin = 0) {
    std::vector<Hoop*> out;
    for (C c : colours) out.push_back(&Hoop::Create(c, skin));
    return out;
  }

  engine::Scene scene;
  // Declared after the scene it refers to, so it is destroyed first.
  engine::Application app{scene};
};

TEST_F(PostScene, TubesAndRodsFollowTheCapacity) {
  // Capacity 7 exceeds the five rods, so all of them stay on; capacity 1 leaves just rod0.
  for (int capacity : {1, 3, 4, 5, 7}) {
    Post& post = Post::Create({1, 2}, {}, capacity);
    ASSERT_TRUE(post.go);
    EXPECT_EQ(post.capacity, capacity);
    EXPECT_EQ(post.go->position(), Vec3(1, 2, 0));
    SceneObject* obj = SOE::Child(post.go, "obj");
    for (int k = 0; k < 5; k++)
      EXPECT_EQ(SOE::Child(obj, "rod" + std::to_string(k))->activeSelf(), k < capacity)
          << "capacity " << capacity << " rod " << k;
    SceneObject* vis = SOE::Child(obj, "vis");
    SceneObject* phys = SOE::Child(obj, "phys");
    EXPECT_EQ(vis->GetComponent<RoundedCube>()->ySize, RoundedCube::HeightFor(capacity, false));
    EXPECT_EQ(phys->GetComponent<RoundedCube>()->ySize, RoundedCube::HeightFor(capacity, true));
    // The two tubes share their bottom; the physical one is half a unit taller.
    const float visBottom = SOE::Bottom(vis).y;
    // The physical tube has no renderer, so its bottom is worked out from the mesh: half the
    // height in cells times the 0.1 scale, below its centre.
    const engine::Bounds physMesh = phys->GetComponent<engine::MeshFilter>()->sharedMesh->bounds;
    const float physBottom = phys->position().y - physMesh.extents.y * 0.1f;
    EXPECT_NEAR(physBottom, visBottom, 1e-4f) << capacity;
    EXPECT_NEAR(physMesh.Size().y * 0.1f - SOE::Size(vis).y, 0.5f, 1e-4f) << capacity;
  }
  // The template itself is never generated or moved.
  EXPECT_FALSE(Post::postTemplate->GetComponentInChildren<RoundedCube>()->generated);
  EXPECT_EQ(Post::postTemplate->position(), Vec3(100, 0, 0));
}

TEST_F(PostScene, TapAndTargetBoxesSurroundThePost) {
  for (int capacity : {2, 4, 6}) {
    Post& post = Post::Create({0, 0}, {}, capacity);
    auto* box = SOE::Child(post.go, "box")->GetComponent<engine::BoxCollider>();
    auto* box2 = SOE::Child(post.go, "box2")->GetComponent<engine::BoxCollider>();
    ASSERT_TRUE(box && box2);
    EXPECT_EQ(box2->center, box->center);
    // Same centre and 0.1 more on each axis, so the target box reaches 0.05 further out on every
    // side.
    for (int a = 0; a < 3; a++) EXPECT_NEAR(box2->size[a] - box->size[a], 0.1f, 1e-5f);
    // Measured with every rod still on: at least the visible tube.
    EXPECT_GE(box->size.y + 1e-4f, SOE::Size(SOE::Child(SOE::Child(post.go, "obj"), "vis")).y);
    EXPECT_NEAR(box->size.x, 1.0f, 1e-4f);
    EXPECT_EQ(SOE::Child(post.go, "box")->layer(), Layers::kTap);
    EXPECT_EQ(SOE::Child(post.go, "box2")->layer(), Layers::kTarget);
  }
}

TEST_F(PostScene, RowStacksFromItsLastEntryUpWithTheFirstOnTop) {
  engine::LogCapture log{engine::DebugLines::kKeep};
  std::vector<Hoop*> row = Row({C::Yellow, C::Red, C::Red});
  Post& post = Post::Create({-2, 1}, row, 3);
  EXPECT_TRUE(log.Contains("new post with: 3"));
  ASSERT_EQ(post.hoops.size(), 3u);
  // The hoops list runs from bottom to top, the reverse of the row: entry i is row[2 - i].
  EXPECT_EQ(post.hoops[0], row[2]);
  EXPECT_EQ(post.hoops[1], row[1]);
  EXPECT_EQ(post.hoops[2], row[0]);
  EXPECT_EQ(post.hoops[2]->color, C::Yellow);
  // Hoops handed over at creation count as already landed.
  EXPECT_TRUE(post.projectedHoops.empty());

  // Bottom hoop on the post's bottom, each next one 0.2 above the one below.
  EXPECT_NEAR(SOE::Bounds(post.hoops[0]->go).Min().y, SOE::Bottom(post.go).y, 1e-4f);
  for (int i = 1; i < 3; i++) {
    const float gap = SOE::Bounds(post.hoops[i]->go).Min().y - SOE::Bounds(post.hoops[i - 1]->go).Max().y;
    EXPECT_NEAR(gap, 0.2f, 1e-4f) << i;
    EXPECT_NEAR(post.hoops[i]->go->position().x, -2.0f, 1e-4f);
    EXPECT_NEAR(post.hoops[i]->go->position().z, 0.0f, 1e-4f);
  }
}

TEST_F(PostScene, HoopsAreClonedColouredAndTurnedAboutY) {
  // The bad skin number logs a message on purpose; the echo is off to keep it out of the test
  // output while the capture still sees it.
  engine::SetLogEcho(false);
  engine::LogCapture log;
  Hoop& red = Hoop::Create(C::DarkGrey, 4);
  Hoop& fallback = Hoop::Create(C::Blue, 12);
  engine::SetLogEcho(true);
  EXPECT_TRUE(log.Contains("no hoop skin 12"));
  ASSERT_EQ(Hoop::pool.size(), 2u);
  EXPECT_EQ(red.go->name, "hoop_skull(Clone)");
  EXPECT_EQ(fallback.go->name, "hoop(Clone)");
  EXPECT_EQ(red.startingPointPosition, Vec3(0.0f));

  const engine::Color want = Hoop::hoopColorValues[static_cast<int>(C::DarkGrey)];
  for (engine::MeshRenderer* r : red.go->GetComponentsInChildren<engine::MeshRenderer>()) {
    // The colour symbol's badge keeps its own black and white.
    if (r->sceneObject()->GetComponent<ColourSymbol>()) {
      EXPECT_TRUE(r->sharedMaterials.at(0)->useVertexColor);
      EXPECT_EQ(r->sharedMaterials[0]->color, engine::Color(1.0f));
      continue;
    }
    // Coloured parts end up with three materials, the first in the hoop's colour, though their
    // template has one. A "no" part keeps its single material.
    ASSERT_EQ(r->sharedMaterials.size(), r->sceneObject()->name == "no" ? 1u : 3u);
    EXPECT_EQ(r->sharedMaterials[0]->color, r->sceneObject()->name == "no" ? kNoColour : want);
  }
  // Own material instances: the template keeps its colour.
  EXPECT_EQ(Hoop::templates[4]->GetComponent<engine::MeshRenderer>()->sharedMaterials[0]->color,
            engine::Color(1.0f));

  const Vec3 euler = red.go->localEulerAngles();
  // Angles may come back just below 360 instead of just above 0. The shift handles both: 359.999
  // becomes 539.999, then 179.999, then -0.001.
  EXPECT_NEAR(std::fmod(euler.x + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
  EXPECT_NEAR(std::fmod(euler.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
  EXPECT_NE(red.go->localRotation(), fallback.go->localRotation());
}

TEST_F(PostScene, NewHoopPositionsStackProjectedHoops) {
  Post& empty = Post::Create({3, 0}, {}, 4);
  Hoop& a = Hoop::Create(C::Red, 0);
  Hoop& b = Hoop::Create(C::Blue, 0);
  const float height = SOE::Size(a.go).y;

  EXPECT_EQ(empty.GetNewHoopPos(&a), a.go->position()) << "not projected: stays where it is";
  empty.Project(&a);
  const Vec3 first = empty.GetNewHoopPos(&a);
  // Positions are hoop centres, so half the height is taken off to get the underside. On an empty
  // post it sits 0.1 above the post's bottom.
  EXPECT_NEAR(first.y - height / 2, SOE::Bottom(empty.go).y + 0.1f, 1e-4f);
  EXPECT_NEAR(first.x, 3.0f, 1e-4f);
  empty.Project(&b);
  const Vec3 second = empty.GetNewHoopPos(&b);
  EXPECT_NEAR(second.y - first.y, height, 1e-4f);
  // A hoop's place depends on those sent before it; projecting b afterwards must not move a.
  EXPECT_EQ(empty.GetNewHoopPos(&a), first);

  std::vector<Hoop*> row = Row({C::Green, C::Green});
  Post& two = Post::Create({-3, 0}, row, 4);
  Hoop& c = Hoop::Create(C::Red, 0);
  two.Project(&c);
  const Vec3 onTop = two.GetNewHoopPos(&c);
  // With resting hoops, stacking starts right at the top of the last one, without the 0.1 used on
  // an empty post.
  EXPECT_NEAR(onTop.y - height / 2, SOE::Top(two.hoops.back()->go).y, 1e-4f);
}

TEST_F(PostScene, GoFindsPostsByRootObjectOnlyUntilReset) {
  Post& p = Post::Create({0, 0}, Row({C::Red}), 2);
  Post& q = Post::Create({2, 0}, {}, 2);
  // Has no scene object and is not in the pool; looking up its empty reference must give null, not
  // some post.
  Post pure(3);
  EXPECT_EQ(Post::Go(p.go), &p);
  EXPECT_EQ(Post::Go(q.go.Get()), &q);
  EXPECT_EQ(Post::Go(SOE::Child(p.go, "box2")), nullptr);
  EXPECT_EQ(Post::Go(static_cast<SceneObject*>(nullptr)), nullptr);
  EXPECT_EQ(Post::Go(pure.go), nullptr);

  // These references do not keep their objects alive: after the reset they must read as empty,
  // which is checked below.
  engine::Ref<SceneObject> root = p.go;
  engine::Ref<SceneObject> hoop = p.hoops[0]->go;
  Post::Reset();
  Hoop::Reset();
  EXPECT_TRUE(Post::pool.empty());
  EXPECT_TRUE(Hoop::pool.empty());
  EXPECT_FALSE(root);
  EXPECT_FALSE(hoop);
  EXPECT_EQ(Post::Go(root), nullptr);
  app.Frame();
  // The cloned post is gone, but the template must survive a reset.
  EXPECT_EQ(engine::Find("post(Clone)"), nullptr);
  EXPECT_NE(engine::Find("post"), nullptr);
}

}  // namespace
}  // namespace hoopsort
