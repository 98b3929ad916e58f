#pragma once
// Bullet shapes built from collider fields (engine-internal; the only place
// besides the world that sees Bullet types).
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"

namespace engine::detail {

// What a collider's shape depends on; the shape is rebuilt when it changes.
struct ShapeKey {
  ColliderKind kind = ColliderKind::Box;
  Vec3 center{0.0f};
  Vec3 size{0.0f};  // box size; sphere (radius, 0, 0); capsule (radius, height, direction)
  Vec3 scale{1.0f};
  const Mesh* mesh = nullptr;
  uint64_t meshVersion = 0;
  uint64_t rebuilds = 0;
  bool convex = false;
  bool hull = false;  // a triangle mesh that must collide as its hull (moving body)
  bool operator==(const ShapeKey&) const = default;
};

// The centre of the collider in its object's own space.
Vec3 CenterOf(const Collider& collider);

ShapeKey KeyOf(const Collider& collider, Vec3 scale, bool onMovingBody);

struct MeshTree;

struct BuiltShape {
  // A triangle mesh's triangles, tree and edge table, shared by every mesh
  // shape with the same triangles; the shape points into it (declared
  // first, freed last).
  std::shared_ptr<const MeshTree> tree;
  std::unique_ptr<btCollisionShape> shape;
  bool concave = false;
  float volume = 0.0f;  // for the body's centre of mass
};

// The shape in the collider's own frame, scaled, centred on `center`
// (the caller places it at center). Null when there is nothing to collide
// with (a mesh collider without triangles); `problem` then says why.
std::unique_ptr<BuiltShape> BuildShape(const Collider& collider, const ShapeKey& key, const char*& problem);

}  // namespace engine::detail
