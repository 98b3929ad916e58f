/*
 * Adds speed times the frame's duration to the turn: 60 degrees per second over half a second
 * gives 30.
 */
#include "fx/rotato.h"

#include "engine/scene/scene_object.h"
#include "engine/time/time.h"

namespace hoopsort {

void Rotato::Update() {
  if (on) sceneObject()->Rotate({0.0f, speed * engine::Time::deltaTime(), 0.0f});
}

}  // namespace hoopsort
