#pragma once
// Pointer events on UI elements, delivered by the EventSystem to components
// of the element under the pointer (or of the nearest ancestor that handles
// them). A click is a press and release on the same element.
#include <functional>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {

class SceneObject;

struct PointerEvent {
  Vec2 position{0.0f};       // screen pixels
  Vec2 pressPosition{0.0f};  // where the pointer went down
  Vec2 delta{0.0f};
  Ref<SceneObject> pressed;  // element that received the down event
};

// Components that want pointer events derive from this and override what
// they need; the defaults do nothing and return false (not handled).
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool OnPointerDown(PointerEvent&) { return false; }
  virtual bool OnPointerUp(PointerEvent&) { return false; }
  virtual bool OnPointerClick(PointerEvent&) { return false; }
  virtual bool OnBeginDrag(PointerEvent&) { return false; }
  virtual bool OnDrag(PointerEvent&) { return false; }
  virtual bool OnEndDrag(PointerEvent&) { return false; }
  virtual bool HandlesDrag() const { return false; }
};

// A button: click listeners run in the order they were added.
class Button : public ComponentOf<Button>, public PointerHandler {
 public:
  bool interactable = true;
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  size_t ListenerCount() const { return listeners_.size(); }
  void Click();  // what a click does: every listener, in order
  bool OnPointerClick(PointerEvent&) override;

 private:
  std::vector<std::function<void()>> listeners_;
};

enum class EventTriggerType { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

// Callbacks for pointer events of its element, added by code.
class EventTrigger : public ComponentOf<EventTrigger>, public PointerHandler {
 public:
  struct Entry {
    EventTriggerType type;
    std::function<void(PointerEvent&)> callback;
  };
  std::vector<Entry> triggers;
  void Add(EventTriggerType type, std::function<void(PointerEvent&)> callback) {
    triggers.push_back({type, std::move(callback)});
  }
  bool OnPointerDown(PointerEvent& e) override { return Fire(EventTriggerType::PointerDown, e); }
  bool OnPointerUp(PointerEvent& e) override { return Fire(EventTriggerType::PointerUp, e); }
  bool OnPointerClick(PointerEvent& e) override { return Fire(EventTriggerType::PointerClick, e); }
  bool OnBeginDrag(PointerEvent& e) override { return Fire(EventTriggerType::BeginDrag, e); }
  bool OnDrag(PointerEvent& e) override { return Fire(EventTriggerType::Drag, e); }
  bool OnEndDrag(PointerEvent& e) override { return Fire(EventTriggerType::EndDrag, e); }
  bool HandlesDrag() const override;

 private:
  bool Fire(EventTriggerType type, PointerEvent& e);
};

}  // namespace engine
