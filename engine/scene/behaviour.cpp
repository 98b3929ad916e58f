/*
 * Passes routines to the owning scene's scheduler, so StartRoutine needs a behaviour that already
 * sits on an object.
 */
#include "engine/scene/behaviour.h"

#include "engine/scene/scene.h"

namespace engine {

void Behaviour::StartRoutine(Routine routine) {
  sceneObject()->scene()->routines().Start(this, std::move(routine));
}

bool Behaviour::IsActiveAndEnabled() const {
  return enabled && Alive() && sceneObject() && sceneObject()->activeInHierarchy();
}

}  // namespace engine
