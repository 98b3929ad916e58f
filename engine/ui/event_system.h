#pragma once
// EventSystem: turns the primary pointer into UI events each frame. The
// element hit is the topmost active graphic with raycastTarget under the
// pointer, over every canvas. Down and up go to the first handler on that
// element or its ancestors; a release on the element that took the press is
// a click; moving the pointer more than `dragThreshold` pixels after a press
// on an element with a drag handler begins a drag, which follows the pointer
// until it is released.
#include "engine/scene/behaviour.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"

namespace engine {

class EventSystem : public BehaviourOf<EventSystem> {
 public:
  float dragThreshold = 10.0f;  // pixels

  void Update() override;
  int UpdateOrder() const override { return UpdateStage::kInput; }

  // The topmost element hit at a screen point (null when none).
  static SceneObject* Pick(Vec2 screen);
  // Whether the pointer is over a UI element that takes pointer events.
  static bool PointerOverUI();

 private:
  Ref<SceneObject> pressed_;
  Ref<SceneObject> dragging_;
  Ref<SceneObject> dragCandidate_;
  PointerEvent event_;
  bool down_ = false;
};

}  // namespace engine
