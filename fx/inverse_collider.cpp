/*
 * Reverses a mesh in place and then passes it to the collider. Calls come from outside, as the
 * class has no start or frame step of its own, and the mesh filter must already hold a finished
 * mesh.
 */
#include "fx/inverse_collider.h"

#include <utility>

#include "engine/physics/mesh_collider.h"
#include "engine/render/mesh_filter.h"
#include "engine/scene/scene_object.h"

namespace hoopsort {

void InverseCollider::Invert() {
  auto* filter = sceneObject()->GetComponent<engine::MeshFilter>();
  if (!filter) return;
  engine::MeshPtr mesh = filter->mesh();
  // Normals are negated along with the winding, so that lighting and facing agree.
  for (engine::Vec3& n : mesh->normals) n = -n;
  for (int s = 0; s < mesh->subMeshCount(); s++) {
    std::vector<uint32_t> triangles = mesh->GetTriangles(s);
    // Swapping two corners of a triangle reverses its winding: 0 1 2 becomes 1 0 2.
    for (size_t i = 0; i + 1 < triangles.size(); i += 3) std::swap(triangles[i], triangles[i + 1]);
    mesh->SetTriangles(std::move(triangles), s);
  }
  mesh->MarkChanged();
  // This comes last so that the collider is given the reversed triangles. Without a collider the
  // mesh is still reversed.
  if (auto* collider = sceneObject()->GetComponent<engine::MeshCollider>()) collider->SetMesh(mesh);
}

}  // namespace hoopsort
