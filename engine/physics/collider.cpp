/*
 * Decides whether a collider counts at the moment and which body it moves with, and ties its
 * registration with the physics world to attach and destroy.
 */
#include "engine/physics/collider.h"

#include "engine/physics/detail/physics_bridge.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"

namespace engine {

bool Collider::IsLive() const {
  return Alive() && enabled && sceneObject() && sceneObject()->activeInHierarchy();
}

Bounds Collider::bounds() const { return IsLive() ? WorldBounds() : Bounds{}; }

Rigidbody* Collider::attachedRigidbody() const {
  // The search starts at the collider's own object, so the nearest body wins.
  for (SceneObject* o = sceneObject(); o; o = o->parent())
    if (auto* body = o->GetComponent<Rigidbody>()) return body;
  return nullptr;
}

void Collider::OnAttach() { detail::RegisterCollider(this); }
void Collider::OnDestroy() { detail::UnregisterCollider(this); }

}  // namespace engine
