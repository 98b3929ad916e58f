#pragma once
// MaskFollow: a sheet of paper that peels over under the finger. The sheet
// is two sprites, the front side lying flat and the back side (the flap);
// the sprite on this behaviour's own object is the mask that rides along
// the flap at the angle of the fold. At every touch-down the edge nearest
// the touch is chosen; the flap then follows the pointer from its resting
// place beyond that edge. Two marker sprites show the touch-down point and
// the pointer. Runs by itself every frame; nothing else calls it.
//
// The camera is expected to be orthographic-style: its screen-to-world
// point at depth 0 lands on the sheet's plane. How the mask hides or
// reveals the two sides is scene content (sorting orders, colours).
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace hoopsort {

enum class FoldPos { Top = 0, Bottom = 1, Left = 2, Right = 3 };

class MaskFollow : public engine::BehaviourOf<MaskFollow> {
 public:
  engine::Ref<engine::SpriteRenderer> frontside;
  engine::Ref<engine::SpriteRenderer> backside;
  engine::Ref<engine::SpriteRenderer> originDot;
  engine::Ref<engine::SpriteRenderer> fingerDot;
  engine::Ref<engine::Camera> cam;
  engine::Vec2 touchPos{0.0f};
  engine::Vec2 fingerPos{0.0f};
  FoldPos foldPos = FoldPos::Top;
  engine::Vec2 topBacksideOrigin{0.0f};
  engine::Vec2 bottomBacksideOrigin{0.0f};
  engine::Vec2 leftBacksideOrigin{0.0f};
  engine::Vec2 rightBacksideOrigin{0.0f};
  float buf = 0.0f;

  // Screen pixels to the scene point under them (x and y of the camera's
  // screen-to-world point at depth 0).
  engine::Vec2 ScreenToSceneSpace(engine::Vec2 pos) const;
  engine::Vec2 GetOrigin(FoldPos fold) const;

  void Update() override;

 private:
  // False (logged once) while a sprite or the camera it needs is missing.
  bool Ready();
  void PlaceOrigins();
  void TouchDown();
  void Follow();
  void PlaceMask();
  bool warned_ = false;
};

// The edge whose resting origin is nearest `touch`; ties go to the first of
// Top, Bottom, Left, Right.
FoldPos NearestFold(engine::Vec2 touch, engine::Vec2 top, engine::Vec2 bottom, engine::Vec2 left, engine::Vec2 right);

}  // namespace hoopsort
