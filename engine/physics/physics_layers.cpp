/*
 * Pairs every rays-only layer with all 32 layers, itself included, then switches off each listed
 * pair as well.
 */
#include "engine/physics/physics_layers.h"

#include "engine/physics/layer_collision.h"

namespace engine {

void PhysicsLayers::Awake() {
  for (int layer : raysOnly)
    for (int other = 0; other < 32; other++) Physics::IgnoreLayerCollision(layer, other);
  for (Vec2 pair : ignore) Physics::IgnoreLayerCollision(static_cast<int>(pair.x), static_cast<int>(pair.y));
}

}  // namespace engine
