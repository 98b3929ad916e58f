/*
 * Turns the element's recorded scene placement and the current screen frame into a local position
 * and scale. Start must record before the first Place overwrites them; later placements start from
 * those records, so changes never accumulate. Update places again only when the frame differs.
 */
#include "engine/ui/anchor.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_scaler.h"

namespace engine {

void Anchor::Start() {
  home_ = sceneObject()->localPosition();
  homeScale_ = sceneObject()->localScale();
  if (const CanvasScaler* scaler = CanvasScaler::Of(sceneObject())) {
    reference_ = scaler->referenceResolution;
    turns_ = scaler->turnsWithScreen;
  }
  Place(CurrentScreenFrame(reference_, turns_));
}

void Anchor::Update() {
  const ScreenFrame frame = CurrentScreenFrame(reference_, turns_);
  if (!placed_ || !(frame == placedFor_)) Place(frame);
}

Vec3 Anchor::PositionIn(const ScreenFrame& frame) const {
  const Vec2 half = frame.layout.size() * 0.5f, centre = frame.layout.centre();
  if (frame.landscape && hasLandscape) {
    const Vec2 at = centre + landscapeAnchor * half + landscapePosition;
    return {at.x, at.y, home_.z};
  }
  // The scene's position keeps its distance from the anchored edges of an
  // upright reference box.
  const Vec2 offset = (frame.wide && hasWide ? widePosition : Vec2(home_)) - anchor * (reference_ * 0.5f);
  // With anchor y 1, home y 400 and reference height 960 the offset is 400 - 480 = -80; a layout
  // 540 high centred on 0 then gives 270 - 80 = 190.
  const Vec2 at = centre + anchor * half + offset;
  return {at.x, at.y, home_.z};
}

float Anchor::ScaleIn(const ScreenFrame& frame) const { return frame.landscape && hasLandscape ? landscapeScale : 1.0f; }

void Anchor::Place(const ScreenFrame& frame) {
  SceneObject* o = sceneObject();
  o->SetLocalPosition(PositionIn(frame));
  o->SetLocalScale(homeScale_ * ScaleIn(frame));
  placedFor_ = frame;
  placed_ = true;
}

}  // namespace engine
