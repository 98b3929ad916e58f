/*
 * Builds a flat grid of shared corners, two triangles per cell, and lets Mesh derive its normals
 * and bounds.
 */
#include "engine/render/plane_shape.h"

#include <algorithm>

namespace engine {

MeshPtr CreatePlane(const PlaneDef& def) {
  // At least one cell each way, so the divisions below never meet zero.
  const int nx = std::max(def.xCells, 1), nz = std::max(def.zCells, 1);
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "plane";
  for (int z = 0; z <= nz; z++) {
    for (int x = 0; x <= nx; x++) {
      const float u = static_cast<float>(x) / static_cast<float>(nx);
      const float v = static_cast<float>(z) / static_cast<float>(nz);
      mesh->vertices.push_back({(u - 0.5f) * def.size.x, 0.0f, (v - 0.5f) * def.size.y});
      mesh->uv.push_back({u, v});
    }
  }
  std::vector<uint32_t> triangles;
  triangles.reserve(static_cast<size_t>(nx) * nz * 6);
  const uint32_t row = static_cast<uint32_t>(nx) + 1;
  for (uint32_t z = 0; z < static_cast<uint32_t>(nz); z++) {
    for (uint32_t x = 0; x < static_cast<uint32_t>(nx); x++) {
      // With nx = 2 a row has 3 corners, so cell 0 gives 0, 3, 1 and 1, 3, 4.
      const uint32_t v = z * row + x;
      // Clockwise seen from above.
      triangles.insert(triangles.end(), {v, v + row, v + 1, v + 1, v + row, v + row + 1});
    }
  }
  mesh->SetTriangles(std::move(triangles));
  // Must follow SetTriangles, as normals are summed from the triangles; this winding makes them
  // point to +y.
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace engine
