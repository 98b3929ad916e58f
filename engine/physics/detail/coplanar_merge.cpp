/*
 * Simplifies a triangle mesh by replacing flat, convex patches with fewer triangles. Weld first
 * joins vertices that nearly coincide, so that triangles share ids along common edges. Merger then
 * records each triangle's plane and each edge's users, grows patches across shared edges and
 * traces their outlines. A patch whose outline fails a check keeps its own triangles, so merging
 * is only done where the shape stays the same within the tolerances. Both arrays are rewritten in
 * place, and the new indices refer to the welded points.
 */
#include "engine/physics/detail/coplanar_merge.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

#include "engine/math/math.h"

namespace engine::detail {
namespace {

struct Welded {
  std::vector<Vec3> points;
  std::vector<int> tris;  // three welded ids per triangle, degenerate ones dropped
};

// Indices must be below the vertex count, as they are used unchecked. Leftover floats or indices
// that do not fill a triple are ignored.
Welded Weld(const std::vector<float>& vertices, const std::vector<int>& indices) {
  Welded w;
  const size_t n = vertices.size() / 3;
  Vec3 lo(0.0f), hi(0.0f);
  for (size_t i = 0; i < n; ++i) {
    Vec3 p(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
    lo = i == 0 ? p : glm::min(lo, p);
    hi = i == 0 ? p : glm::max(hi, p);
  }
  // The grid scales with the mesh: a diagonal of 10 gives cells of 0.00001. The lower limit keeps
  // the divisions below valid when all points coincide.
  const float cell = std::max(glm::length(hi - lo), 1e-6f) * 1e-6f;
  std::map<std::tuple<long long, long long, long long>, int> byCell;
  std::vector<int> id(n);
  for (size_t i = 0; i < n; ++i) {
    Vec3 p(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
    auto key = std::make_tuple(std::llround(p.x / cell), std::llround(p.y / cell), std::llround(p.z / cell));
    auto [it, added] = byCell.emplace(key, static_cast<int>(w.points.size()));
    // The first vertex in a cell stands for the later ones.
    if (added) w.points.push_back(p);
    id[i] = it->second;
  }
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    int a = id[indices[t]], b = id[indices[t + 1]], c = id[indices[t + 2]];
    // Two equal ids mean the triangle has collapsed to a line or a point.
    if (a == b || b == c || a == c) continue;
    w.tris.insert(w.tris.end(), {a, b, c});
  }
  return w;
}

uint64_t EdgeKey(int a, int b) {
  // Sorting makes both directions of an edge share one key: (5, 2) and (2, 5) both become 2 in the
  // high half and 5 in the low half.
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | static_cast<uint32_t>(b);
}

// Works on the welded mesh by reference, so that must outlive it. The per-triangle arrays are all
// indexed by triangle number.
struct Merger {
  Welded& w;
  size_t triCount = 0;
  std::vector<Vec3> normal;
  std::vector<float> offset, area;
  std::unordered_map<uint64_t, std::vector<int>> edgeTris;
  float planeTolerance = 0.0f;

  explicit Merger(Welded& welded) : w(welded) {
    triCount = w.tris.size() / 3;
    normal.resize(triCount);
    offset.resize(triCount);
    area.resize(triCount);
    Vec3 lo = w.points.empty() ? Vec3(0.0f) : w.points[0], hi = lo;
    for (const Vec3& p : w.points) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // Ten times the weld cell, so the shift that welding causes does not split a flat face.
    planeTolerance = std::max(glm::length(hi - lo), 1e-6f) * 1e-5f;
    for (size_t t = 0; t < triCount; ++t) {
      const Vec3 &a = P(t, 0), &b = P(t, 1), &c = P(t, 2);
      Vec3 cr = glm::cross(b - a, c - a);
      float len = glm::length(cr);
      area[t] = 0.5f * len;
      // A triangle without area gets a zero normal instead of a division by zero.
      normal[t] = len > 0 ? cr / len : Vec3(0.0f);
      offset[t] = glm::dot(normal[t], a);
      for (int k = 0; k < 3; ++k) edgeTris[EdgeKey(V(t, k), V(t, (k + 1) % 3))].push_back(static_cast<int>(t));
    }
  }

  int V(size_t t, int k) const { return w.tris[3 * t + k]; }
  const Vec3& P(size_t t, int k) const { return w.points[V(t, k)]; }

  bool SamePlane(size_t s, size_t t) const {
    // Normals may differ by about 0.08 degrees. Opposite normals fail, so the two sides of a thin
    // sheet stay apart.
    return glm::dot(normal[s], normal[t]) > 1.0f - 1e-6f && std::abs(offset[s] - offset[t]) < planeTolerance;
  }

  // The flat patch around `seed`: triangles joined across edges that have
  // exactly these two triangles on them.
  std::vector<int> Patch(int seed, std::vector<int>& patchOf, int patchId) const {
    std::vector<int> patch{seed}, open{seed};
    patchOf[seed] = patchId;
    while (!open.empty()) {
      int t = open.back();
      open.pop_back();
      for (int k = 0; k < 3; ++k) {
        const auto& users = edgeTris.at(EdgeKey(V(t, k), V(t, (k + 1) % 3)));
        // Open borders and edges shared by three or more triangles stop the growth.
        if (users.size() != 2) continue;
        int u = users[0] == t ? users[1] : users[0];
        if (patchOf[u] >= 0 || area[u] <= 0 || !SamePlane(t, u)) continue;
        // Marked when queued, so no triangle enters the patch twice.
        patchOf[u] = patchId;
        patch.push_back(u);
        open.push_back(u);
      }
    }
    return patch;
  }

  // The patch as one convex loop of corners, or empty when it is not one.
  std::vector<int> Outline(const std::vector<int>& patch, const std::vector<int>& patchOf, int patchId) const {
    // Maps each border corner to the one after it, in the triangles' own winding.
    std::unordered_map<int, int> next;
    for (int t : patch)
      for (int k = 0; k < 3; ++k) {
        int a = V(t, k), b = V(t, (k + 1) % 3);
        const auto& users = edgeTris.at(EdgeKey(a, b));
        bool inner = users.size() == 2 && patchOf[users[0]] == patchId && patchOf[users[1]] == patchId;
        // An edge with the patch on both sides lies inside it. For triangles 0,1,2 and 0,2,3 edge
        // 0-2 drops out and 0, 1, 2, 3 remains.
        if (inner) continue;
        if (!next.emplace(a, b).second) return {};  // a vertex touched twice: not a simple loop
      }
    if (next.size() < 3) return {};
    std::vector<int> loop;
    int start = next.begin()->first, v = start;
    do {
      loop.push_back(v);
      auto it = next.find(v);
      // Stops at a dead end, and also when the walk circles without meeting the start again.
      if (it == next.end() || loop.size() > next.size()) return {};
      v = it->second;
    } while (v != start);
    if (loop.size() != next.size()) return {};  // holes or several pieces
    const Vec3 n = normal[patch[0]];
    // Drop the points along straight sides, then every turn must be convex.
    std::vector<int> corners;
    const size_t m = loop.size();
    for (size_t i = 0; i < m; ++i) {
      const Vec3& p = w.points[loop[(i + m - 1) % m]];
      const Vec3& q = w.points[loop[i]];
      const Vec3& r = w.points[loop[(i + 1) % m]];
      float turn = glm::dot(glm::cross(q - p, r - q), n);
      float scale = glm::length(q - p) * glm::length(r - q);
      // Turn divided by scale is the sine of the angle, so the limit does not depend on edge
      // length. A negative turn is a dent.
      if (turn < -1e-6f * scale) return {};
      if (turn > 1e-6f * scale) corners.push_back(loop[i]);
    }
    if (corners.size() < 3) return {};
    float fan = 0.0f, original = 0.0f;
    for (size_t i = 1; i + 1 < corners.size(); ++i)
      fan += 0.5f * glm::dot(glm::cross(w.points[corners[i]] - w.points[corners[0]],
                                        w.points[corners[i + 1]] - w.points[corners[0]]),
                             n);
    for (int t : patch) original += area[t];
    // The fan must cover the patch's area to within 0.01 percent, or the triangles stay as they
    // are.
    if (std::abs(fan - original) > 1e-4f * original) return {};
    return corners;
  }
};

}  // namespace

void MergeCoplanarTriangles(std::vector<float>& vertices, std::vector<int>& indices) {
  Welded w = Weld(vertices, indices);
  Merger m(w);
  // -1 marks a triangle not yet in a patch.
  std::vector<int> patchOf(m.triCount, -1);
  std::vector<int> out;
  out.reserve(w.tris.size());
  int patchId = 0;
  for (size_t t = 0; t < m.triCount; ++t) {
    if (patchOf[t] >= 0) continue;
    if (m.area[t] <= 0) {
      patchOf[t] = patchId++;
      continue;  // no area: nothing to collide with
    }
    std::vector<int> patch = m.Patch(static_cast<int>(t), patchOf, patchId);
    std::vector<int> corners = patch.size() > 2 ? m.Outline(patch, patchOf, patchId) : std::vector<int>{};
    // N corners make N - 2 triangles, so a square cut into four around its centre becomes two.
    // Patches of one or two triangles skip the outline.
    if (!corners.empty() && corners.size() - 2 < patch.size()) {
      // Fans out from the first corner: A, B, C, D gives A,B,C and A,C,D, with the winding kept.
      for (size_t i = 1; i + 1 < corners.size(); ++i) out.insert(out.end(), {corners[0], corners[i], corners[i + 1]});
    } else {
      for (int p : patch) out.insert(out.end(), {m.V(p, 0), m.V(p, 1), m.V(p, 2)});
    }
    ++patchId;
  }
  vertices.clear();
  vertices.reserve(w.points.size() * 3);
  // Writes every welded point, even those the merged triangles no longer use, so the ids stay
  // valid as indices.
  for (const Vec3& p : w.points) vertices.insert(vertices.end(), {p.x, p.y, p.z});
  indices = std::move(out);
}

}  // namespace engine::detail
