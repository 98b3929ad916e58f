#pragma once
// The real scene file loaded headless with a physics world, and a level
// built into it the way a level start does: one hoop per colour entry of a
// row (Null skipped), one post per position with its row's capacity.
#include <memory>
#include <string>

#include "puzzle/level_data.h"
#include "engine/app/application.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"

namespace hoopsort::testing {

class BoardScene {
 public:
  BoardScene();
  ~BoardScene();

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Resets the pools and builds `level` with hoop skin `skin`.
  void Build(const Data& level, int skin);

  engine::Scene& scene() { return scene_; }
  engine::Application& app() { return app_; }
  engine::PhysicsWorld& world() { return world_; }

 private:
  engine::Scene scene_;
  engine::Application app_;
  engine::PhysicsWorld world_;
  std::string error_;
};

// Every post of the current level (its measured box around its root) and
// its top hoop lifted 1.5 towards the camera lie inside the screen, away
// from its top and bottom edges; failures name `what`.
void ExpectInView(const std::string& what);

// A level of `posts` posts of `capacity` places in the board layout of the
// shipped levels, the first `filled` posts full of hoops whose colours cycle
// through the twelve.
Data FilledLevel(int posts, int capacity, int filled);

}  // namespace hoopsort::testing
