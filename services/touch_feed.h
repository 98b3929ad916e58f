#pragma once
// TouchFeed, the touch feed: the behaviour that makes Util work. At creation
// it asks for 60 frames per second and registers itself as Util's host (and
// the tweens'); each frame, before the game's own step, it copies the
// frame's touches into Util.
#include "engine/scene/behaviour.h"

namespace hoopsort {

class TouchFeed : public engine::BehaviourOf<TouchFeed> {
 public:
  // Runs in the input stage, before the game, so play sees this frame's touches.
  static constexpr int kUpdateOrder = engine::UpdateStage::kInput;

  void Awake() override;
  void Update() override;
  int UpdateOrder() const override { return kUpdateOrder; }
};

}  // namespace hoopsort
