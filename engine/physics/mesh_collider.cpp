/*
 * Picks the collider's mesh, counts explicit rebuild requests and measures world bounds from the
 * mesh's vertices.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/render/mesh_filter.h"
#include "engine/scene/scene_object.h"

namespace engine {

void MeshCollider::OnAttach() {
  if (!sharedMesh)
    if (auto* filter = sceneObject()->GetComponent<MeshFilter>()) sharedMesh = filter->sharedMesh;
  Collider::OnAttach();
}

void MeshCollider::SetMesh(MeshPtr mesh) {
  sharedMesh = std::move(mesh);
  // The count is part of the shape key, so even the same mesh at the same version gets a new
  // shape.
  ++rebuildRequests_;
}

Bounds MeshCollider::WorldBounds() const {
  const Mat4 m = sceneObject()->LocalToWorld();
  if (!sharedMesh || sharedMesh->vertices.empty()) return Bounds{sceneObject()->position(), Vec3(0.0f)};
  Bounds b{Vec3(m * Vec4(sharedMesh->vertices.front(), 1.0f)), Vec3(0.0f)};
  // Transforming each vertex keeps the box tight under rotation.
  for (const Vec3& v : sharedMesh->vertices) b.Encapsulate(Vec3(m * Vec4(v, 1.0f)));
  return b;
}

}  // namespace engine
