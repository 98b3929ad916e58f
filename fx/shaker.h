#pragma once
// Shaker: a short side-to-side shake of its object, the game's "no": a
// refused tap shakes what refused it. The object swings about the local
// position it rested at when the shake began, a few times and dying away,
// and stands exactly there again at the end. A shake asked for while one
// runs starts again from the same rest, so shakes never walk an object off.
// Unscaled time: a shake runs while the game's time is slowed or stopped.
// Nothing shakes while the player asks for less motion.
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
}

namespace hoopsort {

class Shaker : public engine::BehaviourOf<Shaker> {
 public:
  static constexpr float kSeconds = 0.3f;
  static constexpr float kSwings = 3.0f;  // full swings over the shake

  // Shakes `go` by `amplitude` (its parent's units) along its local x.
  static void Shake(engine::SceneObject* go, float amplitude);

  bool shaking() const { return left_ > 0.0f; }
  engine::Vec3 rest() const { return rest_; }

  void Update() override;

 private:
  engine::Vec3 rest_{0.0f};
  float amplitude_ = 0.0f;
  float left_ = 0.0f;
};

}  // namespace hoopsort
