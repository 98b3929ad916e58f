/*
 * Edits a mesh's triangle lists and works out its bounds and vertex normals from the current
 * vertices. Each of these edits ends in MarkChanged(), whose fresh version shows a renderer that
 * its uploaded copy is stale. Normals need the triangle lists filled first.
 */
#include "engine/render/mesh.h"

#include <atomic>
#include <cassert>

namespace engine {

uint64_t Mesh::NextVersion() {
  static std::atomic<uint64_t> next{1};
  // Relaxed order is enough: callers need distinct numbers, not ordering of other memory.
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Mesh::SetTriangles(std::vector<uint32_t> triangles, int subMesh) {
  assert(triangles.size() % 3 == 0);
  // Skipped sub-meshes stay empty: setting 2 on a mesh with one adds an empty 1.
  if (subMesh >= subMeshCount()) subMeshes_.resize(subMesh + 1);
  subMeshes_[subMesh] = std::move(triangles);
  MarkChanged();
}

std::vector<uint32_t> Mesh::AllTriangles() const {
  std::vector<uint32_t> all;
  all.reserve(IndexCount());
  for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

size_t Mesh::IndexCount() const {
  size_t n = 0;
  for (const auto& s : subMeshes_) n += s.size();
  return n;
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = Bounds{};
  } else {
    Vec3 lo = vertices[0], hi = vertices[0];
    for (const Vec3& v : vertices) {
      lo = glm::min(lo, v);
      hi = glm::max(hi, v);
    }
    bounds = Bounds::FromMinMax(lo, hi);
  }
  MarkChanged();
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3(0.0f));
  for (const auto& s : subMeshes_) {
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
      uint32_t a = s[i], b = s[i + 1], c = s[i + 2];
      if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
      // Clockwise winding faces the viewer, as the engine's meshes are authored.
      Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
  }
  for (Vec3& n : normals) {
    float len = glm::length(n);
    // A vertex in no triangle keeps a zero normal instead of dividing by zero.
    n = len > 0 ? n / len : Vec3(0.0f);
  }
  MarkChanged();
}

}  // namespace engine
