#pragma once
// Anchor: keeps a canvas element where it belongs on screens of any shape.
// Its parent stands at the canvas's centre, unscaled (a page). The position
// the scene gives the element is where it stands on a reference screen; the
// anchor (-1..1 on each axis of the screen's layout area, 0 the centre) says
// which edges it keeps that distance from when the screen is taller, wider
// or has insets. In landscape it may stand elsewhere: `landscapeAnchor` plus
// `landscapePosition` (from that anchor point) and `landscapeScale`.
// On a wide upright screen (a tablet) it may stand at `widePosition`, which
// keeps its distance from the anchored edges as the scene's position does.
// It moves the element only when the screen's frame changes, so code and
// tweens may move it in between.
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/screen_frame.h"

namespace engine {

class Anchor : public BehaviourOf<Anchor> {
 public:
  Vec2 anchor{0.0f};
  bool hasLandscape = false;  // set by the scene file when any landscape field is given
  Vec2 landscapeAnchor{0.0f};
  Vec2 landscapePosition{0.0f};
  float landscapeScale = 1.0f;
  bool hasWide = false;  // set by the scene file when widePosition is given
  Vec2 widePosition{0.0f};

  void Start() override;
  void Update() override;
  int UpdateOrder() const override { return UpdateStage::kLayout; }

  // Where the element stands, and at what scale, in `frame`.
  Vec3 PositionIn(const ScreenFrame& frame) const;
  float ScaleIn(const ScreenFrame& frame) const;

 private:
  void Place(const ScreenFrame& frame);
  Vec3 home_{0.0f};  // the scene's position and scale, for the reference screen
  Vec3 homeScale_{1.0f};
  Vec2 reference_{540.0f, 960.0f};
  bool turns_ = false;
  ScreenFrame placedFor_;
  bool placed_ = false;
};

}  // namespace engine
