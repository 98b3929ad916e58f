#pragma once
// Engine-internal calls between the physics components and the world that
// mirrors them (implemented in physics_world.cpp). No Bullet types here.
#include "engine/math/math.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace engine::detail {

// Every live physics component is known to the registry from OnAttach to
// OnDestroy; worlds pick up the ones of their scene before their next step.
void RegisterCollider(Collider* collider);
void UnregisterCollider(Collider* collider);
void RegisterBody(Rigidbody* body);
void UnregisterBody(Rigidbody* body);

// Velocities of a simulated body; false when no world simulates it yet.
bool ReadBodyVelocity(const Rigidbody& body, Vec3& linear, Vec3& angular);
bool WriteBodyVelocity(Rigidbody& body, Vec3 linear, Vec3 angular);
bool BodySleeping(const Rigidbody& body);
void WakeBody(Rigidbody& body);

// The layer table changed: pairs of layers now switched off part at once.
void DropIgnoredPairs();

}  // namespace engine::detail
