#pragma once
// MeshRegistry: the procedural generators that the scene file's "meshes"
// section names ("generator": "torus"). The render module registers its
// shapes from its register function (see component_registry.h):
//
//   MeshRegistry::Register("torus", [](const Fields& p, LoadContext&) {
//     return MakeTorus(p.Get("radius", 1.0f), p.Get("thickness", 0.25f));
//   });
//
// A generator reads its parameters through Fields (unknown ones fail the
// load) and returns the mesh; the loader names it after its entry.
#include <functional>
#include <string>
#include <string_view>

#include "engine/assets/fields.h"
#include "engine/assets/load_context.h"
#include "engine/render/mesh.h"

namespace engine {

using MeshGenerator = std::function<MeshPtr(const Fields& params, LoadContext& ctx)>;

class MeshRegistry {
 public:
  static void Register(std::string generator, MeshGenerator make);
  static const MeshGenerator* Find(std::string_view generator);
  static std::string Names();
};

}  // namespace engine
