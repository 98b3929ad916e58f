#pragma once
// Instanced drawing: the draws of a frame that differ only in their world
// matrix and material colour (the hoops of a level, the rods and glass of
// its posts) gathered into runs, each drawn with one call; the per-object
// values travel in a buffer of instances.
//
// A run draws the same pixels as its items drawn one by one in their order:
// - depth-only draws write the same depth in any order;
// - opaque surfaces are decided by the depth test, except where two meet at
//   the same depth (a part lying flat on another): there the later one
//   shows. A surface joins an earlier run only when it cannot meet any
//   surface it is moved ahead of (they share no pixel, or their boxes in
//   the world are apart);
// - glass blends, so the order matters where two bodies cover the same
//   pixels: a body joins an earlier batch only when it covers none of the
//   pixels of the bodies it is moved ahead of, nor of those in the batch.
#include <cstddef>
#include <span>
#include <vector>

#include "engine/render/gl/draw_item.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_mesh_cache.h"

namespace engine::gl {

// The items of one draw, in drawing order (instance order).
using DrawRun = std::vector<const DrawItem*>;

// Opaque surfaces as runs: the same mesh, sub-mesh, shading, picture,
// smoothness, vertex colour, shadow receiving and winding; colours may
// differ. Runs are in the order of their first items; `rects` are the
// pixels of each item, in the same order.
void GroupSurfaces(std::span<const DrawItem* const> items, std::span<const PixelRect> rects,
                   std::vector<DrawRun>& runs);

// Depth-only draws (the depth pre-pass, the shadow map) as runs of the same
// mesh, sub-mesh and winding.
void GroupDepths(std::span<const DrawItem* const> items, std::vector<DrawRun>& runs);

// A glass body: the consecutive sub-meshes [begin, end) of one renderer in
// the back-to-front list.
struct Body {
  size_t begin = 0, end = 0;
};

// Bodies (back to front) gathered into batches of bodies drawn together,
// each batch at the place of its first body: a body joins the latest batch
// of its kind whose bodies, and those of every batch after it, it shares no
// pixel with (`rects`: the pixels of each body, in the same order).
void GroupBodies(std::span<const DrawItem> items, std::span<const Body> bodies, std::span<const PixelRect> rects,
                 std::vector<std::vector<Body>>& batches);

// The per-instance values (world and normal matrices, colour as given and
// in linear values), at attribute slots kInstanceModel on.
class InstanceBuffer {
 public:
  InstanceBuffer() = default;
  ~InstanceBuffer();
  InstanceBuffer(const InstanceBuffer&) = delete;
  InstanceBuffer& operator=(const InstanceBuffer&) = delete;

  // Fills the buffer with the values of `run`, in its order.
  void Upload(std::span<const DrawItem* const> run);
  // The vertex array of `gpu` reading its instances from this buffer
  // (made on first use; the mesh cache frees it with the mesh).
  GLuint VertexArrayFor(const GpuMesh& gpu);

 private:
  GLuint Buffer();
  GLuint buffer_ = 0;
  std::vector<float> scratch_;
};

}  // namespace engine::gl
