/*
 * Checks the generated box mesh with rounded edges and the colliders built around it. The tests
 * set a grid size, call Generate with a capacity and a collider flag, then inspect the mesh:
 * vertex counts, closed surface, outward faces and split into three sub-meshes. A capacity of -1
 * keeps the given height, while a real one replaces it. An InverseCollider on the same object
 * turns the mesh inside out during Generate, which the later tests compare with a plain cube.
 */
#include "core/rounded_cube.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_filter.h"
#include "engine/scene/scene.h"
#include "fx/inverse_collider.h"

namespace hoopsort {
namespace {

using engine::Vec3;

// Counted in grid cells, roundness included, not in scaled world units.
struct Sizes {
  int x, y, z, roundness;
};

// Sets the sizes after adding the component and builds nothing yet, so a test can choose how to
// call Generate. The InverseCollider has to be on the object by then to take effect.
RoundedCube* MakeCube(engine::Scene& scene, Sizes s, bool withInverse = false) {
  engine::SceneObject* o = scene.CreateObject("tube");
  o->AddComponent<engine::MeshFilter>();
  if (withInverse) o->AddComponent<InverseCollider>();
  auto* cube = o->AddComponent<RoundedCube>();
  cube->xSize = s.x;
  cube->ySize = s.y;
  cube->zSize = s.z;
  cube->roundness = s.roundness;
  return cube;
}

// Not normalised: its length is twice the triangle's area. The tests use the sign of dot products
// and compare components with each other, so the length does not matter.
Vec3 FaceNormal(const engine::Mesh& m, const std::vector<uint32_t>& t, size_t i) {
  // Clockwise front faces: this cross product points out of the front.
  const Vec3 a = m.vertices[t[i]], b = m.vertices[t[i + 1]], c = m.vertices[t[i + 2]];
  return glm::cross(b - a, c - a);
}

// Every directed edge of a closed, consistently wound surface appears once,
// and its reverse appears once too.
void ExpectClosedAndConsistent(const engine::Mesh& m, const std::string& name) {
  // Edges are keyed by vertex index, not position, so neighbouring faces must share vertices. Two
  // faces with separate copies of a corner would count as an open seam.
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  for (int s = 0; s < m.subMeshCount(); s++) {
    const auto& t = m.GetTriangles(s);
    for (size_t i = 0; i < t.size(); i += 3)
      for (int k = 0; k < 3; k++) edges[{t[i + k], t[i + (k + 1) % 3]}]++;
  }
  // Faults are counted and reported once, as a broken mesh could otherwise print thousands of
  // failures.
  int bad = 0;
  for (const auto& [e, n] : edges) {
    auto reverse = edges.find({e.second, e.first});
    if (n != 1 || reverse == edges.end() || reverse->second != 1) bad++;
  }
  EXPECT_EQ(bad, 0) << name << ": edges that are not shared by exactly two opposite faces";
}

TEST(RoundedCube, HeightsFollowTheCapacity) {
  const struct {
    // The heights are 7 cells for each place plus 1, and 5 more with a collider: capacity 4 gives
    // 29 and 34.
    int capacity, without, with;
  } table[] = {{1, 8, 13}, {3, 22, 27}, {4, 29, 34}, {5, 36, 41}, {10, 71, 76}};
  for (const auto& row : table) {
    EXPECT_EQ(RoundedCube::HeightFor(row.capacity, false), row.without) << row.capacity;
    EXPECT_EQ(RoundedCube::HeightFor(row.capacity, true), row.with) << row.capacity;
  }

  engine::Scene scene;
  RoundedCube* vis = MakeCube(scene, {3, 5, 3, 1});
  vis->Generate(4, false);
  EXPECT_EQ(vis->ySize, 29);
  RoundedCube* phys = MakeCube(scene, {3, 5, 3, 1});
  phys->Generate(4, true);
  EXPECT_EQ(phys->ySize, 34);
  RoundedCube* skin = MakeCube(scene, {3, 5, 3, 1});
  // With -1 there is no capacity to follow, so ySize stays 5 even though the collider flag is set.
  skin->Generate(-1, true);
  EXPECT_EQ(skin->ySize, 5);
  EXPECT_TRUE(skin->generated);
}

TEST(RoundedCube, FirstGenerateWins) {
  engine::Scene scene;
  RoundedCube* cube = MakeCube(scene, {3, 5, 3, 1});
  cube->Generate(-1, false);
  engine::MeshPtr first = cube->mesh;
  const uint64_t version = first->version();
  // A second call is ignored, even with another capacity. The unchanged version shows that the
  // mesh was not even rewritten in place.
  cube->Generate(4, true);
  EXPECT_EQ(cube->ySize, 5);
  EXPECT_EQ(cube->mesh, first);
  EXPECT_EQ(first->version(), version);
  EXPECT_EQ(cube->sceneObject()->GetComponent<engine::MeshFilter>()->sharedMesh, first);
}

TEST(RoundedCube, SmallestRoundedBox) {
  engine::Scene scene;
  RoundedCube* cube = MakeCube(scene, {2, 2, 2, 1});
  cube->Generate(-1, false);
  const engine::Mesh& m = *cube->mesh;
  EXPECT_EQ(m.name, "Procedural Cube");
  // A 2-cell box has 3 x 3 x 3 = 27 grid points, and the one in the middle is not on the surface.
  EXPECT_EQ(m.vertices.size(), 26u);
  EXPECT_EQ(m.normals.size(), 26u);
  EXPECT_EQ(m.colors32.size(), 26u);
  ASSERT_EQ(m.subMeshCount(), 3);
  // Six sides of 4 cells make 24 quads of two triangles, or 6 indices, each. A sub-mesh holds two
  // opposite sides, hence 8 quads.
  EXPECT_EQ(m.IndexCount(), 24u * 6u);
  for (int s = 0; s < 3; s++) EXPECT_EQ(m.GetTriangles(s).size(), 8u * 6u) << s;
  // Roundness 1 on a 2-cell box: every vertex lies on the unit sphere.
  for (const Vec3& v : m.vertices) EXPECT_NEAR(glm::length(v), 1.0f, 1e-5f);
  ExpectClosedAndConsistent(m, "2x2x2");
}

TEST(RoundedCube, MeshesOfManySizesAreClosedCentredAndSplitByDirection) {
  const Sizes table[] = {{2, 1, 2, 0}, {2, 2, 2, 1}, {3, 29, 3, 1}, {4, 34, 5, 2},
                         {6, 3, 2, 0}, {10, 8, 10, 4}, {3, 76, 3, 1}};
  for (const Sizes& s : table) {
    const std::string name = std::to_string(s.x) + "x" + std::to_string(s.y) + "x" +
                             std::to_string(s.z) + " r" + std::to_string(s.roundness);
    engine::Scene scene;
    RoundedCube* cube = MakeCube(scene, s);
    cube->Generate(-1, false);
    const engine::Mesh& m = *cube->mesh;
    ASSERT_EQ(static_cast<int>(m.vertices.size()), RoundedCube::VertexCount(s.x, s.y, s.z)) << name;
    // A cell takes 6 indices and each side has an opposite one, hence 12. For 2x1x2 that is (2 + 2
    // + 4) x 12 = 96.
    EXPECT_EQ(m.IndexCount(), static_cast<size_t>(s.x * s.y + s.y * s.z + s.x * s.z) * 12u) << name;
    for (int sub = 0; sub < 3; sub++)
      for (uint32_t i : m.GetTriangles(sub)) ASSERT_LT(i, m.vertices.size()) << name;
    ExpectClosedAndConsistent(m, name);

    // The mesh is centred on the origin, and rounding may pull vertices inwards but never past the
    // box.
    const Vec3 half(s.x * 0.5f, s.y * 0.5f, s.z * 0.5f);
    for (const Vec3& v : m.vertices)
      for (int a = 0; a < 3; a++) ASSERT_LE(std::abs(v[a]), half[a] + 1e-4f) << name;
    EXPECT_NEAR(m.bounds.extents.y, half.y, 1e-4f) << name;
    EXPECT_EQ(m.bounds.center, Vec3(0.0f)) << name;

    // The grid corner (0, 0, 0) is vertex 0; its colour holds its coordinates.
    EXPECT_EQ(m.colors32[0], engine::Color32(0, 0, 0, 0)) << name;
    for (size_t i = 0; i < m.vertices.size(); i++) {
      // The colour stores grid coordinates, so no part may exceed the size on its axis; the
      // tallest box here, 76 cells, still fits a byte.
      const engine::Color32 c = m.colors32[i];
      ASSERT_EQ(c.a, 0) << name;
      ASSERT_LE(c.x, s.x);
      ASSERT_LE(c.y, s.y);
      ASSERT_LE(c.z, s.z);
    }

    // Sub-mesh 0 faces along ±z, 1 along ±x, 2 along ±y; every face points out.
    const int axisOf[3] = {2, 0, 1};
    for (int sub = 0; sub < 3; sub++) {
      const auto& t = m.GetTriangles(sub);
      for (size_t i = 0; i < t.size(); i += 3) {
        const Vec3 n = FaceNormal(m, t, i);
        const Vec3 centre = (m.vertices[t[i]] + m.vertices[t[i + 1]] + m.vertices[t[i + 2]]) / 3.0f;
        const int axis = axisOf[sub];
        // The shape is convex around the origin, so an outward normal points the same way as the
        // triangle's centre.
        ASSERT_GT(glm::dot(n, centre), 0.0f) << name << " sub-mesh " << sub << " triangle " << i / 3;
        // Faces near a rounded edge are tilted, so the sub-mesh's axis need not be the sole
        // direction, just the strongest. The tolerance allows for ties on faces halfway round an
        // edge.
        ASSERT_GE(std::abs(n[axis]) + 1e-5f, std::abs(n[(axis + 1) % 3])) << name << " sub " << sub;
        ASSERT_GE(std::abs(n[axis]) + 1e-5f, std::abs(n[(axis + 2) % 3])) << name << " sub " << sub;
      }
    }
  }
}

TEST(RoundedCube, SizesTooSmallForAMeshAreRefusedWithAMessage) {
  engine::Scene scene;
  engine::LogCapture log;
  engine::SetLogEcho(false);
  // One fault per entry: x below 2, z below 2, y below 1, and a negative roundness. The 2x1x2 box
  // above shows that these limits themselves are accepted.
  for (Sizes s : {Sizes{1, 4, 2, 0}, Sizes{2, 4, 1, 0}, Sizes{3, 0, 3, 0}, Sizes{3, 3, 3, -1}}) {
    RoundedCube* cube = MakeCube(scene, s);
    cube->Generate(-1, false);
    EXPECT_FALSE(cube->generated);
    EXPECT_EQ(cube->mesh, nullptr);
  }
  engine::SetLogEcho(true);
  EXPECT_TRUE(log.Contains("cannot make a mesh"));
}

TEST(InverseCollider, TurnsTheTubeInsideOutAndBackAgain) {
  engine::Scene scene;
  RoundedCube* plain = MakeCube(scene, {3, 8, 3, 1});
  plain->Generate(-1, false);
  RoundedCube* inverted = MakeCube(scene, {3, 8, 3, 1}, true);
  inverted->Generate(-1, false);

  const engine::Mesh& a = *plain->mesh;
  const engine::Mesh& b = *inverted->mesh;
  ASSERT_EQ(inverted->sceneObject()->GetComponent<engine::MeshFilter>()->sharedMesh, inverted->mesh);
  ASSERT_EQ(a.normals.size(), b.normals.size());
  // Both cubes have the same size, so their vertices match by index and every normal must be the
  // exact opposite.
  for (size_t i = 0; i < a.normals.size(); i++) ASSERT_EQ(b.normals[i], -a.normals[i]);
  for (int s = 0; s < 3; s++) {
    const auto& t = b.GetTriangles(s);
    for (size_t i = 0; i < t.size(); i += 3) {
      const Vec3 centre = (b.vertices[t[i]] + b.vertices[t[i + 1]] + b.vertices[t[i + 2]]) / 3.0f;
      ASSERT_LT(glm::dot(FaceNormal(b, t, i), centre), 0.0f) << "faces point inwards";
    }
  }

  // Inverting twice must restore the very same index order, not just the same winding, because the
  // lists are compared directly.
  inverted->sceneObject()->GetComponent<InverseCollider>()->Invert();
  EXPECT_EQ(b.normals, a.normals);
  for (int s = 0; s < 3; s++) EXPECT_EQ(b.GetTriangles(s), a.GetTriangles(s));
}

TEST(RoundedCube, CapacityGivesAMeshColliderInsideOutForATube) {
  engine::Scene scene;
  RoundedCube* tube = MakeCube(scene, {10, 5, 10, 1}, true);
  auto* body = tube->sceneObject()->AddComponent<engine::Rigidbody>();
  tube->Generate(3, true);
  auto* collider = tube->sceneObject()->GetComponent<engine::MeshCollider>();
  ASSERT_NE(collider, nullptr);
  // A convex collider would close the tube's hollow, so the inverted one has to keep its exact
  // mesh. The body is expected to turn kinematic along with it.
  EXPECT_FALSE(collider->convex);
  EXPECT_TRUE(body->isKinematic);
  EXPECT_EQ(collider->sharedMesh, tube->mesh);
  // The collider was handed the mesh again after it was turned inside out.
  EXPECT_GE(collider->rebuildRequests(), 1u);
  // One triangle from the sub-mesh facing along y is enough here to show that the mesh is inside
  // out.
  const auto& t = tube->mesh->GetTriangles(2);
  const engine::Mesh& m = *tube->mesh;
  const Vec3 centre = (m.vertices[t[0]] + m.vertices[t[1]] + m.vertices[t[2]]) / 3.0f;
  EXPECT_LT(glm::dot(FaceNormal(m, t, 0), centre), 0.0f);

  // Without an InverseCollider the capacity still leads to a mesh collider, but a convex one and
  // no boxes.
  RoundedCube* solid = MakeCube(scene, {4, 5, 4, 1});
  solid->Generate(2, true);
  ASSERT_NE(solid->sceneObject()->GetComponent<engine::MeshCollider>(), nullptr);
  EXPECT_TRUE(solid->sceneObject()->GetComponent<engine::MeshCollider>()->convex);
  EXPECT_TRUE(solid->sceneObject()->GetComponents<engine::BoxCollider>().empty());

  RoundedCube* visible = MakeCube(scene, {4, 5, 4, 1});
  // The flag is off, so the visible tube gets a mesh and no collider.
  visible->Generate(2, false);
  EXPECT_EQ(visible->sceneObject()->GetComponent<engine::MeshCollider>(), nullptr);
}

TEST(RoundedCube, SceneSizeGetsBoxesAndEdgeCapsules) {
  engine::Scene scene;
  RoundedCube* cube = MakeCube(scene, {6, 4, 8, 1});
  cube->Generate(-1, true);
  EXPECT_EQ(cube->sceneObject()->GetComponent<engine::MeshCollider>(), nullptr);
  const auto boxes = cube->sceneObject()->GetComponents<engine::BoxCollider>();
  ASSERT_EQ(boxes.size(), 3u);
  // Each box keeps its full size along one axis and loses the roundness at both ends of the
  // others: 6x4x8 gives (6, 4 - 2, 8 - 2) for x.
  EXPECT_EQ(boxes[0]->size, Vec3(6, 2, 6));
  EXPECT_EQ(boxes[1]->size, Vec3(4, 4, 6));
  EXPECT_EQ(boxes[2]->size, Vec3(4, 2, 8));
  for (auto* b : boxes) EXPECT_EQ(b->center, Vec3(0.0f));

  const auto capsules = cube->sceneObject()->GetComponents<engine::CapsuleCollider>();
  ASSERT_EQ(capsules.size(), 12u);
  // Capsules are laid out on a box 1.1 times the size. Half of it is (3.3, 2.2, 4.4), so their
  // centres lie 2.2, 1.1 and 3.3 from the middle on the axes across the edge.
  const float o = 1.1f;
  const Vec3 half = Vec3(6, 4, 8) * o * 0.5f;
  for (size_t i = 0; i < capsules.size(); i++) {
    // Twelve edges, four for each direction in the order x, y, z: capsule 5 runs along y.
    const int axis = static_cast<int>(i / 4);
    EXPECT_EQ(capsules[i]->direction, axis) << i;
    EXPECT_FLOAT_EQ(capsules[i]->radius, 1.0f);
    EXPECT_NEAR(capsules[i]->height, Vec3(6, 4, 8)[axis] * o, 1e-5f) << i;
    EXPECT_NEAR(capsules[i]->center[axis], 0.0f, 1e-5f) << "centred along its edge " << i;
    for (int a = 0; a < 3; a++) {
      if (a == axis) continue;
      EXPECT_NEAR(std::abs(capsules[i]->center[a]), half[a] - o, 1e-5f) << i << " axis " << a;
    }
  }
  // First along x: low y, low z; the last along z: high x, high y.
  EXPECT_LT(capsules[0]->center.y, 0);
  EXPECT_LT(capsules[0]->center.z, 0);
  EXPECT_GT(capsules[11]->center.x, 0);
  EXPECT_GT(capsules[11]->center.y, 0);

  // Built at creation with the scene's size, and no colliders when they are
  // switched off.
  scene.BeginLoad();
  // Between BeginLoad and EndLoad the flags can still be set before the cube builds itself; the
  // test never calls Generate here.
  RoundedCube* shown = MakeCube(scene, {3, 3, 3, 1});
  shown->autoRenderer = true;
  shown->autoCollider = false;
  scene.EndLoad();
  engine::SceneObject* o2 = shown->sceneObject();
  EXPECT_TRUE(shown->generated);
  EXPECT_TRUE(o2->GetComponents<engine::BoxCollider>().empty());
  EXPECT_TRUE(o2->GetComponents<engine::CapsuleCollider>().empty());
}

}  // namespace
}  // namespace hoopsort
