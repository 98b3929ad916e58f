#pragma once
// Pulsar: makes its object's scale pulse around the scale it started with:
// scale = initialScale * (min + Smooth(PingPong(time * speed, max))). The
// store changes `speed` at run time.
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"

namespace hoopsort {

class Pulsar : public engine::BehaviourOf<Pulsar> {
 public:
  float speed = 0.0f;
  float max = 0.0f;
  float min = 0.0f;
  engine::Vec3 initialScale{1.0f};

  void Start() override;
  void Update() override;
};

}  // namespace hoopsort
