/*
 * Passes a body's velocity, sleep and lifetime calls to the physics bridge, with stored velocities
 * to fall back on. Reads prefer the bridge's value. Writes store theirs first, then set
 * velocityPending_ if the bridge did not take them.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/detail/physics_bridge.h"

namespace engine {

Rigidbody::Rigidbody(const RigidbodyDef& def)
    : mass(def.mass),
      drag(def.drag),
      angularDrag(def.angularDrag),
      useGravity(def.useGravity),
      isKinematic(def.isKinematic),
      constraints(def.constraints),
      friction(def.friction),
      restitution(def.restitution) {}

Vec3 Rigidbody::velocity() const {
  Vec3 v, w;
  return detail::ReadBodyVelocity(*this, v, w) ? v : velocity_;
}

Vec3 Rigidbody::angularVelocity() const {
  Vec3 v, w;
  return detail::ReadBodyVelocity(*this, v, w) ? w : angularVelocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
  velocity_ = v;
  // The bridge is written both velocities together, so the current spin is fetched first; sending
  // the stored one could undo a change made by the simulation.
  angularVelocity_ = angularVelocity();
  if (!detail::WriteBodyVelocity(*this, velocity_, angularVelocity_)) velocityPending_ = true;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  velocity_ = velocity();
  angularVelocity_ = w;
  if (!detail::WriteBodyVelocity(*this, velocity_, angularVelocity_)) velocityPending_ = true;
}

bool Rigidbody::IsSleeping() const { return detail::BodySleeping(*this); }
void Rigidbody::WakeUp() { detail::WakeBody(*this); }

void Rigidbody::OnAttach() { detail::RegisterBody(this); }
void Rigidbody::OnDestroy() { detail::UnregisterBody(this); }

}  // namespace engine
