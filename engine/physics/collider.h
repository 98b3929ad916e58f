#pragma once
// Collider: the base of the shapes the physics world collides and casts rays
// against. A collider belongs to the nearest Rigidbody on its object or up
// its parent chain; without one it is static scenery. Every field is read by
// the world before the next fixed step or ray cast, so changing `enabled`,
// a size or a centre takes effect then. Disabled colliders and colliders on
// inactive objects are never hit and never collide. Sizes follow the
// object's world (lossy) scale.
#include "engine/math/math.h"
#include "engine/physics/detail/physics_link.h"
#include "engine/scene/component.h"

namespace engine {

class Rigidbody;

enum class ColliderKind { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
 public:
  bool enabled = true;

  virtual ColliderKind kind() const = 0;

  // The world-space box around the collider; all zero when the collider is
  // disabled or its object inactive.
  Bounds bounds() const;

  // The body this collider moves with, or null for static scenery.
  Rigidbody* attachedRigidbody() const;

  // True when the collider takes part in collisions and ray casts right now.
  bool IsLive() const;

  void OnAttach() override;
  void OnDestroy() override;

 protected:
  // The world box of an enabled collider on an active object.
  virtual Bounds WorldBounds() const = 0;

 private:
  friend struct detail::PhysicsAccess;
  detail::PhysicsLink link_;
};

}  // namespace engine
