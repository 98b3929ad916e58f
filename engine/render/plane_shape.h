#pragma once
// A flat plane in the x-z plane, facing +y, centred on the origin and cut
// into cells with shared corners (rows along z). Water surfaces start from
// it.
#include "engine/math/math.h"
#include "engine/render/mesh.h"

namespace engine {

struct PlaneDef {
  Vec2 size{10.0f, 10.0f};  // along x and z
  int xCells = 10;
  int zCells = 10;
};

MeshPtr CreatePlane(const PlaneDef& def = {});

}  // namespace engine
