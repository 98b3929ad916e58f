/*
 * Cuts the outlines of the front side, the flap and the mask against each other as convex polygons
 * and turns what is left into one mesh with two sub-meshes. Start creates the mesh and the
 * materials; Update then compares the sprites' matrices with those of the last check and calls
 * Rebuild when they differ. Rebuild turns each sprite into a counter-clockwise rectangle,
 * intersects and subtracts, and fills the mesh in the object's local space. The clipping helpers
 * take the left of each edge as the inside, so the point order must hold throughout.
 */
#include "fx/peel_mask.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"

namespace hoopsort {
namespace {

using engine::Mat4;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;

// Positive when b points to the left of a, which is the side test the clipping is built on.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Twice the signed area, positive for counter-clockwise points. An empty polygon gives 0, so the
// area checks below need no separate test for it.
float Area2(const Polygon& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); i++) a += Cross(p[i], p[(i + 1) % p.size()]);
  return a;
}

// The sprite's rectangle in world x-y, counter-clockwise.
Polygon Rect(const SpriteRenderer& s) {
  const Mat4 m = s.QuadMatrix();
  Polygon p;
  for (Vec2 c : {Vec2(-0.5f, -0.5f), Vec2(0.5f, -0.5f), Vec2(0.5f, 0.5f), Vec2(-0.5f, 0.5f)})
    p.push_back(Vec2(m * engine::Vec4(c, 0, 1)));
  // A mirrored sprite, such as one with a negative scale on one axis, comes out clockwise. Without
  // the reversal the clipping would keep the wrong side of each edge.
  if (Area2(p) < 0) std::reverse(p.begin(), p.end());
  return p;
}

engine::MaterialPtr SpriteMaterial(const SpriteRenderer& s) {
  return std::make_shared<engine::Material>(s.DrawMaterial());
}

}  // namespace

Polygon ClipLeftOf(const Polygon& p, Vec2 a, Vec2 b) {
  Polygon out;
  const Vec2 e = b - a;
  for (size_t i = 0; i < p.size(); i++) {
    const Vec2 cur = p[i], next = p[(i + 1) % p.size()];
    const float dc = Cross(e, cur - a), dn = Cross(e, next - a);
    // A point exactly on the line counts as inside and is kept.
    if (dc >= 0) out.push_back(cur);
    // Where an edge of the polygon crosses the line, the crossing point is added. The share along
    // the edge follows from the two signed distances: dc = 1 and dn = -3 give 1 / 4. One is
    // negative and the other is not, so the divisor cannot be zero.
    if ((dc >= 0) != (dn >= 0)) out.push_back(cur + (next - cur) * (dc / (dc - dn)));
  }
  return out.size() >= 3 ? out : Polygon{};
}

Polygon Intersect(const Polygon& p, const Polygon& clip) {
  Polygon out = p;
  // Clips by one edge of clip after another and stops as soon as nothing is left.
  for (size_t i = 0; i < clip.size() && !out.empty(); i++) out = ClipLeftOf(out, clip[i], clip[(i + 1) % clip.size()]);
  return out;
}

// Each edge of the hole splits off the part outside it, and the remainder goes on to the next
// edge, so the pieces cannot overlap. A 2 x 2 hole in the middle of a 4 x 4 square leaves four
// pieces. What remains after the last edge lies inside the hole and is dropped.
std::vector<Polygon> Subtract(const Polygon& p, const Polygon& hole) {
  std::vector<Polygon> pieces;
  Polygon rest = p;
  for (size_t i = 0; i < hole.size() && !rest.empty(); i++) {
    const Vec2 a = hole[i], b = hole[(i + 1) % hole.size()];
    // Outside this edge of the hole is kept; inside it goes on to the next edge.
    Polygon outside = ClipLeftOf(rest, b, a);
    // Pieces with next to no area, as when an edge just touches the polygon, are left out.
    if (std::abs(Area2(outside)) > 1e-9f) pieces.push_back(std::move(outside));
    rest = ClipLeftOf(rest, a, b);
  }
  return pieces;
}

void PeelMask::Start() {
  auto* filter = sceneObject()->GetComponent<engine::MeshFilter>();
  auto* renderer = sceneObject()->GetComponent<engine::MeshRenderer>();
  if (!peel || !peel->frontside || !peel->backside || !filter || !renderer) {
    engine::LogError("PeelMask on '" + sceneObject()->name +
                     "' needs a MaskFollow with both sides, a MeshFilter and a MeshRenderer; it shows nothing");
    // mesh_ stays null here, and Update takes that as the sign to do nothing.
    return;
  }
  mesh_ = std::make_shared<engine::Mesh>();
  mesh_->name = "peel";
  mesh_->MarkDynamic();
  filter->sharedMesh = mesh_;
  front_ = SpriteMaterial(*peel->frontside);
  back_ = SpriteMaterial(*peel->backside);
  // The order must match the sub-mesh numbers used in Rebuild: 0 for the front, 1 for the flap.
  renderer->SetMaterials({front_, back_});
}

// Stores the matrices it has just read, so a second call in the same frame reports no change.
// Until the first Rebuild sets built_ it reports a change whatever the matrices are.
bool PeelMask::Changed() {
  const SpriteRenderer* mask = peel->sceneObject()->GetComponent<SpriteRenderer>();
  // A missing mask is recorded as a zero matrix, so a mask that appears or disappears later also
  // counts as a change.
  const std::array<Mat4, 3> now = {peel->frontside->QuadMatrix(), peel->backside->QuadMatrix(),
                                   mask ? mask->QuadMatrix() : Mat4(0.0f)};
  const bool changed = !built_ || now != last_;
  last_ = now;
  return changed;
}

void PeelMask::Update() {
  if (!mesh_ || !peel || !peel->frontside || !peel->backside) return;
  if (Changed()) Rebuild();
}

void PeelMask::Rebuild() {
  built_ = true;
  const SpriteRenderer& front = *peel->frontside;
  const SpriteRenderer& back = *peel->backside;
  const SpriteRenderer* mask = peel->sceneObject()->GetComponent<SpriteRenderer>();
  const Polygon frontRect = Rect(front);
  std::vector<Polygon> frontParts, backParts;
  Polygon flapOnSheet = Intersect(Rect(back), frontRect);
  if (std::abs(Area2(flapOnSheet)) < 1e-6f) {
    // The flap is off the sheet: nothing is folded over, so the mask (which
    // swings about with the fold angle) cuts nothing either.
    frontParts = {frontRect};
  } else if (mask) {
    const Polygon hole = Rect(*mask);
    frontParts = Subtract(frontRect, hole);
    backParts = Subtract(flapOnSheet, hole);
  } else {
    frontParts = {frontRect};
    backParts = {flapOnSheet};
  }

  // The polygons are in world space, but the renderer applies this object's own transform, so the
  // vertices are converted to local space first.
  const Mat4 toLocal = sceneObject()->WorldToLocal();
  const float z = front.sceneObject()->position().z;
  mesh_->vertices.clear();
  mesh_->uv.clear();
  mesh_->normals.clear();
  std::vector<uint32_t> triangles[2];
  // Appends each convex part as a fan around its first corner, with indices counted from the
  // vertices already there. A part of four corners that starts at vertex 0 gives 0 2 1 and 0 3 2.
  auto add = [&](const std::vector<Polygon>& parts, const SpriteRenderer& sprite, float atZ, int subMesh) {
    const Mat4 toSprite = glm::inverse(sprite.QuadMatrix());
    for (const Polygon& part : parts) {
      const uint32_t first = static_cast<uint32_t>(mesh_->vertices.size());
      for (Vec2 p : part) {
        const Vec3 world(p, atZ);
        mesh_->vertices.push_back(Vec3(toLocal * engine::Vec4(world, 1)));
        // The sprite's quad runs from -0.5 to 0.5, so adding 0.5 gives texture coordinates: (-0.5,
        // 0.5) becomes (0, 1). The sprite's own z is used instead of atZ, so the lift does not
        // enter the mapping back.
        mesh_->uv.push_back(Vec2(toSprite * engine::Vec4(p, sprite.sceneObject()->position().z, 1)) + 0.5f);
        mesh_->normals.push_back({0, 0, -1});
      }
      // A fan, clockwise as the camera sees it.
      for (uint32_t i = 1; i + 1 < part.size(); i++)
        triangles[subMesh].insert(triangles[subMesh].end(), {first, first + i + 1, first + i});
    }
  };
  add(frontParts, front, z, 0);
  add(backParts, back, z - lift, 1);
  // Both sub-meshes are written on each rebuild, even when empty, so that triangles of a flap that
  // is no longer visible do not stay behind with old indices.
  mesh_->SetSubMeshCount(2);
  mesh_->SetTriangles(std::move(triangles[0]), 0);
  mesh_->SetTriangles(std::move(triangles[1]), 1);
  mesh_->RecalculateBounds();
}

}  // namespace hoopsort
