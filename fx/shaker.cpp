/*
 * Shake stores an amplitude and a countdown on the target's Shaker, and Update turns the time left
 * into an x offset from the stored rest until it runs out.
 */
#include "fx/shaker.h"

#include <cmath>

#include "engine/scene/scene_object.h"
#include "engine/time/time.h"
#include "services/settings.h"

namespace hoopsort {

void Shaker::Shake(engine::SceneObject* go, float amplitude) {
  // With less motion a refusal says no by its line and its sound alone.
  if (!go || Settings::Get(Setting::ReduceMotion)) return;
  Shaker* s = go->GetComponent<Shaker>();
  if (!s) s = go->AddComponent<Shaker>();
  if (!s->shaking()) s->rest_ = go->localPosition();
  s->amplitude_ = amplitude;
  s->left_ = kSeconds;
}

void Shaker::Update() {
  if (left_ <= 0.0f) return;
  left_ -= engine::Time::unscaledDeltaTime();
  engine::SceneObject* go = sceneObject();
  if (left_ <= 0.0f) {
    left_ = 0.0f;
    go->SetLocalPosition(rest_);
    return;
  }
  const float done = 1.0f - left_ / kSeconds;
  // At done = 1/12 the sine is 1 and the fade 11/12, so the first swing reaches about 0.92 of the
  // amplitude.
  const float swing = std::sin(done * kSwings * 2.0f * 3.14159265f) * (1.0f - done);
  go->SetLocalPosition(rest_ + engine::Vec3(amplitude_ * swing, 0.0f, 0.0f));
}

}  // namespace hoopsort
