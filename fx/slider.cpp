/*
 * Works out the position afresh each frame from the one saved at Start. With min 0 and max 1, the
 * object moves between initialPos and one unit towards negative x.
 */
#include "fx/slider.h"

#include "engine/scene/scene_object.h"
#include "engine/time/time.h"
#include "fx/wave.h"

namespace hoopsort {

void Slider::Start() { initialPos = sceneObject()->localPosition(); }

void Slider::Update() {
  const float wave = Smooth(PingPong(engine::Time::time() * speed, max));
  sceneObject()->SetLocalPosition(initialPos + engine::Vec3(-1, 0, 0) * (min + wave));
}

}  // namespace hoopsort
