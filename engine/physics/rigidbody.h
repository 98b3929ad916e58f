#pragma once
// Rigidbody: makes its object move with the physics world. The body is the
// compound of the colliders on its object and on its children that have no
// Rigidbody of their own. A dynamic body falls and collides, and its world
// pose is written back to the object after every fixed step; a kinematic
// body follows its object's transform and pushes dynamic bodies. Moving the
// object from code teleports the body before the next step or ray cast.
// The fields are read by the world before each step and cast.
#include <cstdint>

#include "engine/math/math.h"
#include "engine/physics/detail/physics_link.h"
#include "engine/scene/component.h"

namespace engine {

// Axes along which a body may not move or about which it may not turn
// (world axes), combined as bit flags.
enum RigidbodyConstraints : uint32_t {
  kConstraintsNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

struct RigidbodyDef {
  float mass = 1.0f;
  float drag = 0.0f;          // linear damping, per second
  float angularDrag = 0.05f;  // angular damping, per second
  bool useGravity = true;
  bool isKinematic = false;
  uint32_t constraints = kConstraintsNone;
  float friction = 0.5f;
  float restitution = 0.0f;
};

class Rigidbody : public ComponentOf<Rigidbody> {
 public:
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  uint32_t constraints = kConstraintsNone;
  float friction = 0.5f;
  float restitution = 0.0f;

  Rigidbody() = default;
  explicit Rigidbody(const RigidbodyDef& def);

  // Velocities in world space. Before the world has seen the body they are
  // kept and handed over when it does.
  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(Vec3 w);

  // A body at rest for a while sleeps until something touches or moves it.
  bool IsSleeping() const;
  void WakeUp();

  void OnAttach() override;
  void OnDestroy() override;

 private:
  friend struct detail::PhysicsAccess;
  detail::PhysicsLink link_;
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
  bool velocityPending_ = false;
};

}  // namespace engine
