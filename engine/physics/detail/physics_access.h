#pragma once
// The physics world's way into the private state of the components.
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine::detail {

struct PhysicsAccess {
  static PhysicsLink& Link(const Collider& c) { return const_cast<Collider&>(c).link_; }
  static PhysicsLink& Link(const Rigidbody& r) { return const_cast<Rigidbody&>(r).link_; }
  // Velocities set before the world simulated the body, once.
  static bool TakePendingVelocity(Rigidbody& r, Vec3& linear, Vec3& angular) {
    if (!r.velocityPending_) return false;
    r.velocityPending_ = false;
    linear = r.velocity_;
    angular = r.angularVelocity_;
    return true;
  }
  static void Remember(Rigidbody& r, Vec3 linear, Vec3 angular) {
    r.velocity_ = linear;
    r.angularVelocity_ = angular;
  }
};

}  // namespace engine::detail
