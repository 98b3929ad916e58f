/*
 * Wires scripted touches and a physics world into a frame loop, and projects world points to the
 * screen for the touch queue.
 */
#include "tests/support/harness.h"

#include <cassert>

#include "engine/render/camera.h"

namespace hoopsort::testing {

Harness::Harness(float frameTime) : app_(scene_, engine::AppOptions{frameTime}) {
  app_.SetTouchSource(&touches_);
  app_.SetPhysics(&physics_);
}

Harness::~Harness() = default;

engine::Vec2 Harness::ToScreen(engine::Vec3 world) const {
  engine::Camera* cam = engine::Camera::main();
  assert(cam && "the harness needs a camera to turn world points into touches");
  engine::Vec3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

// The point is projected when queued, so a camera that moves before the frame runs doesn't shift
// the tap.
void Harness::TapWorld(engine::Vec3 world) { touches_.PushTap(ToScreen(world)); }

void Harness::TouchWorld(engine::Vec3 world, engine::TouchPhase phase, int fingerId) {
  touches_.PushTouch(ToScreen(world), phase, fingerId);
}

void Harness::DragWorld(engine::Vec3 from, engine::Vec3 to, int moveFrames) {
  touches_.PushDrag(ToScreen(from), ToScreen(to), moveFrames);
}

}  // namespace hoopsort::testing
