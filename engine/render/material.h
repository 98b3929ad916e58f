#pragma once
// Material: how a surface is drawn. Renderers share materials until a
// renderer asks for its own instance (MeshRenderer::material()).
#include <memory>
#include <string>

#include "engine/math/math.h"

namespace engine {

enum class Shading {
  Lit,          // diffuse + specular lighting, multiplied by vertex colour when asked
  Unlit,        // flat colour (and texture)
  Transparent,  // lit, alpha blended, drawn after opaque surfaces back to front (glass)
};

struct Material {
  std::string name;
  Color color{1.0f};
  Shading shading = Shading::Lit;
  bool useVertexColor = false;  // multiply by the mesh's 8-bit vertex colours
  float smoothness = 0.5f;      // specular highlight strength
  std::string texture;          // picture path under assets/, empty for none
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
