#pragma once
// Fewer triangles for the same surface: flat patches of a triangle mesh
// (the sides and floor of a tube, built of many small quads) are merged
// into one polygon each and re-triangulated as a fan, so a body resting on
// a flat floor meets two triangles instead of a hundred. Only patches whose
// outline is a single convex loop are merged; everything else is kept as it
// was. Vertices that sit at the same point are welded first.
#include <cstdint>
#include <vector>

namespace engine::detail {

// vertices: x, y, z per vertex; indices: three per triangle. Both are
// replaced by the merged mesh.
void MergeCoplanarTriangles(std::vector<float>& vertices, std::vector<int>& indices);

}  // namespace engine::detail
