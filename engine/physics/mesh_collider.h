#pragma once
// MeshCollider: collides with a mesh, either as its convex hull (`convex`)
// or as the triangle surface itself. A triangle surface suits static
// scenery and kinematic bodies (a tube that hoops slide down); on a moving
// body it collides as its hull. Added without a mesh, it takes the mesh of
// the object's MeshFilter. The shape is rebuilt when `sharedMesh` points to
// another mesh, when the mesh's version changes, or on SetMesh.
#include <cstdint>

#include "engine/physics/collider.h"
#include "engine/render/mesh.h"

namespace engine {

struct MeshColliderDef {
  MeshPtr mesh;
  bool convex = false;
  bool enabled = true;
};

class MeshCollider : public ComponentOf<MeshCollider, Collider> {
 public:
  MeshPtr sharedMesh;
  bool convex = false;

  MeshCollider() = default;
  explicit MeshCollider(const MeshColliderDef& def) : sharedMesh(def.mesh), convex(def.convex) {
    enabled = def.enabled;
  }

  // Gives the collider a mesh and rebuilds its shape, even when it is the
  // mesh it already had (its triangles may have been rewritten in place).
  void SetMesh(MeshPtr mesh);
  uint64_t rebuildRequests() const { return rebuildRequests_; }

  ColliderKind kind() const override { return ColliderKind::Mesh; }
  void OnAttach() override;

 protected:
  Bounds WorldBounds() const override;

 private:
  uint64_t rebuildRequests_ = 0;
};

}  // namespace engine
