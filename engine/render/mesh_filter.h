#pragma once
// MeshFilter: the mesh an object shows. Copies of an object share the mesh
// until one of them asks for its own (mesh()).
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace engine {

class MeshFilter : public ComponentOf<MeshFilter> {
 public:
  MeshPtr sharedMesh;

  // This filter's own mesh: the first call replaces a shared mesh by a copy.
  MeshPtr mesh();

 private:
  // The filter that made the own copy; a filter copied by Instantiate has a
  // different address, so it shares until it asks for its own.
  const MeshFilter* meshOwner_ = nullptr;
  const Mesh* ownMesh_ = nullptr;
};

}  // namespace engine
