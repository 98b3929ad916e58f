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
  // A Lit surface that may be lit once per vertex instead of once per pixel
  // where the renderer is asked to (GlRenderer::SetVertexLighting). Meant
  // for matte faceted surfaces (each facet's corners carry its normal),
  // where the two look the same: only the direction to the eye changes
  // across a facet.
  bool vertexLighting = false;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
