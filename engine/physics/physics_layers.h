#pragma once
// PhysicsLayers: the scene's layer collision table. When it wakes it
// switches off the pairs in `ignore` and every pair that involves a layer
// in `raysOnly` (layers whose colliders only catch ray casts).
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/behaviour.h"

namespace engine {

class PhysicsLayers : public BehaviourOf<PhysicsLayers> {
 public:
  std::vector<int> raysOnly;
  std::vector<Vec2> ignore;  // layer pairs

  void Awake() override;
};

}  // namespace engine
