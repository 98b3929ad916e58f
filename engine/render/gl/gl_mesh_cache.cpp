/*
 * Packs a mesh's separate attribute arrays into one interleaved vertex buffer and one index
 * buffer, and keeps them in a map under the mesh's address. Get is the way in: it checks an
 * entry's owner and version, has Upload refill a stale one, and hands back the entry. Sweep and
 * Clear both release GL objects through Free. The GL context must be current for all of this,
 * including the destructor.
 */
#include "engine/render/gl/gl_mesh_cache.h"

#include <cstddef>

#include "engine/log/log.h"
#include "engine/render/gl/gl_shaders.h"

namespace engine::gl {
namespace {

struct Vertex {
  float position[3];
  float normal[3];
  uint8_t color[4];
  float uv[2];
};

}  // namespace

// The attribute pointers take the array buffer bound at the time of the call, and the index buffer
// binding is stored in the bound vertex array, so the caller binds its vertex array first.
void BindVertexAttributes(const GpuMesh& gpu) {
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  auto attribute = [](GLuint slot, GLint size, GLenum type, GLboolean normalized, size_t offset) {
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(slot, size, type, normalized, sizeof(Vertex), reinterpret_cast<const void*>(offset));
  };
  attribute(kPosition, 3, GL_FLOAT, GL_FALSE, offsetof(Vertex, position));
  attribute(kNormal, 3, GL_FLOAT, GL_FALSE, offsetof(Vertex, normal));
  // Normalized, so a byte of 255 reaches the shader as 1.0.
  attribute(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex, color));
  attribute(kUv, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, uv));
}

MeshCache::~MeshCache() { Clear(); }

const GpuMesh& MeshCache::Get(const MeshPtr& mesh) {
  // A mesh not seen before gets an empty entry here, whose expired source forces an upload. The
  // returned reference holds until Sweep or Clear erases the entry.
  GpuMesh& gpu = meshes_[mesh.get()];
  // A new mesh may sit at the address of one that is gone: compare owners.
  bool same = !gpu.source.expired() && gpu.source.lock() == mesh;
  if (!same || gpu.version != mesh->version()) {
    gpu.source = mesh;
    Upload(*mesh, gpu);
  }
  return gpu;
}

void MeshCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
  ++uploads_;
  const size_t n = mesh.vertices.size();
  std::vector<Vertex> vertices(n);
  for (size_t i = 0; i < n; ++i) {
    Vertex& v = vertices[i];
    const Vec3& p = mesh.vertices[i];
    Vec3 normal = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
    Color32 c = i < mesh.colors32.size() ? mesh.colors32[i] : Color32(255);
    Vec2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vec2(0.0f);
    v = {{p.x, p.y, p.z}, {normal.x, normal.y, normal.z}, {c.r, c.g, c.b, c.a}, {uv.x, uv.y}};
  }
  // Triangles that name a vertex the mesh does not have are left out, so a
  // broken mesh draws what it can instead of reading past the buffer.
  std::vector<uint32_t> indices;
  indices.reserve(mesh.IndexCount());
  gpu.subMeshes.assign(static_cast<size_t>(mesh.subMeshCount()), {});
  size_t dropped = 0;
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const auto& tris = mesh.GetTriangles(s);
    // Counted in indices, not bytes: sub-meshes keeping 6 and 3 indices get first 0, count 6 and
    // first 6, count 3.
    gpu.subMeshes[s].first = static_cast<GLsizei>(indices.size());
    // Leftover indices that make no full triangle are ignored: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      if (tris[i] >= n || tris[i + 1] >= n || tris[i + 2] >= n) {
        ++dropped;
        continue;
      }
      indices.insert(indices.end(), {tris[i], tris[i + 1], tris[i + 2]});
    }
    gpu.subMeshes[s].count = static_cast<GLsizei>(indices.size()) - gpu.subMeshes[s].first;
  }
  if (dropped)
    LogWarning("mesh '" + mesh.name + "': " + std::to_string(dropped) + " triangles name missing vertices; not drawn");

  // A refreshed mesh keeps its GL names, so an instanced vertex array made over these buffers
  // stays valid.
  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
  }
  const GLenum usage = mesh.dynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), usage);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               usage);
  BindVertexAttributes(gpu);
  // Unbound so that a later index buffer binding cannot change this vertex array.
  glBindVertexArray(0);
  gpu.version = mesh.version();
}

void MeshCache::Sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      Free(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

void MeshCache::Clear() {
  for (auto& [key, gpu] : meshes_) Free(gpu);
  meshes_.clear();
}

void MeshCache::Free(GpuMesh& gpu) {
  if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
  if (gpu.instancedVao) glDeleteVertexArrays(1, &gpu.instancedVao);
  if (gpu.vertexBuffer) glDeleteBuffers(1, &gpu.vertexBuffer);
  if (gpu.indexBuffer) glDeleteBuffers(1, &gpu.indexBuffer);
  // Zeroes the names, so freeing the entry again deletes nothing.
  gpu = GpuMesh{};
}

}  // namespace engine::gl
