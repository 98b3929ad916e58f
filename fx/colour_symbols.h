#pragma once
// Colour symbols: a small badge for each of the twelve hoop colours, so the
// colours can be told apart by shape as well as by hue. A badge is a white
// disc in a dark rim with a dark shape on it; the shapes are simple and far
// apart (filled, hollow, pointed, barred) so they read at the size of the
// smallest hoop on the largest board.
#include <array>
#include <vector>

#include "puzzle/level_data.h"
#include "engine/math/math.h"
#include "engine/render/mesh.h"

namespace hoopsort {

inline constexpr int kSymbolCount = 12;

// A symbol's shape as triangles (three points each) in the badge's own
// plane: the badge is the unit disc, x to the right, y up.
using SymbolShape = std::vector<std::array<engine::Vec2, 3>>;

// The shape of colour `c`; empty for Null or a value outside the colours.
const SymbolShape& SymbolShapeOf(BallColor c);

// Whether a point of the badge's plane lies on the shape.
bool OnShape(const SymbolShape& shape, engine::Vec2 p);

// The badge mesh of colour `c` (shared; built on first use): in the x-y
// plane, facing -z, of radius 1, with vertex colours, visible from both
// sides. Null for Null or a value outside the colours.
engine::MeshPtr SymbolMesh(BallColor c);

// The badge's colours: the rim and the shape, and the disc between them.
inline constexpr engine::Color32 kSymbolInk{34, 30, 28, 255};
inline constexpr engine::Color32 kSymbolPaper{250, 248, 242, 255};
inline constexpr float kSymbolRim = 0.84f;  // the white disc's radius inside the rim

}  // namespace hoopsort
