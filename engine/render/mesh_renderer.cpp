/*
 * Gives a filter or renderer its own mesh or material on first request, and boxes the shown mesh
 * in world space. Until then objects hold the same shared pointers, so an edit through one shows
 * on all.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/mesh_filter.h"
#include "engine/scene/scene_object.h"

namespace engine {

MeshPtr MeshFilter::mesh() {
  // Also copies again when sharedMesh was reassigned since the last call; a null one becomes an
  // empty mesh.
  if (meshOwner_ != this || ownMesh_ != sharedMesh.get() || !sharedMesh) {
    sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
    meshOwner_ = this;
    ownMesh_ = sharedMesh.get();
  }
  return sharedMesh;
}

MaterialPtr MeshRenderer::material() {
  // Slot 0 must still hold the instance, so new materials from SetMaterials get a fresh copy.
  // Later slots stay shared.
  bool mine = instance_ && instanceOwner_ == this && !sharedMaterials.empty() && sharedMaterials[0] == instance_;
  if (!mine) {
    instance_ = std::make_shared<Material>(sharedMaterials.empty() || !sharedMaterials[0] ? Material{}
                                                                                        : *sharedMaterials[0]);
    if (sharedMaterials.empty())
      sharedMaterials.push_back(instance_);
    else
      sharedMaterials[0] = instance_;
    instanceOwner_ = this;
  }
  return instance_;
}

Bounds MeshRenderer::WorldBounds() const {
  const SceneObject* o = sceneObject();
  const MeshFilter* f = o->GetComponent<MeshFilter>();
  if (!f || !f->sharedMesh) return Bounds{o->position(), Vec3(0.0f)};
  const Bounds& local = f->sharedMesh->bounds;
  Mat4 m = o->LocalToWorld();
  Vec3 c = Vec3(m * Vec4(local.center, 1.0f));
  // Extents of a transformed box: sum of the absolute axis contributions.
  Vec3 e(0.0f);
  // Without abs, opposite signs would cancel. Unit extents turned 45 degrees about y give x =
  // 0.707 + 0.707 = 1.414.
  for (int axis = 0; axis < 3; ++axis) e += glm::abs(Vec3(m[axis])) * local.extents[axis];
  return Bounds{c, e};
}

}  // namespace engine
