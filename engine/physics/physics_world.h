#pragma once
// PhysicsWorld: the rigid-body simulation of one scene. It mirrors the
// scene's colliders and rigid bodies, steps them at the fixed rate when the
// Application calls FixedStep, writes dynamic bodies' poses back to their
// objects, and answers ray casts. Transforms, flags and collider fields
// changed by code are picked up before every step and every cast, so game
// code never talks to the world about them. One world per scene; game code
// reaches the world of the active scene through Physics:: (physics.h).
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/app/application.h"
#include "engine/math/math.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class Scene;

struct PhysicsWorldDef {
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  int solverIterations = 20;
  // A fixed step is cut into as many substeps (at most this many) as it
  // takes for no body to move further than a quarter of its thinnest size
  // in one, so thin fast bodies neither pass through each other nor knock
  // what they land on through a floor.
  int maxSubsteps = 8;
  // A body sleeps after resting below these speeds for a while.
  float sleepLinearSpeed = 0.04f;   // units per second
  float sleepAngularSpeed = 0.08f;  // radians per second
};

inline constexpr float kRayInfinity = std::numeric_limits<float>::infinity();

class PhysicsWorld final : public PhysicsStepper {
 public:
  explicit PhysicsWorld(Scene& scene, PhysicsWorldDef def = {});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world that serves `scene`, or null.
  static PhysicsWorld* Of(const Scene* scene);

  void FixedStep(float dt) override;

  // The nearest hit within maxDistance on the layers of `layerMask`. The
  // direction need not be unit length; a zero direction hits nothing.
  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance = kRayInfinity,
                                    LayerMask layerMask = kAllLayers);
  // Every collider the ray meets, each once at its nearest hit, nearest first.
  std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kRayInfinity,
                                     LayerMask layerMask = kAllLayers);

  // Pushes everything changed by code to the simulation now (steps and
  // casts do this themselves).
  void SyncTransforms();

  Vec3 gravity() const;
  void SetGravity(Vec3 g);

  // What the world holds right now, for tests and diagnostics.
  struct Counts {
    int bodies = 0;           // rigid bodies in the simulation
    int staticColliders = 0;  // live colliders without a body
    int bodyColliders = 0;    // live colliders on bodies
    int awakeBodies = 0;      // dynamic bodies not sleeping
  };
  Counts counts();

  struct Impl;

 private:
  Scene& scene_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
