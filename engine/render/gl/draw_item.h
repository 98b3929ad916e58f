#pragma once
// What GlRenderer draws: one sub-mesh of a mesh renderer with its material
// and world matrix, and what the frame found out about it.
#include "engine/math/math.h"
#include "engine/render/gl/redraw.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine::gl {

struct DrawItem {
  MeshPtr mesh;
  int subMesh = 0;
  const Material* material = nullptr;
  Mat4 model{1.0f};
  float distance = 0;  // from the camera, for sorting glass
  Bounds bounds;       // world bounds of the renderer
  const void* owner = nullptr;  // the renderer; its sub-meshes draw as one glass body
  bool castsShadows = true;
  bool receivesShadows = true;
  bool visible = true;          // its bounds touch the camera's view
  int serial = 0;               // in scene order
  PixelRect rect;               // with partial redraw: the pixels it covers,
  PixelRect shadow;             // and those its shadow may fall on
};

// Which faces a draw shows: glass draws its inner faces, then its outer ones.
enum class Faces { Both, Inner, Outer };

}  // namespace engine::gl
