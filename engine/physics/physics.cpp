/*
 * Forwards ray casts to the physics world of the active scene, so callers need no world of their
 * own. The Ray overloads only unpack the ray and call the others.
 */
#include "engine/physics/physics.h"

#include "engine/scene/scene.h"

namespace engine::Physics {

// Looked up on each call, so casts follow a change of active scene.
PhysicsWorld* World() { return PhysicsWorld::Of(Scene::ActiveOrNull()); }

std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layerMask) {
  PhysicsWorld* w = World();
  // Without a world the answer is the same as a miss.
  return w ? w->Raycast(origin, direction, maxDistance, layerMask) : std::nullopt;
}

std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, LayerMask layerMask) {
  return Raycast(ray.origin, ray.direction, maxDistance, layerMask);
}

std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layerMask) {
  PhysicsWorld* w = World();
  return w ? w->RaycastAll(origin, direction, maxDistance, layerMask) : std::vector<RaycastHit>{};
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, LayerMask layerMask) {
  return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask);
}

}  // namespace engine::Physics
