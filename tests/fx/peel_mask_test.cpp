#include "fx/peel_mask.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/application.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene.h"

namespace hoopsort {
namespace {

using engine::Vec2;
using engine::Vec3;

float Area(const Polygon& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); i++) a += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
  return a / 2;
}

float Area(const std::vector<Polygon>& pieces) {
  float a = 0;
  for (const Polygon& p : pieces) a += Area(p);
  return a;
}

const Polygon kUnit = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

TEST(PeelMask, ConvexClippingAndSubtraction) {
  EXPECT_NEAR(Area(ClipLeftOf(kUnit, {0.25f, 1}, {0.25f, 0})), 0.75f, 1e-6f);  // keeps x > 0.25
  EXPECT_NEAR(Area(ClipLeftOf(kUnit, {2, 0}, {2, 1})), 1, 1e-6f);              // keeps x < 2: all
  EXPECT_EQ(ClipLeftOf(kUnit, {2, 1}, {2, 0}).size(), 0u);                     // nothing beyond x = 2
  const Polygon shifted = {{0.5f, 0.5f}, {1.5f, 0.5f}, {1.5f, 1.5f}, {0.5f, 1.5f}};
  EXPECT_NEAR(Area(Intersect(kUnit, shifted)), 0.25f, 1e-6f);

  const struct {
    Polygon hole;
    float remaining;
  } table[] = {
      {shifted, 0.75f},                                                           // a corner bitten off
      {{{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}, 0.75f},  // a hole inside: a ring
      {{{-1, -1}, {2, -1}, {2, 2}, {-1, 2}}, 0.0f},                               // covered
      {{{3, 3}, {4, 3}, {4, 4}, {3, 4}}, 1.0f},                                   // far away
      {{{0.5f, 0}, {0, 0.5f}, {-0.5f, 0}, {0, -0.5f}}, 0.875f},                   // a diamond on a corner
  };
  for (const auto& row : table) {
    // The diamond is listed clockwise; the subtraction wants counter-clockwise.
    Polygon hole = row.hole;
    if (Area(hole) < 0) std::reverse(hole.begin(), hole.end());
    const auto pieces = Subtract(kUnit, hole);
    EXPECT_NEAR(Area(pieces), row.remaining, 1e-5f) << row.remaining;
    for (const Polygon& p : pieces) {
      EXPECT_GT(Area(p), 0.0f);
      EXPECT_NEAR(Area(Intersect(p, hole)), 0.0f, 1e-5f) << "pieces lie outside the hole";
    }
  }
}

// A 4 x 2 sheet at the origin, a flap of the same size and a 4 x 1 mask
// placed by hand (the MaskFollow is switched off), and the PeelMask that
// draws them.
struct Sheet {
  engine::Scene scene;
  engine::Application app{scene};
  engine::SceneObject *front, *back, *mask;
  PeelMask* view;

  engine::SceneObject* Sprite(const char* name, Vec2 pixels) {
    engine::SceneObject* o = scene.CreateObject(name);
    auto* s = o->AddComponent<engine::SpriteRenderer>();
    s->pixels = pixels;
    s->enabled = false;
    return o;
  }
  Sheet() {
    front = Sprite("front", {400, 200});
    back = Sprite("back", {400, 200});
    mask = Sprite("mask", {400, 100});
    auto* follow = mask->AddComponent<MaskFollow>();
    follow->enabled = false;
    follow->frontside = front->GetComponent<engine::SpriteRenderer>();
    follow->backside = back->GetComponent<engine::SpriteRenderer>();
    engine::SceneObject* o = scene.CreateObject("sheet");
    o->AddComponent<engine::MeshFilter>();
    o->AddComponent<engine::MeshRenderer>();
    view = o->AddComponent<PeelMask>();
    view->peel = follow;
  }
  // Flap and mask centres; one frame.
  void Place(Vec2 flap, Vec2 maskAt) {
    back->SetPosition({flap, 0});
    mask->SetPosition({maskAt, 0});
    app.Frame();
  }
  float SubMeshArea(int s) const {
    const engine::Mesh& m = *view->mesh();
    const auto& t = m.GetTriangles(s);
    float area = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      const Vec3 n = glm::cross(m.vertices[t[i + 1]] - m.vertices[t[i]], m.vertices[t[i + 2]] - m.vertices[t[i]]);
      EXPECT_LT(n.z, 0.0f) << "faces the camera";
      area += glm::length(n) / 2;
    }
    return area;
  }
};

TEST(PeelMask, ShowsTheFrontOutsideTheMaskAndTheFlapOnlyOverTheSheet) {
  Sheet s;
  const struct {
    Vec2 flap, mask;
    float front, flapArea;
  } table[] = {
      {{0, 2}, {0, 2.5f}, 8, 0},     // resting beyond the top edge: nothing of it shows
      {{0, 1}, {0, 1.5f}, 8, 4},     // pulled down by 1: its lower half lies on the sheet
      {{0, 0.5f}, {0, 1.0f}, 6, 4},  // pulled further: the mask cuts the sheet's top
      {{3, -2}, {3, -1.5f}, 8, 0},   // following a drag far from the sheet
      {{0, -2}, {0, -0.75f}, 8, 0},  // off the sheet, the mask over it: nothing is cut
      {{1, 0}, {1, 0.5f}, 5, 3},     // pulled in and across
  };
  for (const auto& row : table) {
    s.Place(row.flap, row.mask);
    EXPECT_NEAR(s.SubMeshArea(0), row.front, 1e-4f) << row.flap.x << ", " << row.flap.y;
    EXPECT_NEAR(s.SubMeshArea(1), row.flapArea, 1e-4f) << row.flap.x << ", " << row.flap.y;
  }
  // The flap lies over the sheet, nearer the camera, inside its outline.
  const engine::Mesh& m = *s.view->mesh();
  for (uint32_t i : m.GetTriangles(1)) {
    EXPECT_NEAR(m.vertices[i].z, -s.view->lift, 1e-6f);
    EXPECT_LE(std::abs(m.vertices[i].x), 2.0f + 1e-5f);
    EXPECT_LE(std::abs(m.vertices[i].y), 1.0f + 1e-5f);
  }
  // Texture coordinates follow each sprite: the sheet's lower left corner is (0, 0).
  int corners = 0;
  for (size_t i = 0; i < m.vertices.size(); i++) {
    if (m.vertices[i].z == 0.0f && m.vertices[i].x == -2.0f && m.vertices[i].y == -1.0f) {
      EXPECT_EQ(m.uv[i], Vec2(0, 0));
      ++corners;
    }
  }
  EXPECT_GT(corners, 0);

  // Nothing moved: the mesh is left as it is.
  const uint64_t version = m.version();
  s.app.Frame();
  EXPECT_EQ(m.version(), version);
}

TEST(PeelMask, ATurnedMaskCutsAlongItsOwnEdges) {
  Sheet s;
  s.mask->SetLocalEulerAngles({0, 0, 45});
  // The mask's centre on the sheet's upper right corner, its length along
  // the corner's diagonal: the half reaching into the sheet (2 square units)
  // less the two small triangles beside the corner that stick out of it
  // (a quarter unit together) covers 1.75.
  s.Place({-1, -1}, {2, 1});  // the flap over the sheet's lower left
  EXPECT_NEAR(s.SubMeshArea(0), 8 - 1.75f, 1e-3f);
}

}  // namespace
}  // namespace hoopsort
