#pragma once
// CanvasScaler: keeps a world-space canvas laid out in screen terms. Each
// frame it scales the canvas so that `referenceResolution` canvas units fit
// the camera's view at the canvas's distance (the whole layout stays on
// screen whatever the window's shape), and with a `distance` above zero it
// also stands the canvas that far in front of its camera, facing the way
// the camera looks. With `turnsWithScreen` the reference turns on its side
// on screens wider than tall (see ScreenFrame), so the layout there is
// 960 x 540 and controls keep their size. It moves nothing while nothing
// changed.
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"

namespace engine {

class CanvasScaler : public BehaviourOf<CanvasScaler> {
 public:
  Vec2 referenceResolution{540.0f, 960.0f};
  float distance = 0.0f;  // 0: keep the canvas where it stands
  bool turnsWithScreen = false;

  void Start() override { Fit(); }
  void Update() override { Fit(); }
  // Before everything that reads the canvas's placement (the event system,
  // the platform's overlays, the game).
  int UpdateOrder() const override { return UpdateStage::kLayout; }
  void Fit();

  // The scaler of the canvas `o` is on (its own or its nearest parent's).
  static const CanvasScaler* Of(const SceneObject* o);
};

}  // namespace engine
