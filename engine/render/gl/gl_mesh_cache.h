#pragma once
// GPU copies of meshes, keyed by the mesh. A mesh is uploaded when first
// drawn and again when its version changes; the copy is dropped once the
// mesh itself is gone (Sweep).
#include "engine/render/gl/gl_api.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/mesh.h"

namespace engine::gl {

struct GpuMesh {
  std::weak_ptr<Mesh> source;
  uint64_t version = 0;
  GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
  // The same buffers read with a buffer of instances (InstanceBuffer), made
  // on first instanced draw.
  mutable GLuint instancedVao = 0;
  struct Range {
    GLsizei first = 0;  // index offset
    GLsizei count = 0;
  };
  std::vector<Range> subMeshes;
};

// Points the bound vertex array's mesh attributes at `gpu`'s buffers.
void BindVertexAttributes(const GpuMesh& gpu);

class MeshCache {
 public:
  ~MeshCache();
  // The current upload of `mesh` (made or refreshed as needed).
  const GpuMesh& Get(const MeshPtr& mesh);
  // Frees the uploads of meshes that no longer exist.
  void Sweep();
  void Clear();
  size_t size() const { return meshes_.size(); }
  uint64_t uploads() const { return uploads_; }

 private:
  void Upload(const Mesh& mesh, GpuMesh& gpu);
  static void Free(GpuMesh& gpu);

  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  uint64_t uploads_ = 0;
};

}  // namespace engine::gl
