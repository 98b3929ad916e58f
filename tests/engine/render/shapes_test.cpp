/*
 * Builds one mesh per entry of a shared shape table and checks its geometry three ways: size,
 * normals and winding per triangle, closedness of the welded surface, and agreement with normals
 * recomputed from the winding. A separate check covers the torus's index count. The table's
 * entries are factories, so every test works on meshes of its own, and the trace names the shape
 * that failed.
 */
#include "engine/render/shapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>

namespace engine {
namespace {

struct ShapeCase {
  const char* name;
  std::function<MeshPtr()> make;
  Vec3 extents;  // expected half-size of the bounds
  // Where a surface point's outward direction starts: the centre for convex
  // shapes, the nearest point of the ring for tori.
  std::function<Vec3(Vec3)> inside;
};

Vec3 Origin(Vec3) { return Vec3(0.0f); }
// Projects the point onto the XZ plane and scales it to the ring's radius, giving the nearest
// point of the ring's centre line. With major 0.6, (0.8, 0.1, 0) gives (0.6, 0, 0). A point on the
// Y axis has no direction to normalise, so it gets the origin.
std::function<Vec3(Vec3)> RingCentre(float major) {
  return [major](Vec3 p) {
    Vec2 flat{p.x, p.z};
    Vec2 c = glm::length(flat) > 0 ? glm::normalize(flat) * major : Vec2(0.0f);
    return Vec3(c.x, 0, c.y);
  };
}

// Expected extents are halves of full sizes: the cylinder's height 3 gives 1.5, and the rounded
// torus reaches 0.6 + 0.3 / 2 = 0.75. A capsule's height includes its caps, so 2 gives 1. The
// short capsule's height 0.4 is below its diameter 1, and the radius 0.5 wins.
std::vector<ShapeCase> Cases() {
  return {
      {"box", [] { return CreateBox({Vec3(2, 1, 0.5f)}); }, {1, 0.5f, 0.25f}, Origin},
      {"sphere", [] { return CreateSphere({0.75f, 20, 10}); }, {0.75f, 0.75f, 0.75f}, Origin},
      {"cylinder", [] { return CreateCylinder({0.4f, 3, 24, true}); }, {0.4f, 1.5f, 0.4f}, Origin},
      {"capsule", [] { return CreateCapsule({0.3f, 2, 16, 6}); }, {0.3f, 1, 0.3f}, Origin},
      {"short capsule", [] { return CreateCapsule({0.5f, 0.4f, 16, 6}); }, {0.5f, 0.5f, 0.5f}, Origin},
      {"torus", [] { return CreateTorus({0.6f, 0.2f, 32, 12}); }, {0.8f, 0.2f, 0.8f}, RingCentre(0.6f)},
      {"rounded torus", [] { return CreateRoundedTorus({0.6f, 0.3f, 0.2f, 0.05f, 40, 3}); },
       {0.75f, 0.1f, 0.75f}, RingCentre(0.6f)},
      {"sharp rounded torus", [] { return CreateRoundedTorus({0.6f, 0.3f, 0.2f, 0.0f, 40, 3}); },
       {0.75f, 0.1f, 0.75f}, RingCentre(0.6f)},
  };
}

TEST(Shapes, SizedByTheirDefinitionsWithUnitNormalsFacingOutwards) {
  for (const ShapeCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    MeshPtr m = c.make();
    ASSERT_GT(m->IndexCount(), 0u);
    ASSERT_EQ(m->normals.size(), m->vertices.size());
    ASSERT_EQ(m->uv.size(), m->vertices.size());
    EXPECT_NEAR(glm::distance(m->bounds.extents, c.extents), 0, 1e-4);
    EXPECT_NEAR(glm::length(m->bounds.center), 0, 1e-4);
    for (const Vec3& n : m->normals) EXPECT_NEAR(glm::length(n), 1, 1e-4);

    const auto tris = m->AllTriangles();
    for (size_t i = 0; i < tris.size(); i += 3) {
      Vec3 a = m->vertices[tris[i]], b = m->vertices[tris[i + 1]], cc = m->vertices[tris[i + 2]];
      // The engine's convention: cross(b - a, c - a) is the front side.
      Vec3 face = glm::cross(b - a, cc - a);
      // A triangle without area has no direction to test. The assertion ends the whole test, so
      // later shapes are not looked at.
      ASSERT_GT(glm::length(face), 0) << "triangle " << i / 3 << " has no area";
      Vec3 centroid = (a + b + cc) / 3.0f;
      EXPECT_GT(glm::dot(face, centroid - c.inside(centroid)), 0) << "triangle " << i / 3 << " faces inwards";
      // The bound is loose because smooth vertex normals lean away from the flat face on coarse
      // meshes.
      for (int k = 0; k < 3; ++k)
        EXPECT_GT(glm::dot(glm::normalize(face), m->normals[tris[i + k]]), 0.2f) << "triangle " << i / 3;
    }
  }
}

// Every edge, with vertices welded by position, is used once in each
// direction: the surface is closed and consistently wound.
TEST(Shapes, SurfacesAreClosedAndConsistentlyWound) {
  for (const ShapeCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    MeshPtr m = c.make();
    auto key = [](Vec3 p) {
      // Positions snap to a grid of 1e-4, so seam vertices that differ only in normal, uv or
      // rounding share a key: 0.75 becomes 7500.
      auto q = [](float f) { return static_cast<long>(std::lround(f * 1e4f)); };
      return std::make_tuple(q(p.x), q(p.y), q(p.z));
    };
    using Key = decltype(key(Vec3()));
    std::map<std::pair<Key, Key>, int> directed;
    const auto tris = m->AllTriangles();
    for (size_t i = 0; i < tris.size(); i += 3)
      for (int k = 0; k < 3; ++k)
        ++directed[{key(m->vertices[tris[i + k]]), key(m->vertices[tris[i + (k + 1) % 3]])}];
    int bad = 0;
    for (const auto& [edge, count] : directed) {
      auto reverse = directed.find({edge.second, edge.first});
      // A count above one means two triangles run along the edge the same way; a missing reverse
      // means a hole or a flipped neighbour.
      if (count != 1 || reverse == directed.end() || reverse->second != 1) ++bad;
    }
    EXPECT_EQ(bad, 0);
  }
}

TEST(Shapes, NormalsAgreeWithTheEnginesOwnNormalsFromWinding) {
  for (const ShapeCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    MeshPtr m = c.make();
    Mesh copy = *m;
    copy.RecalculateNormals();
    // Vertices whose recomputed normal has zero length offer nothing to compare with and are
    // skipped.
    for (size_t i = 0; i < m->normals.size(); ++i)
      if (glm::length(copy.normals[i]) > 0) {
        EXPECT_GT(glm::dot(copy.normals[i], m->normals[i]), 0.5f) << i;
      }
  }
}

TEST(Shapes, TorusHasOneQuadPerSegmentPairAndBadCountsAreRaised) {
  EXPECT_EQ(CreateTorus({0.5f, 0.1f, 10, 6})->IndexCount(), 10u * 6u * 6u);
  // Fewer than three segments cannot make a ring; the shape still comes out whole.
  MeshPtr m = CreateTorus({0.5f, 0.1f, 0, -4});
  // Both 0 and -4 are raised to 3, which gives 3 * 3 quads of 6 indices, 54 in all.
  EXPECT_EQ(m->IndexCount(), 3u * 3u * 6u);
}

}  // namespace
}  // namespace engine
