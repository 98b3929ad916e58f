#include "engine/ui/zoom_steady.h"

#include <cmath>

#include "engine/scene/scene_object.h"
#include "engine/ui/screen_frame.h"

namespace engine {

void ZoomSteady::Hold() {
  SceneObject* o = sceneObject();
  if (!homed_) {
    homePosition_ = o->localPosition();
    homeScale_ = o->localScale();
    if (touchCamera) touchHome_ = touchCamera->sceneObject()->localPosition(), touchZoom_ = touchCamera->zoom;
    homed_ = true;
  }
  float scale = 1.0f;
  Vec3 at = homePosition_ + homeScale_ * pivot;  // the pivot in the world
  const Vec3 home = at;
  if (camera && camera->zoom != 1.0f && !CurrentScreenFrame(referenceResolution, turnsWithScreen).landscape) {
    Camera& cam = *camera;
    const float zoom = cam.zoom;
    const Vec3 across{1.0f, 0.0f, 0.0f};
    cam.zoom = 1.0f;
    const Vec3 spot = cam.WorldToScreenPoint(home), spotAcross = cam.WorldToScreenPoint(home + across);
    cam.zoom = zoom;
    // The point of the object's plane that shows at the same spot now, and
    // the scale that gives the object its size there again.
    const Ray ray = cam.ScreenPointToRay(spot);
    if (std::fabs(ray.direction.z) > 1e-6f) {
      const Vec3 there = ray.GetPoint((home.z - ray.origin.z) / ray.direction.z);
      const float was = glm::length(Vec2(spotAcross - spot));
      const float now = glm::length(Vec2(cam.WorldToScreenPoint(there + across) - cam.WorldToScreenPoint(there)));
      if (was > 0.0f && now > 0.0f) scale = was / now, at = there;
    }
  }
  const bool moved = scale != 1.0f || at != home;
  const Vec3 position = moved ? at - scale * homeScale_ * pivot : homePosition_, size = scale * homeScale_;
  if (o->localPosition() != position) o->SetLocalPosition(position);
  if (o->localScale() != size) o->SetLocalScale(size);
  if (touchCamera) {
    // The touch camera's map from the screen to the plane, scaled about the
    // pivot the same way.
    SceneObject* t = touchCamera->sceneObject();
    const Vec3 centre = !moved ? touchHome_
                                                    : Vec3{scale * touchHome_.x + at.x - scale * home.x,
                                                           scale * touchHome_.y + at.y - scale * home.y, touchHome_.z};
    if (t->localPosition() != centre) t->SetLocalPosition(centre);
    if (touchCamera->zoom != touchZoom_ / scale) touchCamera->zoom = touchZoom_ / scale;
  }
}

}  // namespace engine
