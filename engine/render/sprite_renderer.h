#pragma once
// SpriteRenderer: a picture shown flat in its object's local x-y plane,
// centred on the object. The picture's size in world units is its size in
// pixels divided by pixelsPerUnit (before the object's scale). Sprites are
// drawn after the opaque meshes, lowest sortingOrder first (equal orders in
// creation order), each over the ones before it.
//
// Without a picture (empty `sprite`) the quad is a plain rectangle of
// `color`; `pixels` then still gives its size.
//
// Drawing: the GL renderer's SpritePass (engine/render/gl/sprite_pass.h)
// draws every live, enabled sprite of an active object through Quad(),
// QuadMatrix() and DrawMaterial(); any other backend can do the same with
// these three.
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace engine {

class SpriteRenderer : public ComponentOf<SpriteRenderer> {
 public:
  bool enabled = true;
  std::string sprite;           // picture path under assets/, empty for a plain rectangle
  Vec2 pixels{100.0f, 100.0f};  // the picture's size in pixels
  float pixelsPerUnit = 100.0f;
  Color color{1.0f};  // multiplies the picture
  int sortingOrder = 0;
  bool flipX = false;
  bool flipY = false;

  // The sprite's own bounds: centred on the object, extents half the
  // picture's size in world units, before scaling (z extent 0).
  Bounds bounds() const;

  // A unit quad (-0.5..0.5 in x and y, facing -z) shared by every sprite,
  // with texture coordinates; scale it by QuadMatrix().
  static const MeshPtr& Quad();
  // The world matrix that turns Quad() into this sprite: the object's
  // world matrix times the sprite size (and flips).
  Mat4 QuadMatrix() const;
  // An unlit material showing the picture in `color`, refreshed from the
  // fields on every call and owned by the sprite.
  const Material& DrawMaterial() const;

  // Every live sprite, in creation order (for renderers).
  static const std::vector<SpriteRenderer*>& All();
  // Every live, enabled sprite of an active object, in drawing order.
  static std::vector<SpriteRenderer*> InDrawOrder();

  SpriteRenderer() = default;
  SpriteRenderer(const SpriteRenderer& other);
  SpriteRenderer& operator=(const SpriteRenderer&) = delete;
  ~SpriteRenderer() override;
  void OnAttach() override;
  void OnDestroy() override;

 private:
  void Unlist();
  mutable Material material_;
  bool listed_ = false;
};

}  // namespace engine
