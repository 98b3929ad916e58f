#pragma once
// Grid: a flat grid of xSize by ySize unit quads in its object's x-y plane,
// built once when the object is created and given to its mesh filter. The
// vertices run in rows from (0, 0, 0) to (xSize, ySize, 0) with texture
// coordinates spanning 0..1; both triangles of a cell face -z.
#include <vector>

#include "engine/math/math.h"
#include "engine/render/mesh.h"
#include "engine/scene/behaviour.h"

namespace hoopsort {

class Grid : public engine::BehaviourOf<Grid> {
 public:
  int xSize = 0;
  int ySize = 0;
  engine::MeshPtr mesh;
  std::vector<engine::Vec3> vertices;

  void Awake() override { Generate(); }
  // Builds the mesh "Procedural Grid" anew from xSize and ySize. Sizes below
  // one cell build nothing (logged).
  void Generate();
};

}  // namespace hoopsort
