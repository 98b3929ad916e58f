#pragma once
// ZoomSteady: keeps a world object where, and as large as, it shows in
// `camera`'s own view while that camera is zoomed in to frame something else
// (ViewFraming on a tablet): the paper tag behind the level title stays
// under the title however large the board is drawn. `pivot` (in the object's
// space) is the point held in place; the object is scaled about it. An
// orthographic `touchCamera` fitted to `camera` at the object (one that turns
// touches into points of the object's plane) is moved and zoomed with it, so
// touches still land where the object shows. On a screen laid out in
// landscape it leaves the object where the scene put it. The object is
// expected at the top of the scene (no parent), facing the camera.
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {

class ZoomSteady : public BehaviourOf<ZoomSteady> {
 public:
  Ref<Camera> camera;
  Ref<Camera> touchCamera;
  Vec3 pivot{0.0f};
  Vec2 referenceResolution{540.0f, 960.0f};
  bool turnsWithScreen = true;

  void Start() override { Hold(); }
  void Update() override { Hold(); }
  // After ViewFraming has set the camera's zoom.
  int UpdateOrder() const override { return UpdateStage::kLayout; }
  void Hold();

 private:
  bool homed_ = false;
  Vec3 homePosition_{0.0f}, homeScale_{1.0f}, touchHome_{0.0f};
  float touchZoom_ = 1.0f;
};

}  // namespace engine
