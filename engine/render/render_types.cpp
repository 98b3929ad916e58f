// Scene-file types of the render module:
//   { "type": "MeshFilter", "mesh": "ring" }
//   { "type": "MeshRenderer", "materials": ["red", "glass"], "enabled": true }
//   ("material": "red" is short for a list of one)
#include "engine/assets/component_registry.h"
#include "engine/assets/engine_types.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

void RegisterRenderTypes() {
  ComponentRegistry::RegisterType<MeshFilter>(
      "MeshFilter", [](MeshFilter& m, const Fields& f, LoadContext&) { f.ReadMesh("mesh", m.sharedMesh); });
  ComponentRegistry::RegisterType<MeshRenderer>(
      "MeshRenderer", [](MeshRenderer& r, const Fields& f, LoadContext&) {
        f.Read("enabled", r.enabled);
        MaterialPtr one;
        if (f.ReadMaterial("material", one)) r.sharedMaterials = {one};
        if (f.ReadMaterials("materials", r.sharedMaterials) && one)
          f.Fail("material", "give either \"material\" or \"materials\", not both");
      });
}

}  // namespace engine
