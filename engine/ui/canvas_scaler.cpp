/*
 * Fits a canvas to its camera in two steps: placement first, then scale, because the scale depends
 * on the depth where the canvas ends up. Differences within a small tolerance are not written.
 */
#include "engine/ui/canvas_scaler.h"

#include <cmath>

#include "engine/app/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen_frame.h"

namespace engine {
namespace {

bool Differs(Vec3 a, Vec3 b) { return glm::distance(a, b) > 1e-6f * (1.0f + glm::length(b)); }

}  // namespace

const CanvasScaler* CanvasScaler::Of(const SceneObject* o) {
  for (; o; o = o->parent())
    if (const CanvasScaler* s = o->GetComponent<CanvasScaler>()) return s;
  return nullptr;
}

void CanvasScaler::Fit() {
  SceneObject* o = sceneObject();
  const Canvas* canvas = o->GetComponent<Canvas>();
  const Camera* cam = canvas ? canvas->camera() : Camera::main();
  if (!cam || referenceResolution.x <= 0 || referenceResolution.y <= 0) return;
  const SceneObject* eye = cam->sceneObject();
  if (distance > 0) {
    const Vec3 at = eye->position() + eye->forward() * distance;
    if (Differs(o->position(), at)) o->SetPosition(at);
    const Quat facing = eye->rotation();
    // A quaternion and its negative are the same rotation, so the absolute dot product is
    // compared.
    if (std::fabs(glm::dot(o->rotation(), facing)) < 1.0f - 1e-7f) o->SetRotation(facing);
  }
  const float depth = glm::dot(o->position() - eye->position(), eye->forward());
  if (!cam->orthographic && depth <= 0) return;
  const float viewHeight = cam->ViewHeightAt(depth);
  const ScreenFrame frame = CurrentScreenFrame(referenceResolution, turnsWithScreen);
  // On a 1080 x 2400 screen with a 540 x 960 reference, 1200 units are visible in height, so a
  // view 12 high gives 0.01.
  const float scale = viewHeight / frame.visible.y;
  if (Differs(o->localScale(), Vec3(scale))) o->SetLocalScale(Vec3(scale));
}

}  // namespace engine
