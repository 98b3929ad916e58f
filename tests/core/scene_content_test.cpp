// What the code looks up in the scene file is there, in the shape the code
// needs, and the fixed camera shows every layout the levels may use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/game.h"
#include "core/hoop.h"
#include "core/layers.h"
#include "core/post.h"
#include "core/rounded_cube.h"
#include "engine/app/screen.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "fx/confetti_burst.h"
#include "fx/inverse_collider.h"
#include "fx/rotato.h"
#include "motion/scene_object_extension.h"
#include "tests/core/board_scene.h"
#include "tests/core/lab_colour.h"

namespace hoopsort::testing {
namespace {

namespace SOE = SceneObjectExtension;
using engine::SceneObject;
using engine::Vec3;

// Walks the objects by the names and child paths used for lookup. ASSERT guards a pointer that
// later lines go through, and EXPECT is used where nothing below depends on the result, so one run
// can report several missing parts.
TEST(SceneContent, TemplatesAndNamedObjectsAreThere) {
  BoardScene board;
  ASSERT_TRUE(board.ok()) << board.error();
  engine::Scene& scene = board.scene();

  ASSERT_NE(scene.Find("Game"), nullptr);
  ASSERT_NE(scene.Find("Game")->GetComponent<Game>(), nullptr);
  ASSERT_NE(scene.Find("Main Camera"), nullptr);
  EXPECT_NE(scene.Find("Main Camera")->GetComponent<engine::Camera>(), nullptr);

  SceneObject* platform = scene.Find("platform");
  ASSERT_NE(platform, nullptr);
  EXPECT_EQ(platform->layer(), Layers::kPlatform);
  // Collision is switched off for pairs of layers, so each of these is checked against layer 0.
  for (int layer : {Layers::kTap, Layers::kPlatform, Layers::kTarget})
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(layer, 0)) << "layer " << layer << " only catches rays";
  EXPECT_NE(platform->GetComponent<engine::Collider>(), nullptr);

  SceneObject* confettis = scene.Find("confettis");
  ASSERT_NE(confettis, nullptr);
  for (const char* name : {"c0", "c1", "c2"}) {
    SceneObject* c = SOE::Child(confettis, name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_NE(c->GetComponent<ConfettiBurst>(), nullptr) << name;
    EXPECT_NE(c->GetComponent<engine::MeshRenderer>(), nullptr) << name;
  }

  SceneObject* post = scene.Find("post");
  ASSERT_NE(post, nullptr);
  SceneObject* obj = SOE::Child(post, "obj");
  ASSERT_NE(obj, nullptr);
  ASSERT_NE(SOE::Child(obj, "vis"), nullptr);
  ASSERT_NE(SOE::Child(obj, "phys"), nullptr);
  // The template's two cubes must still be without a mesh after loading, unlike a cube with
  // autoRenderer set, which builds itself at creation.
  EXPECT_FALSE(SOE::Child(obj, "vis")->GetComponent<RoundedCube>()->generated);
  EXPECT_FALSE(SOE::Child(obj, "phys")->GetComponent<RoundedCube>()->generated);
  EXPECT_NE(SOE::Child(obj, "phys")->GetComponent<InverseCollider>(), nullptr);
  for (int k = 0; k < 5; k++) EXPECT_NE(SOE::Child(obj, "rod" + std::to_string(k)), nullptr) << k;
  EXPECT_EQ(SOE::Child(post, "box")->layer(), Layers::kTap);
  EXPECT_EQ(SOE::Child(post, "box2")->layer(), Layers::kTarget);

  // Hoop::kTemplateNames is indexed by skin, so a new skin needs both a name there and an object
  // of that name in the scene.
  for (int i = 0; i < Hoop::kSkinCount; i++) {
    SceneObject* t = scene.Find(Hoop::kTemplateNames[i]);
    ASSERT_NE(t, nullptr) << Hoop::kTemplateNames[i];
    EXPECT_NE(t->GetComponent<engine::Rigidbody>(), nullptr) << t->name;
    EXPECT_NE(t->GetComponent<Rotato>(), nullptr) << t->name;
    EXPECT_NE(t->GetComponent<engine::MeshRenderer>(), nullptr) << t->name << " is measured by its renderer";
    EXPECT_FALSE(t->GetComponentsInChildren<engine::Collider>().empty()) << t->name;
    EXPECT_GE(t->GetComponentsInChildren<engine::MeshRenderer>().size(), 2u) << t->name;
  }
}

// The templates are live objects in the running scene, and the hoop templates have rigidbodies.
// This runs 120 frames and checks that they neither drift nor stand where the player could see
// them.
TEST(SceneContent, TemplatesStayOutOfViewAndDoNotFall) {
  BoardScene board;
  ASSERT_TRUE(board.ok()) << board.error();
  auto* camera = engine::Camera::main();
  std::vector<SceneObject*> templates{board.scene().Find("post")};
  for (const char* name : Hoop::kTemplateNames) templates.push_back(board.scene().Find(name));
  // Start positions are copied before any frame runs, so the check measures drift and does not fix
  // where a template has to stand.
  std::vector<Vec3> start;
  for (SceneObject* t : templates) start.push_back(t->position());
  board.app().RunFrames(120);
  for (size_t i = 0; i < templates.size(); i++) {
    EXPECT_LT(glm::length(templates[i]->position() - start[i]), 0.05f) << templates[i]->name;
    // Only x is judged, so a template must stand left or right of the picture; one above or below
    // it would fail. The margin of 50 is there because the point is the object's origin and its
    // body reaches further.
    const Vec3 s = camera->WorldToScreenPoint(templates[i]->position());
    EXPECT_TRUE(s.x < -50 || s.x > engine::Screen::width() + 50) << templates[i]->name << " is in view";
  }
}

// The inverse of Linear, from linear light back to an sRGB channel. The clamp has to come first:
// the simulation matrices can leave the range 0 to 1, and a fractional power of a negative number
// is not a number. Pure red through the protan matrix, for example, has a blue of -0.003882, which
// becomes 0.
float Encode(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

// CIE L*a*b* of a colour given in linear light, as a screen shows it.
Vec3 Lab(Vec3 linear) { return LabOfSrgb(Vec3(Encode(linear.r), Encode(linear.g), Encode(linear.b))); }

// The hoop colours read apart, also for the three kinds of colour blindness
// (simulated with the matrices of Machado, Oliveira and Fernandes, 2009).
TEST(SceneContent, HoopColoursReadApart) {
  BoardScene board;
  ASSERT_TRUE(board.ok()) << board.error();
  // The colours come from the scene file, so a change there is tested too. A colour's index is its
  // BallColor value, which the failure message relies on to name the pair.
  const auto& colours = board.scene().Find("Game")->GetComponent<Game>()->hoopColorValues;
  ASSERT_EQ(colours.size(), 12u);
  // Written row by row; glm takes columns, hence the transposes.
  const glm::mat3 deutan = glm::transpose(glm::mat3(0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f,
                                                    0.047413f, -0.011820f, 0.042940f, 0.968881f));
  const glm::mat3 protan = glm::transpose(glm::mat3(0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f,
                                                    0.099216f, -0.003882f, -0.048116f, 1.051998f));
  const glm::mat3 tritan = glm::transpose(glm::mat3(1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f,
                                                    0.147602f, 0.004733f, 0.691367f, 0.303900f));
  // The identity matrix leaves normal vision unchanged. The simulated views bring colours closer
  // together, so they need a distance of only 10 where normal vision needs 20.
  const struct {
    const char* name;
    glm::mat3 m;
    float minDistance;
  } views[] = {{"normal vision", glm::mat3(1.0f), 20}, {"deuteranopia", deutan, 10},
               {"protanopia", protan, 10}, {"tritanopia", tritan, 10}};
  for (const auto& view : views) {
    std::vector<Vec3> seen;
    // The matrices apply to linear light, so the channels are decoded before the product. Lab then
    // encodes the result again, because LabOfSrgb expects sRGB.
    for (const engine::Color& c : colours) seen.push_back(Lab(view.m * Vec3(Linear(c.r), Linear(c.g), Linear(c.b))));
    // Starting j past i takes each pair once and never compares a colour with itself: 12 colours
    // give 66 pairs per view.
    for (size_t i = 0; i < seen.size(); i++)
      for (size_t j = i + 1; j < seen.size(); j++)
        EXPECT_GE(glm::distance(seen[i], seen[j]), view.minDistance)
            << ColorName(static_cast<BallColor>(i)) << " and " << ColorName(static_cast<BallColor>(j)) << " in "
            << view.name;
  }
}

// Every post of the largest layouts, with its top hoop lifted towards the
// camera, lies inside the screen.
TEST(SceneContent, CameraShowsTheLargestLayouts) {
  BoardScene board;
  ASSERT_TRUE(board.ok()) << board.error();
  // Many low posts and fewer tall ones strain the view in different ways, and the small layouts
  // check that the camera also suits a board with few posts.
  const struct {
    int posts, capacity;
  } layouts[] = {{18, 4}, {12, 6}, {6, 6}, {3, 3}};
  for (const auto& l : layouts) {
    board.Build(FilledLevel(l.posts, l.capacity, l.posts), 0);
    ExpectInView(std::to_string(l.posts) + " posts of " + std::to_string(l.capacity));
  }
}

}  // namespace
}  // namespace hoopsort::testing
