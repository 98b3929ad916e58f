/*
 * Drags an element by keeping the difference between the pointer's world point and the target's
 * position. Start finds the canvas, OnBeginDrag stores the difference and OnDrag subtracts it from
 * each new pointer point.
 */
#include "fx/movable.h"

#include "engine/scene/scene.h"

namespace hoopsort {

// The canvas is looked up by name, once. If it is not found, drag events are still answered with
// true but move nothing.
void Movable::Start() {
  engine::SceneObject* canvas = engine::Find("Canvas");
  parentCanvas = canvas ? canvas->GetComponent<engine::Canvas>() : nullptr;
}

engine::SceneObject* Movable::Target() const {
  engine::SceneObject* self = sceneObject();
  // An element without a parent moves itself, even with moveParent set.
  return moveParent && self->parent() ? self->parent() : self;
}

bool Movable::PointerWorld(engine::Vec2 screen, engine::Vec3& world) const {
  const engine::Canvas* canvas = parentCanvas.Get();
  engine::Vec3 local;
  if (!canvas || !canvas->ScreenPointToLocal(screen, local)) return false;
  world = canvas->sceneObject()->TransformPoint(local);
  return true;
}

bool Movable::OnBeginDrag(engine::PointerEvent& e) {
  engine::Vec3 pointer;
  // If the target is at (4, 2) and is grabbed at (5, 2), offset is (1, 0); a pointer at (7, 3)
  // then puts the target at (6, 3). When no world point is found, the earlier offset stays.
  if (PointerWorld(e.position, pointer)) offset = pointer - Target()->position();
  return true;
}

bool Movable::OnDrag(engine::PointerEvent& e) {
  engine::Vec3 pointer;
  if (PointerWorld(e.position, pointer)) Target()->SetPosition(pointer - offset);
  return true;
}

}  // namespace hoopsort
