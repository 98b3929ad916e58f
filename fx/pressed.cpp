/*
 * Adds two entries to the object's event trigger at Start that set and clear one flag, which other
 * code polls through Is().
 */
#include "fx/pressed.h"

#include "engine/log/log.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/events.h"

namespace hoopsort {

void Pressed::Start() {
  engine::SceneObject* self = sceneObject();
  auto* trigger = self->GetComponent<engine::EventTrigger>();
  if (!trigger) trigger = self->AddComponent<engine::EventTrigger>();
  // The trigger may outlive this behaviour: the entries hold a handle.
  engine::Ref<Pressed> me(this);
  trigger->Add(engine::EventTriggerType::PointerDown, [me](engine::PointerEvent&) {
    engine::LogDebug("press");
    // Get gives null once the behaviour is gone; the entry then still logs but writes no flag.
    if (Pressed* p = me.Get()) p->pressed = true;
  });
  trigger->Add(engine::EventTriggerType::PointerUp, [me](engine::PointerEvent&) {
    engine::LogDebug("up");
    if (Pressed* p = me.Get()) p->pressed = false;
  });
}

}  // namespace hoopsort
