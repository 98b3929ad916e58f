#pragma once
// PeelMask: shows a MaskFollow sheet the way a sprite mask would. The front
// side is drawn where the mask does not cover it; the back side (the flap)
// only where it lies over the front side and the mask does not cover it, so
// a flap that rests beyond an edge, or follows a drag far from the sheet,
// shows nothing; and while no part of the flap lies over the sheet the mask
// cuts nothing either. The sprites themselves stay switched off in the scene (they
// only give the sheet's shape); this behaviour rebuilds the visible parts as
// one mesh on its own object (a MeshFilter and a MeshRenderer): sub-mesh 0 the
// front, sub-mesh 1 the flap, with unlit materials made from the two
// sprites' pictures and colours. It runs after MaskFollow in every frame and
// rebuilds only when a sprite moved.
#include <array>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "fx/mask_follow.h"

namespace hoopsort {

class PeelMask : public engine::BehaviourOf<PeelMask> {
 public:
  engine::Ref<MaskFollow> peel;
  float lift = 0.01f;  // the flap lies this much nearer the camera than the front

  void Start() override;
  void Update() override;
  int UpdateOrder() const override { return engine::UpdateStage::kLate; }  // after MaskFollow

  const engine::MeshPtr& mesh() const { return mesh_; }

 private:
  bool Changed();
  void Rebuild();
  engine::MeshPtr mesh_;
  engine::MaterialPtr front_, back_;
  std::array<engine::Mat4, 3> last_{};
  bool built_ = false;
};

// Convex polygons in the plane, counter-clockwise.
using Polygon = std::vector<engine::Vec2>;
// The part of `p` on the left of the directed line through a and b.
Polygon ClipLeftOf(const Polygon& p, engine::Vec2 a, engine::Vec2 b);
// The part of `p` inside the convex `clip`.
Polygon Intersect(const Polygon& p, const Polygon& clip);
// `p` less the convex `hole`, as disjoint convex pieces.
std::vector<Polygon> Subtract(const Polygon& p, const Polygon& hole);

}  // namespace hoopsort
