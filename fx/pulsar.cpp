/*
 * Sets the scale each frame from game time and the scale saved at Start, not from the previous
 * frame, so rounding errors do not build up.
 */
#include "fx/pulsar.h"

#include "engine/scene/scene_object.h"
#include "engine/time/time.h"
#include "fx/wave.h"

namespace hoopsort {

void Pulsar::Start() { initialScale = sceneObject()->localScale(); }

void Pulsar::Update() {
  const float wave = Smooth(PingPong(engine::Time::time() * speed, max));
  sceneObject()->SetLocalScale(initialScale * (min + wave));
}

}  // namespace hoopsort
