#pragma once
// Mesh: triangle geometry on the CPU — positions, normals, 8-bit vertex
// colours, texture coordinates, tangents and index lists per sub-mesh. The
// GL backend uploads it when its version changes; everything else (bounds,
// physics, tests) works on this copy, headless.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {

using Color32 = glm::u8vec4;

class Mesh {
 public:
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Color32> colors32;
  std::vector<Vec2> uv;
  std::vector<Vec4> tangents;
  Bounds bounds;

  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  void SetSubMeshCount(int count) { subMeshes_.resize(count); MarkChanged(); }
  const std::vector<uint32_t>& GetTriangles(int subMesh) const { return subMeshes_.at(subMesh); }
  void SetTriangles(std::vector<uint32_t> triangles, int subMesh);
  // One sub-mesh holding every triangle (sets the count to 1).
  void SetTriangles(std::vector<uint32_t> triangles) {
    SetSubMeshCount(1);
    SetTriangles(std::move(triangles), 0);
  }
  std::vector<uint32_t> AllTriangles() const;
  size_t IndexCount() const;

  void RecalculateBounds();
  // Area-weighted vertex normals from the triangles.
  void RecalculateNormals();
  void MarkDynamic() { dynamic_ = true; }
  bool dynamic() const { return dynamic_; }

  // Any change a renderer must see gives the mesh a new version; writers
  // that change the vectors directly call MarkChanged(). Versions are never
  // handed out twice, to this mesh or any other, so a version stands for one
  // state of one mesh's data (a copy shares its source's until either
  // changes).
  void MarkChanged() { version_ = NextVersion(); }
  uint64_t version() const { return version_; }

 private:
  std::vector<std::vector<uint32_t>> subMeshes_;
  static uint64_t NextVersion();
  uint64_t version_ = NextVersion();
  bool dynamic_ = false;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
