#pragma once
// MeshRenderer: draws the MeshFilter's mesh of its object with one material
// per sub-mesh (the last material serves any further sub-meshes).
#include <vector>

#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace engine {

class MeshRenderer : public ComponentOf<MeshRenderer> {
 public:
  bool enabled = true;
  // Lit surfaces cast shadows of the key light unless told not to; a wide
  // surface that only receives them (a floor, water) should not, so the
  // shadow map is fitted to what casts and stays sharp.
  bool castShadows = true;
  // A surface no shadow can reach (water above everything that casts)
  // skips the shadow map's reads, dear on a software rasteriser; one that
  // a shadow does reach would then show none.
  bool receiveShadows = true;
  std::vector<MaterialPtr> sharedMaterials;

  // The renderer's own material instance: the first call replaces the first
  // shared material by a copy of it, used by this renderer alone.
  MaterialPtr material();
  void SetMaterials(std::vector<MaterialPtr> materials) { sharedMaterials = std::move(materials); }

  // The mesh bounds transformed to world space (axis aligned); a zero box at
  // the object's position when it has no mesh.
  Bounds WorldBounds() const;

 private:
  // As for MeshFilter::mesh(): the renderer that made the instance.
  MaterialPtr instance_;
  const MeshRenderer* instanceOwner_ = nullptr;
};

}  // namespace engine
