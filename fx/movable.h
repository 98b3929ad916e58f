#pragma once
// Movable: lets the player drag a UI element, or its parent with
// `moveParent`. The pointer is turned into a point of the canvas plane
// (through the canvas's camera) and then into the world; at the start of a
// drag the target remembers where it was grabbed (`offset`), and while the
// drag goes on it is placed so that this grab point stays under the pointer.
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"

namespace hoopsort {

class Movable : public engine::BehaviourOf<Movable>, public engine::PointerHandler {
 public:
  bool moveParent = true;
  engine::Vec3 offset{0.0f};
  engine::Ref<engine::Canvas> parentCanvas;

  void Start() override;

  bool HandlesDrag() const override { return true; }
  bool OnBeginDrag(engine::PointerEvent& e) override;
  bool OnDrag(engine::PointerEvent& e) override;
  bool OnEndDrag(engine::PointerEvent&) override { return true; }

 private:
  engine::SceneObject* Target() const;
  // The pointer's point in the world, on the canvas plane; false when the
  // canvas or its camera is missing or the ray misses the plane.
  bool PointerWorld(engine::Vec2 screen, engine::Vec3& world) const;
};

}  // namespace hoopsort
