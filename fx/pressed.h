#pragma once
// Pressed: records whether the pointer is held down on its UI element. At
// start it adds a pointer-down entry ("press" in the log, pressed) and a
// pointer-up entry ("up", released) to its object's event trigger, adding
// the trigger when the object has none.
#include "engine/scene/behaviour.h"

namespace hoopsort {

class Pressed : public engine::BehaviourOf<Pressed> {
 public:
  bool pressed = false;

  bool Is() const { return pressed; }
  void Start() override;
};

}  // namespace hoopsort
