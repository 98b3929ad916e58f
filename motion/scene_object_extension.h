#pragma once
// Small operations on scene objects that the game uses instead of raw engine
// calls: switching objects on and off, children by name, re-parenting,
// positions and scales, and measuring and placing objects (bounds, top,
// bottom, standing one object on a point or on another object). The timed
// movements of the same family are in motion/tween.h.
//
// Measuring: an object with a mesh renderer of its own is measured by that
// renderer's world bounds. An object without one is measured through its
// child "obj": the box around every mesh renderer on an active object under
// "obj" (itself included), relative to the position of "obj", grown to
// contain that position too. Such an object must have a child "obj".
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "motion/tween.h"

namespace hoopsort {

namespace SceneObjectExtension {

void On(GoRef go);
void Off(GoRef go);

engine::SceneObject* Parent(GoRef go);
// Makes `parent` the parent of go, keeping go's world position.
void Parent(GoRef go, GoRef parent);
// Detaches go to the scene root, keeping its world position.
void Orphan(GoRef go);
// The first direct child with exactly this name, inactive ones included;
// null when there is none. Grandchildren are not searched.
engine::SceneObject* Child(GoRef go, std::string_view name);
std::vector<engine::SceneObject*> Children(GoRef go);

engine::Vec3 Pos(GoRef go);
void Pos(GoRef go, engine::Vec3 pos);
void Pos(GoRef go, GoRef other);
engine::Vec3 LocalPos(GoRef go);
void LocalPos(GoRef go, engine::Vec3 pos);
// Sets go's local position to other's world position.
void LocalPos(GoRef go, GoRef other);
void LocalZero(GoRef go);
void Scale(GoRef go, engine::Vec3 scale);

engine::Bounds Bounds(GoRef go);
engine::Vec3 Size(GoRef go);
engine::Vec3 Extent(GoRef go);
// Scales go so that its renderer's bounds get this size; a negative value
// leaves that axis alone. go must have a mesh renderer.
void ReSize(GoRef go, float x, float y, float z);
void ReSize(GoRef go, engine::Vec3 size);

// World points at the top and bottom of go's measured box (along +y).
engine::Vec3 Top(GoRef go);
engine::Vec3 Bottom(GoRef go);

// The world position that stands go on the point pos (or on other's top):
// with a renderer go's position goes half its height above pos; without
// one, the bottom centre of its measured box lands on pos. When any of x, y,
// z is set only those axes come from that placement and the others keep
// go's current coordinates. `offset` is always added along +y.
engine::Vec3 GetAbove(GoRef go, engine::Vec3 pos, bool x, bool y, bool z, float offset);
engine::Vec3 GetAbove(GoRef go, GoRef other, bool x, bool y, bool z, float offset);
void Above(GoRef go, engine::Vec3 pos, bool x, bool y, bool z, float offset);
void Above(GoRef go, GoRef other, bool x, bool y, bool z, float offset);
// The same hanging go under pos (or under other's bottom).
engine::Vec3 GetBelow(GoRef go, engine::Vec3 pos, bool x, bool y, bool z, float offset);
engine::Vec3 GetBelow(GoRef go, GoRef other, bool x, bool y, bool z, float offset);
void Below(GoRef go, engine::Vec3 pos, bool x, bool y, bool z, float offset);
void Below(GoRef go, GoRef other, bool x, bool y, bool z, float offset);

}  // namespace SceneObjectExtension

namespace Vector3Extension {

// v with every component whose flag is false set to 0.
inline engine::Vec3 Solo(engine::Vec3 v, bool x, bool y, bool z) {
  return {x ? v.x : 0.0f, y ? v.y : 0.0f, z ? v.z : 0.0f};
}
inline engine::Vec3 X(engine::Vec3 v) { return {v.x, 0.0f, 0.0f}; }
inline engine::Vec3 Y(engine::Vec3 v) { return {0.0f, v.y, 0.0f}; }
inline engine::Vec3 Z(engine::Vec3 v) { return {0.0f, 0.0f, v.z}; }

}  // namespace Vector3Extension

namespace ListExtension {

// The generator shared by every shuffle, seeded freshly by the platform the
// first time it is used.
std::mt19937& Rng();

// Shuffles any indexable list in place (Fisher-Yates from the back; an
// element may stay where it is).
template <class List>
void Shuffle(List& list) {
  std::mt19937& rng = Rng();
  int n = static_cast<int>(list.size());
  while (n > 1) {
    const int k = std::uniform_int_distribution<int>(0, n - 1)(rng);
    --n;
    using std::swap;
    swap(list[k], list[n]);
  }
}

}  // namespace ListExtension

}  // namespace hoopsort
