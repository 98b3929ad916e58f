/*
 * Measures scene objects and places them against points or each other. Placement runs through one
 * chain: Bounds gives the box, Top or Bottom turns another object into a point, Lift gives the
 * distance from that point to go's position, and Place picks the axes. The Get forms only compute
 * a position, while Above and Below also set it. Bounds answers in world space for an object with
 * its own renderer but relative to "obj" otherwise, so code that uses the box's centre must first
 * ask which case it has.
 */
#include "motion/scene_object_extension.h"

#include <cassert>

#include "engine/render/mesh_renderer.h"

namespace hoopsort {

namespace SceneObjectExtension {

using engine::MeshRenderer;
using engine::SceneObject;
using engine::Vec3;
using Vector3Extension::Solo;
using Vector3Extension::Y;

namespace {

const Vec3 kUp{0.0f, 1.0f, 0.0f};

MeshRenderer* RendererOf(GoRef go) { return go->GetComponent<MeshRenderer>(); }

// The lift that stands go on a point: half its height, less the centre of
// its measured box when it is measured through "obj".
Vec3 Lift(GoRef go) {
  const engine::Bounds b = Bounds(go);
  const Vec3 e = b.Size() / 2.0f;
  // Here the centre is a world position, not an offset, so only the half height is used; go's
  // position is taken to be the middle of its height.
  if (RendererOf(go)) return Y(e);
  // The whole centre is subtracted, x and z included, which also centres the box over the point. A
  // box from y 0 to 2 has half height 1 and centre 1, so its lift is 0.
  return Y(e) - b.center;
}

// No flag set means all three axes. With go at (1, 2, 3), target (4, 5, 6), only y set and offset
// 0.5, the result is (1, 5.5, 3).
Vec3 Place(GoRef go, Vec3 target, bool x, bool y, bool z, float offset) {
  if (!x && !y && !z) return target + kUp * offset;
  return Solo(go->position(), !x, !y, !z) + Solo(target, x, y, z) + kUp * offset;
}

}  // namespace

void On(GoRef go) { go->SetActive(true); }
void Off(GoRef go) { go->SetActive(false); }

SceneObject* Parent(GoRef go) { return go->parent(); }
void Parent(GoRef go, GoRef parent) { go->SetParent(parent.Get(), true); }
void Orphan(GoRef go) { go->SetParent(nullptr, true); }

SceneObject* Child(GoRef go, std::string_view name) {
  for (SceneObject* c : go->children())
    if (c->Alive() && c->name == name) return c;
  return nullptr;
}

std::vector<SceneObject*> Children(GoRef go) {
  std::vector<SceneObject*> out;
  for (SceneObject* c : go->children())
    if (c->Alive()) out.push_back(c);
  return out;
}

Vec3 Pos(GoRef go) { return go->position(); }
void Pos(GoRef go, Vec3 pos) { go->SetPosition(pos); }
void Pos(GoRef go, GoRef other) { go->SetPosition(other->position()); }
Vec3 LocalPos(GoRef go) { return go->localPosition(); }
void LocalPos(GoRef go, Vec3 pos) { go->SetLocalPosition(pos); }
void LocalPos(GoRef go, GoRef other) { go->SetLocalPosition(other->position()); }
void LocalZero(GoRef go) { go->SetLocalPosition(Vec3(0.0f)); }
void Scale(GoRef go, Vec3 scale) { go->SetLocalScale(scale); }

engine::Bounds Bounds(GoRef go) {
  if (const MeshRenderer* r = RendererOf(go)) return r->WorldBounds();
  engine::Bounds box;  // centre and size zero: always holds the position of "obj"
  SceneObject* obj = Child(go, "obj");
  assert(obj && "an object without a renderer is measured through its child \"obj\"");
  // Taking this position off both corners makes the box independent of where the object stands, so
  // Top, Bottom and Lift can add it to any position.
  const Vec3 p = obj->position();
  for (const MeshRenderer* r : obj->GetComponentsInChildren<MeshRenderer>()) {
    const engine::Bounds w = r->WorldBounds();
    box.Encapsulate(w.Min() - p);
    box.Encapsulate(w.Max() - p);
  }
  return box;
}

Vec3 Size(GoRef go) { return Bounds(go).Size(); }
Vec3 Extent(GoRef go) { return Bounds(go).Size() / 2.0f; }

void ReSize(GoRef go, float x, float y, float z) {
  const MeshRenderer* r = RendererOf(go);
  assert(r && "ReSize needs a mesh renderer");
  const Vec3 s = r->WorldBounds().Size();
  const Vec3 want{x, y, z};
  Vec3 scale = go->localScale();
  for (int i = 0; i < 3; ++i) {
    // Scaling the present local scale by wanted over measured size keeps the parents' scale out of
    // the sum: an axis measuring 2 at local scale 0.5 and wanted at 3 gets 1.5 * 0.5 = 0.75. An
    // axis that is resized must have a size other than zero now.
    const float factor = want[i] < 0 ? 1.0f : want[i] / s[i];
    scale[i] = factor * scale[i];
  }
  go->SetLocalScale(scale);
}

void ReSize(GoRef go, Vec3 size) { ReSize(go, size.x, size.y, size.z); }

Vec3 Top(GoRef go) {
  const engine::Bounds b = Bounds(go);
  const Vec3 e = b.Size() / 2.0f;
  if (RendererOf(go)) return go->position() + Y(e);
  // The centre is relative to "obj" but is added to go's position, so the point is exact when
  // "obj" sits at go's origin.
  return go->position() + Y(e) + b.center;
}

Vec3 Bottom(GoRef go) {
  const engine::Bounds b = Bounds(go);
  const Vec3 e = b.Size() / 2.0f;
  if (RendererOf(go)) return go->position() - Y(e);
  return go->position() - (Y(e) - b.center);
}

Vec3 GetAbove(GoRef go, Vec3 pos, bool x, bool y, bool z, float offset) {
  return Place(go, pos + Lift(go), x, y, z, offset);
}
Vec3 GetAbove(GoRef go, GoRef other, bool x, bool y, bool z, float offset) {
  return GetAbove(go, Top(other), x, y, z, offset);
}
void Above(GoRef go, Vec3 pos, bool x, bool y, bool z, float offset) {
  go->SetPosition(GetAbove(go, pos, x, y, z, offset));
}
void Above(GoRef go, GoRef other, bool x, bool y, bool z, float offset) {
  Above(go, Top(other), x, y, z, offset);
}

Vec3 GetBelow(GoRef go, Vec3 pos, bool x, bool y, bool z, float offset) {
  return Place(go, pos - Lift(go), x, y, z, offset);
}
Vec3 GetBelow(GoRef go, GoRef other, bool x, bool y, bool z, float offset) {
  return GetBelow(go, Bottom(other), x, y, z, offset);
}
void Below(GoRef go, Vec3 pos, bool x, bool y, bool z, float offset) {
  go->SetPosition(GetBelow(go, pos, x, y, z, offset));
}
void Below(GoRef go, GoRef other, bool x, bool y, bool z, float offset) {
  Below(go, Bottom(other), x, y, z, offset);
}

}  // namespace SceneObjectExtension

namespace ListExtension {

// Built on first use and then shared, so each draw advances the sequence for every caller. The
// generator has no lock of its own.
std::mt19937& Rng() {
  static std::mt19937 rng{std::random_device{}()};
  return rng;
}

}  // namespace ListExtension

}  // namespace hoopsort
