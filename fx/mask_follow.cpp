/*
 * Peels a paper sheet after the pointer by moving its back side and a mask. A press records where
 * it landed and picks the nearest of four resting places round the front side; each frame the back
 * side is set to that place plus the pointer's travel since the press. The mask is then placed
 * from the back side's new position and turned by the line between a corner of each sheet, so the
 * steps in Update must keep their order.
 */
#include "fx/mask_follow.h"

#include <cmath>
#include <string>

#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/scene/scene_object.h"
#include "services/settings.h"

namespace hoopsort {
namespace {

using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;

Vec3 Ext(const SpriteRenderer& s) { return s.bounds().extents; }
Vec3 Ls(const SpriteRenderer& s) { return s.sceneObject()->localScale(); }
Vec3 Pos(const SpriteRenderer& s) { return s.sceneObject()->position(); }

// Does nothing for an unset reference, which is why Ready does not ask for the two dots. It also
// puts the object at z = 0.
void MoveTo(engine::Ref<SpriteRenderer>& s, Vec2 p) {
  if (s) s->sceneObject()->SetPosition({p.x, p.y, 0.0f});
}

}  // namespace

// Ties go to Top, then Bottom, then Left: a touch at the centre of a square sheet is equally far
// from all four and folds from the top.
FoldPos NearestFold(Vec2 touch, Vec2 top, Vec2 bottom, Vec2 left, Vec2 right) {
  const float dT = glm::distance(touch, top), dB = glm::distance(touch, bottom);
  const float dL = glm::distance(touch, left), dR = glm::distance(touch, right);
  if (dT <= dB && dT <= dL && dT <= dR) return FoldPos::Top;
  if (dB <= dT && dB <= dL && dB <= dR) return FoldPos::Bottom;
  if (dL <= dR && dL <= dT && dL <= dB) return FoldPos::Left;
  return FoldPos::Right;
}

Vec2 MaskFollow::ScreenToSceneSpace(Vec2 pos) const {
  const Vec3 world = cam->ScreenToWorldPoint({pos.x, pos.y, 0.0f});
  return {world.x, world.y};
}

Vec2 MaskFollow::GetOrigin(FoldPos fold) const {
  switch (fold) {
    case FoldPos::Top:
      return topBacksideOrigin;
    case FoldPos::Bottom:
      return bottomBacksideOrigin;
    case FoldPos::Left:
      return leftBacksideOrigin;
    case FoldPos::Right:
      return rightBacksideOrigin;
  }
  return topBacksideOrigin;
}

bool MaskFollow::Ready() {
  const char* missing = !frontside                                       ? "frontside"
                        : !backside                                      ? "backside"
                        : !cam                                           ? "cam"
                        : !sceneObject()->GetComponent<SpriteRenderer>() ? "its own SpriteRenderer (the mask)"
                                                                         : nullptr;
  if (!missing) return true;
  // Ready runs every frame, so warned_ keeps the log to one message, naming the first thing found
  // missing.
  if (!warned_) engine::LogError("MaskFollow on '" + sceneObject()->name + "' has no " + missing + "; it stays still");
  warned_ = true;
  return false;
}

void MaskFollow::Update() {
  if (!Ready()) return;
  PlaceOrigins();
  if (engine::Input::pointerWentDown()) TouchDown();
  Follow();
  PlaceMask();
}

// The resting places lie one sheet away from the front side's centre along
// the world axes, whatever the sheet's own turn.
void MaskFollow::PlaceOrigins() {
  // Worked out each frame, so the places follow a sheet that moves or is resized. A half-height of
  // 1.5 at scale 2 gives h = 6, so a back side of equal size rests just against the front's edge.
  const Vec3 ext = Ext(*frontside), ls = Ls(*frontside), pos = Pos(*frontside);
  const float h = 2.0f * ext.y * ls.y, w = 2.0f * ext.x * ls.x;
  const Vec2 c(pos.x, pos.y);
  topBacksideOrigin = {c.x, c.y + h};
  bottomBacksideOrigin = {c.x, c.y - h};
  leftBacksideOrigin = {c.x - w, c.y};
  rightBacksideOrigin = {c.x + w, c.y};
}

void MaskFollow::TouchDown() {
  touchPos = ScreenToSceneSpace(engine::Input::pointerPosition());
  MoveTo(originDot, touchPos);
  engine::LogDebug("touch pos: " + engine::ToString(touchPos));
  foldPos = NearestFold(touchPos, topBacksideOrigin, bottomBacksideOrigin, leftBacksideOrigin, rightBacksideOrigin);
}

void MaskFollow::Follow() {
  fingerPos = ScreenToSceneSpace(engine::Input::pointerPosition());
  MoveTo(fingerDot, fingerPos);
  // With less motion the flap rests beyond its edge: the tag stays flat.
  const Vec2 o = GetOrigin(foldPos);
  // On the frame of a press the two points coincide and the flap is at rest. With the top place at
  // (0, 6), a pull from (1, 2) to (1, -1) moves the back side to (0, 3).
  const Vec2 m = Settings::Get(Setting::ReduceMotion) ? Vec2(0.0f) : fingerPos - touchPos;
  MoveTo(backside, o + m);
}

void MaskFollow::PlaceMask() {
  const SpriteRenderer& back = *backside;
  const SpriteRenderer& front = *frontside;
  const engine::SceneObject& b = *back.sceneObject();
  const engine::SceneObject& f = *front.sceneObject();
  // The back side's lower left corner and the front's upper right one, each along its sheet's own
  // axes, so a turned sheet still gives its true corner.
  const Vec3 backCorner = b.position() - b.right() * (Ext(back).x * Ls(back).x) - b.up() * (Ext(back).y * Ls(back).y);
  const Vec3 frontCorner =
      f.position() + f.right() * (Ext(front).x * Ls(front).x) + f.up() * (Ext(front).y * Ls(front).y);
  const Vec3 d = frontCorner - backCorner;

  engine::SceneObject& mask = *sceneObject();
  const SpriteRenderer& own = *mask.GetComponent<SpriteRenderer>();
  const Vec3 up = mask.up();  // before this frame's turn
  // The mask's centre goes half its own height plus buf from the back side's centre, which leaves
  // its lower edge buf away from that centre.
  mask.SetPosition(b.position() + up * (Ext(own).y * mask.localScale().y) + up * buf);
  Vec3 angles = mask.localEulerAngles();
  // Radians to degrees with the sign reversed: d = (4, 3) gives about -36.9. The x and y angles
  // are kept as they were.
  angles.z = std::atan2(d.y, d.x) * -57.29578f;
  mask.SetLocalEulerAngles(angles);
}

}  // namespace hoopsort
