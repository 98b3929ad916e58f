#pragma once
// Rotato: turns its object about its own y axis at `speed` degrees per
// second of game time while `on`. Switching it off keeps the angle reached.
// Hoop flights switch it on while a hoop is held; the store spins previews.
#include "engine/scene/behaviour.h"

namespace hoopsort {

class Rotato : public engine::BehaviourOf<Rotato> {
 public:
  float speed = 60.0f;
  bool on = false;

  void Update() override;
};

}  // namespace hoopsort
