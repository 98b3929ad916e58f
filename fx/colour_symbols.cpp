/*
 * Builds the hoop colours' badges out of flat triangles. Small helpers append rectangles, fans,
 * dots and rings to a SymbolShape, and MakeShapes uses them to fill a table indexed by the numeric
 * value of BallColor. SymbolMesh builds a colour's mesh on first request and keeps it, stacking an
 * ink disc, a paper disc and the shape from SymbolShapeOf as three layers of one mesh.
 */
#include "fx/colour_symbols.h"

#include <cmath>

namespace hoopsort {
namespace {

using engine::Vec2;
constexpr float kPi = 3.14159265358979f;

// The corners must run in order round the outline, since the quad is split along the diagonal from
// a to c.
void Quad(SymbolShape& s, Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  s.push_back({a, b, c});
  s.push_back({a, c, d});
}

void Rect(SymbolShape& s, Vec2 centre, Vec2 half, float degrees = 0.0f) {
  const float r = degrees * kPi / 180.0f;
  const Vec2 ax{std::cos(r) * half.x, std::sin(r) * half.x};
  const Vec2 ay{-std::sin(r) * half.y, std::cos(r) * half.y};
  Quad(s, centre - ax - ay, centre + ax - ay, centre + ax + ay, centre - ax + ay);
}

// A fan round the centre through `points` corners whose radius alternates
// between the given radii (a star when they differ), the first one straight up.
void Fan(SymbolShape& s, int points, float outer, float inner, float turn = 0.0f) {
  // A star needs a far and a near corner per point, so 5 points give 10 corners 36 degrees apart.
  // A plain polygon must be asked for with exactly equal radii.
  const int corners = inner == outer ? points : points * 2;
  auto corner = [&](int i) {
    const float a = kPi / 2.0f + turn + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(corners);
    const float radius = (inner != outer && i % 2 == 1) ? inner : outer;
    return Vec2(std::cos(a) * radius, std::sin(a) * radius);
  };
  // The last triangle ends at corner(corners), a full turn on from corner 0, which closes the
  // outline.
  for (int i = 0; i < corners; ++i) s.push_back({Vec2(0.0f), corner(i), corner(i + 1)});
}

// A filled disc of `radius` round `centre`.
void Dot(SymbolShape& s, Vec2 centre, float radius) {
  constexpr int kSegments = 16;
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = 2.0f * kPi * static_cast<float>(i) / kSegments;
    const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / kSegments;
    s.push_back({centre, centre + Vec2(std::cos(a0), std::sin(a0)) * radius, centre + Vec2(std::cos(a1), std::sin(a1)) * radius});
  }
}

void Annulus(SymbolShape& s, int segments, float outer, float inner, float turn = 0.0f) {
  for (int i = 0; i < segments; ++i) {
    const float a0 = turn + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = turn + 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vec2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
    Quad(s, d0 * inner, d0 * outer, d1 * outer, d1 * inner);
  }
}

// Shapes must stay inside kSymbolRim (0.84), or their ink would run into the rim of the same
// colour. The farthest corners here, the hourglass's, lie about 0.71 from the centre.
std::array<SymbolShape, kSymbolCount> MakeShapes() {
  std::array<SymbolShape, kSymbolCount> s;
  using C = BallColor;
  auto at = [&s](C c) -> SymbolShape& { return s[static_cast<int>(c)]; };
  Fan(at(C::Red), 28, 0.33f, 0.33f);                                      // dot
  Rect(at(C::Orange), {0, 0}, {0.47f, 0.47f});                            // square
  at(C::Yellow).push_back({Vec2(0, 0.6f), Vec2(0.56f, -0.42f), Vec2(-0.56f, -0.42f)});  // triangle
  Fan(at(C::Blue), 4, 0.62f, 0.62f);                                      // diamond
  Rect(at(C::Cornflower), {0, 0}, {0.58f, 0.16f});                        // plus
  // The upright is two pieces, from 0.16 to 0.58 above and below the centre, so they meet the
  // crossbar's edges without overlapping it.
  Rect(at(C::Cornflower), {0, 0.37f}, {0.16f, 0.21f});
  Rect(at(C::Cornflower), {0, -0.37f}, {0.16f, 0.21f});
  for (int i = 0; i < 3; ++i) {                                           // three dots (a cross read as "close")
    const float a = kPi / 2.0f + 2.0f * kPi * static_cast<float>(i) / 3.0f;
    Dot(at(C::DarkGreen), Vec2(std::cos(a), std::sin(a)) * 0.36f, 0.2f);
  }
  Fan(at(C::Green), 5, 0.66f, 0.32f);                                     // star
  Annulus(at(C::Pink), 28, 0.58f, 0.3f);                                  // ring
  at(C::Magenta).push_back({Vec2(0, -0.6f), Vec2(-0.56f, 0.42f), Vec2(0.56f, 0.42f)});  // triangle down
  at(C::Purple).push_back({Vec2(0, 0), Vec2(-0.44f, 0.56f), Vec2(0.44f, 0.56f)});        // hourglass
  at(C::Purple).push_back({Vec2(0, 0), Vec2(0.44f, -0.56f), Vec2(-0.44f, -0.56f)});
  // Four segments make a square ring. The eighth of a turn puts its corners on the diagonals, so
  // its sides lie level and upright, 0.66 * cos 45 or about 0.47 out, like the filled square's.
  Annulus(at(C::LightGrey), 4, 0.66f, 0.40f, kPi / 4.0f);                 // hollow square
  Rect(at(C::DarkGrey), {0, 0}, {0.6f, 0.25f});                           // bar
  return s;
}

// Positive when p lies left of the line from a to b, negative when right of it, zero on it.
float Cross(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

}  // namespace

const SymbolShape& SymbolShapeOf(BallColor c) {
  static const std::array<SymbolShape, kSymbolCount> shapes = MakeShapes();
  static const SymbolShape none;
  const int i = static_cast<int>(c);
  return i >= 0 && i < kSymbolCount ? shapes[i] : none;
}

bool OnShape(const SymbolShape& shape, Vec2 p) {
  for (const auto& t : shape) {
    const float d0 = Cross(t[0], t[1], p), d1 = Cross(t[1], t[2], p), d2 = Cross(t[2], t[0], p);
    // Only mixed signs put p outside, so either winding works and a point on an edge counts as on
    // the shape.
    const bool negative = d0 < 0 || d1 < 0 || d2 < 0, positive = d0 > 0 || d1 > 0 || d2 > 0;
    if (!(negative && positive)) return true;
  }
  return false;
}

namespace {

// Adds flat triangles at depth z in one colour, each wound both ways so the
// badge shows whichever side the camera sees.
void AddLayer(engine::Mesh& m, std::vector<uint32_t>& tris, const SymbolShape& shape, float z,
              engine::Color32 colour) {
  for (const auto& t : shape) {
    // Taken before the pushes, so the indices stay right when earlier layers already fill the
    // mesh.
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (const Vec2& p : t) {
      m.vertices.push_back({p.x, p.y, z});
      m.normals.push_back({0, 0, -1});
      m.colors32.push_back(colour);
      m.uv.push_back({p.x * 0.5f + 0.5f, p.y * 0.5f + 0.5f});
    }
    tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 1});
  }
}

engine::MeshPtr BuildMesh(BallColor c) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = "symbol " + std::to_string(static_cast<int>(c));
  std::vector<uint32_t> tris;
  SymbolShape disc, paper;
  Fan(disc, 32, 1.0f, 1.0f);
  Fan(paper, 32, kSymbolRim, kSymbolRim);
  // Nearer layers sit further along -z, towards the viewer.
  AddLayer(*mesh, tris, disc, 0.0f, kSymbolInk);
  AddLayer(*mesh, tris, paper, -0.03f, kSymbolPaper);
  AddLayer(*mesh, tris, SymbolShapeOf(c), -0.06f, kSymbolInk);
  mesh->SetTriangles(std::move(tris));
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace

engine::MeshPtr SymbolMesh(BallColor c) {
  static std::array<engine::MeshPtr, kSymbolCount> meshes;
  const int i = static_cast<int>(c);
  if (i < 0 || i >= kSymbolCount) return nullptr;
  // Later calls return the same pointer, so a change to the mesh would show on every badge of that
  // colour.
  if (!meshes[i]) meshes[i] = BuildMesh(c);
  return meshes[i];
}

}  // namespace hoopsort
