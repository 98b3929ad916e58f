#pragma once
// Physics: ray casts against the physics world of the active scene, for
// game code that has no world at hand. With no world for the active scene
// nothing is ever hit.
#include <optional>
#include <vector>

#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"

namespace engine::Physics {

// The world of the active scene, or null.
PhysicsWorld* World();

std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance = kRayInfinity,
                                  LayerMask layerMask = kAllLayers);
std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kRayInfinity,
                                  LayerMask layerMask = kAllLayers);
std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kRayInfinity,
                                   LayerMask layerMask = kAllLayers);
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kRayInfinity,
                                   LayerMask layerMask = kAllLayers);

}  // namespace engine::Physics
