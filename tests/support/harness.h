#pragma once
// The headless harness: a scene with its physics world, a frame loop with a
// fixed frame time and scripted touches. Whole flows are driven through it frame by frame; world
// points are turned into screen touches through the main camera.
#include <functional>
#include <memory>

#include "engine/app/application.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"

namespace hoopsort::testing {

class Harness {
 public:
  explicit Harness(float frameTime = 1.0f / 60.0f);
  ~Harness();

  engine::Scene& scene() { return scene_; }
  engine::Application& app() { return app_; }
  engine::PhysicsWorld& physics() { return physics_; }
  engine::ScriptedTouches& touches() { return touches_; }

  void Frames(int n) { app_.RunFrames(n); }
  bool RunUntil(const std::function<bool()>& done, int maxFrames) { return app_.RunUntil(done, maxFrames); }

  // Screen point of a world point through the main camera.
  engine::Vec2 ToScreen(engine::Vec3 world) const;
  // Queues a tap (down this frame, up the next) on the screen point of `world`.
  void TapWorld(engine::Vec3 world);
  // Queues one touch frame with the given phase at the screen point of `world`.
  void TouchWorld(engine::Vec3 world, engine::TouchPhase phase, int fingerId = 0);
  // Queues a drag from one world point to another over `moveFrames` frames.
  void DragWorld(engine::Vec3 from, engine::Vec3 to, int moveFrames);

 private:
  engine::Scene scene_;
  engine::PhysicsWorld physics_{scene_};
  engine::Application app_;
  engine::ScriptedTouches touches_;
};

}  // namespace hoopsort::testing
