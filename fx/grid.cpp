/*
 * Builds a rectangular mesh of (xSize + 1) by (ySize + 1) vertices and hands it to the object's
 * mesh filter. Awake runs Generate once; a later call replaces the mesh with a new one. The
 * vertices are numbered row by row from the bottom, and the index loop relies on that numbering to
 * find the corners of each cell.
 */
#include "fx/grid.h"

#include <string>

#include "engine/log/log.h"
#include "engine/render/mesh_filter.h"
#include "engine/scene/scene_object.h"

namespace hoopsort {

// A size below one returns before anything is touched, so an earlier mesh and its vertices stay in
// use. The check also keeps the texture coordinate divisions away from zero.
void Grid::Generate() {
  if (xSize < 1 || ySize < 1) {
    engine::LogError("Grid on '" + sceneObject()->name + "' needs at least one cell each way, got " +
                     std::to_string(xSize) + " x " + std::to_string(ySize));
    return;
  }
  mesh = std::make_shared<engine::Mesh>();
  // The filter shares this pointer, so the data filled in below reaches it without a second
  // assignment.
  if (auto* filter = sceneObject()->GetComponent<engine::MeshFilter>()) filter->sharedMesh = mesh;
  mesh->name = "Procedural Grid";

  // Counts corners, not cells: 2 x 1 cells need 3 * 2 = 6 vertices. The casts come before the
  // product so that it is worked out in size_t.
  const size_t count = static_cast<size_t>(xSize + 1) * static_cast<size_t>(ySize + 1);
  vertices.assign(count, engine::Vec3(0.0f));
  std::vector<engine::Vec2> uv(count);
  std::vector<engine::Vec4> tangents(count, engine::Vec4(1, 0, 0, -1));
  for (int i = 0, y = 0; y <= ySize; y++) {
    for (int x = 0; x <= xSize; x++, i++) {
      vertices[i] = engine::Vec3(static_cast<float>(x), static_cast<float>(y), 0.0f);
      uv[i] = engine::Vec2(static_cast<float>(x) / static_cast<float>(xSize),
                           static_cast<float>(y) / static_cast<float>(ySize));
    }
  }
  // Copied, not moved, because the member keeps its own list of the positions; the two local lists
  // are moved.
  mesh->vertices = vertices;
  mesh->uv = std::move(uv);
  mesh->tangents = std::move(tangents);

  std::vector<uint32_t> triangles(static_cast<size_t>(xSize) * static_cast<size_t>(ySize) * 6);
  const uint32_t row = static_cast<uint32_t>(xSize) + 1;
  // v is the lower left corner of the cell. The extra v++ after each row skips the last vertex of
  // that row, which starts no cell. With 2 x 1 cells, row is 3 and the indices are 0 3 1, 1 3 4
  // and then 1 4 2, 2 4 5.
  for (uint32_t ti = 0, v = 0, y = 0; y < static_cast<uint32_t>(ySize); y++, v++) {
    for (uint32_t x = 0; x < static_cast<uint32_t>(xSize); x++, ti += 6, v++) {
      triangles[ti] = v;
      triangles[ti + 1] = v + row;
      triangles[ti + 2] = v + 1;
      triangles[ti + 3] = v + 1;
      triangles[ti + 4] = v + row;
      triangles[ti + 5] = v + row + 1;
    }
  }
  mesh->SetTriangles(std::move(triangles));
  // Bounds and normals are worked out from the positions and triangles, so both have to be in
  // place first.
  mesh->RecalculateBounds();
  mesh->RecalculateNormals();
}

}  // namespace hoopsort
