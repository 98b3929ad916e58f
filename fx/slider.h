#pragma once
// Slider: slides its object back and forth along its parent's x axis, from
// where it started towards negative x:
// position = initialPos - x * (min + Smooth(PingPong(time * speed, max))).
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"

namespace hoopsort {

class Slider : public engine::BehaviourOf<Slider> {
 public:
  float speed = 0.0f;
  float max = 0.0f;
  float min = 0.0f;
  engine::Vec3 initialPos{0.0f};

  void Start() override;
  void Update() override;
};

}  // namespace hoopsort
