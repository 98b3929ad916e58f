// Merging flat patches of triangle meshes: the same surface from fewer
// triangles, and anything that is not a plain convex patch left alone.
#include "engine/physics/detail/coplanar_merge.h"

#include <gtest/gtest.h>

#include "engine/math/math.h"

namespace engine::detail {
namespace {

struct Soup {
  std::vector<float> v;
  std::vector<int> t;
  int Add(Vec3 p) {
    v.insert(v.end(), {p.x, p.y, p.z});
    return static_cast<int>(v.size() / 3 - 1);
  }
  // A grid of n by m unit cells in the x-z plane facing +y, leaving out the
  // cells for which skip(i, j) is true. Every cell has vertices of its own,
  // so welding is needed to join them.
  template <class Skip>
  void Grid(int n, int m, Skip skip) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < m; ++j) {
        if (skip(i, j)) continue;
        float x = static_cast<float>(i), z = static_cast<float>(j);
        int a = Add({x, 0, z}), b = Add({x + 1, 0, z}), c = Add({x, 0, z + 1}), d = Add({x + 1, 0, z + 1});
        t.insert(t.end(), {a, c, b, b, c, d});
      }
  }
  Vec3 P(size_t i) const { return {v[3 * i], v[3 * i + 1], v[3 * i + 2]}; }
  // Area counted with sign along +y: equal for the same surface and winding.
  float Area() const {
    float sum = 0;
    for (size_t k = 0; k + 2 < t.size(); k += 3)
      sum += 0.5f * glm::cross(P(t[k + 1]) - P(t[k]), P(t[k + 2]) - P(t[k])).y;
    return sum;
  }
};

TEST(CoplanarMerge, AFlatConvexPatchBecomesAFan) {
  Soup s;
  s.Grid(8, 5, [](int, int) { return false; });
  float area = s.Area();
  MergeCoplanarTriangles(s.v, s.t);
  EXPECT_EQ(s.t.size(), 6u) << "a rectangle: two triangles";
  EXPECT_NEAR(s.Area(), area, 1e-4f) << "same surface, same side up";
  EXPECT_EQ(s.v.size(), 9u * 6u * 3u) << "vertices at one point are welded";
}

TEST(CoplanarMerge, PatchesThatAreNotPlainConvexOnesAreKept) {
  struct Case {
    const char* name;
    bool (*skip)(int, int);
  } cases[] = {
      {"an L", [](int i, int j) { return i > 1 && j > 1; }},
      {"a frame with a hole", [](int i, int j) { return i == 2 && j == 2; }},
      {"two pieces", [](int i, int) { return i == 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Soup s;
    s.Grid(5, 5, c.skip);
    float area = s.Area();
    size_t before = s.t.size();
    MergeCoplanarTriangles(s.v, s.t);
    EXPECT_NEAR(s.Area(), area, 1e-4f);
    if (std::string(c.name) == "two pieces")
      EXPECT_EQ(s.t.size(), 12u) << "each piece is a rectangle of its own";
    else
      EXPECT_EQ(s.t.size(), before);
  }
}

TEST(CoplanarMerge, FacesAtAnAngleStaySeparateAndDegenerateTrianglesGo) {
  Soup s;
  s.Grid(3, 3, [](int, int) { return false; });
  // A wall standing on the grid's edge z = 0, facing +z, of 3 by 2 cells.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      float x = static_cast<float>(i), y = static_cast<float>(j);
      int a = s.Add({x, y, 0}), b = s.Add({x + 1, y, 0}), c = s.Add({x, y + 1, 0}), d = s.Add({x + 1, y + 1, 0});
      s.t.insert(s.t.end(), {a, b, c, b, d, c});
    }
  int p = s.Add({9, 9, 9});
  s.t.insert(s.t.end(), {p, p, p});
  MergeCoplanarTriangles(s.v, s.t);
  EXPECT_EQ(s.t.size(), 12u) << "two triangles for the floor, two for the wall";
}

}  // namespace
}  // namespace engine::detail
