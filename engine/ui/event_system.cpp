/*
 * Turns the first touch of each frame into pointer events. A press picks the element under the
 * pointer and remembers a click target and a drag candidate; later frames either promote the
 * candidate to a drag or, on release, compare click targets. Events climb from an element through
 * its ancestors until a handler returns true or the nearest canvas has been offered them. One
 * event_ is reused across frames, so handlers see the press position and pressed element of the
 * whole gesture.
 */
#include "engine/ui/event_system.h"

#include "engine/input/input.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

template <class Fn>
bool DeliverUp(SceneObject* from, Fn&& fn) {
  for (SceneObject* o = from; o; o = o->parent()) {
    if (!o->Alive()) return false;
    for (const auto& c : o->components()) {
      if (!c->Alive()) continue;
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()))
        if (fn(*h)) return true;
    }
    // Checked after the canvas object's own components, so they still get the event, but nothing
    // above the canvas does.
    if (o->GetComponent<Canvas>()) return false;
  }
  return false;
}

// Climbs like DeliverUp but only asks which object would take an event, without firing anything.
template <class Pred>
SceneObject* FindUp(SceneObject* from, Pred&& pred) {
  for (SceneObject* o = from; o; o = o->parent()) {
    for (const auto& c : o->components())
      if (c->Alive())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && pred(*c, *h)) return o;
    if (o->GetComponent<Canvas>()) return nullptr;
  }
  return nullptr;
}

SceneObject* ClickTarget(SceneObject* hit) {
  return FindUp(hit, [](Component& c, PointerHandler&) {
    if (dynamic_cast<Button*>(&c)) return true;
    if (auto* t = dynamic_cast<EventTrigger*>(&c))
      for (auto& e : t->triggers)
        if (e.type == EventTriggerType::PointerClick) return true;
    return false;
  });
}

SceneObject* DragTarget(SceneObject* hit) {
  return FindUp(hit, [](Component&, PointerHandler& h) { return h.HandlesDrag(); });
}

}  // namespace

void Button::Click() {
  // Copy: a listener may add listeners.
  auto listeners = listeners_;
  for (auto& l : listeners) l();
}

bool Button::OnPointerClick(PointerEvent&) {
  // A disabled button still consumes the click, so it does not fall through to an ancestor.
  if (!interactable) return true;
  Click();
  return true;
}

bool EventTrigger::HandlesDrag() const {
  for (const Entry& e : triggers)
    if (e.type == EventTriggerType::BeginDrag || e.type == EventTriggerType::Drag || e.type == EventTriggerType::EndDrag)
      return true;
  return false;
}

// Runs every entry of this type, in order. With no match it returns false and the event goes on to
// the next handler.
bool EventTrigger::Fire(EventTriggerType type, PointerEvent& e) {
  bool any = false;
  for (auto& entry : triggers)
    if (entry.type == type) {
      entry.callback(e);
      any = true;
    }
  return any;
}

SceneObject* EventSystem::Pick(Vec2 screen) {
  SceneObject* best = nullptr;
  // Later elements are drawn on top.
  for (Canvas* canvas : Canvas::InDrawOrder()) {
    const Camera* cam = canvas->camera();
    if (!cam) continue;
    std::vector<Graphic*> graphics;
    canvas->sceneObject()->GetComponentsInChildren(graphics);
    // Each hit replaces the last one, so the final hit in draw order wins; a child is visited
    // after its parent and so beats it.
    for (Graphic* g : graphics)
      if (g->raycastTarget && g->HitTest(*cam, screen)) best = g->sceneObject();
  }
  return best;
}

bool EventSystem::PointerOverUI() { return Input::touchCount() > 0 && Pick(Input::pointerPosition()) != nullptr; }

void EventSystem::Update() {
  const auto& touches = Input::touches();
  if (touches.empty()) {
    // No pointer-up or click is sent in this case, only the end of a running drag.
    if (down_) {  // the pointer vanished: end what was going on
      if (SceneObject* d = dragging_.Get()) DeliverUp(d, [&](PointerHandler& h) { return h.OnEndDrag(event_); });
      down_ = false;
      pressed_ = nullptr;
      dragging_ = nullptr;
    }
    return;
  }
  const TouchPoint& t = touches.front();
  // Has to be computed before the stored position is overwritten.
  event_.delta = t.position - event_.position;
  event_.position = t.position;

  if (t.phase == TouchPhase::Began) {
    down_ = true;
    event_.pressPosition = t.position;
    // The stored position belongs to the previous touch, so the difference would be a false jump.
    event_.delta = Vec2(0.0f);
    SceneObject* hit = Pick(t.position);
    event_.pressed = hit;
    pressed_ = hit ? ClickTarget(hit) : nullptr;
    dragging_ = nullptr;
    if (hit) DeliverUp(hit, [&](PointerHandler& h) { return h.OnPointerDown(event_); });
    // A drag may begin from here once the pointer moves far enough.
    dragCandidate_ = hit ? DragTarget(hit) : nullptr;
    return;
  }
  // Ignores a touch whose beginning was not seen here.
  if (!down_) return;

  if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) {
    if (SceneObject* d = dragging_.Get()) {
      // Sent every frame while the drag is held, including frames where the pointer rests.
      DeliverUp(d, [&](PointerHandler& h) { return h.OnDrag(event_); });
    } else if (SceneObject* c = dragCandidate_.Get();
               c && glm::distance(t.position, event_.pressPosition) > dragThreshold) {
      dragging_ = c;
      pressed_ = nullptr;  // a drag is not a click
      DeliverUp(c, [&](PointerHandler& h) { return h.OnBeginDrag(event_); });
      DeliverUp(c, [&](PointerHandler& h) { return h.OnDrag(event_); });
    }
    return;
  }

  // Ended or cancelled.
  down_ = false;
  // Goes to the element that was pressed, wherever the pointer is released.
  if (SceneObject* p = event_.pressed.Get()) DeliverUp(p, [&](PointerHandler& h) { return h.OnPointerUp(event_); });
  if (SceneObject* d = dragging_.Get()) {
    DeliverUp(d, [&](PointerHandler& h) { return h.OnEndDrag(event_); });
  } else if (t.phase == TouchPhase::Ended) {
    SceneObject* target = pressed_.Get();
    SceneObject* hit = Pick(t.position);
    // Compares click targets, not the elements hit, so pressing a button's label and releasing on
    // its background still clicks.
    if (target && hit && ClickTarget(hit) == target)
      DeliverUp(target, [&](PointerHandler& h) { return h.OnPointerClick(event_); });
  }
  pressed_ = nullptr;
  dragging_ = nullptr;
  dragCandidate_ = nullptr;
}

}  // namespace engine
