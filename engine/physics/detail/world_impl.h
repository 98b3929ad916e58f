/*
 * Owns both sides of the simulation: Bullet's own objects as plain members, and one heap record
 * per body and collider, which in turn own their Bullet shapes and objects. Records refer to each
 * other, and bodyOf to them, by raw pointer, so those links must be cleared before a record is
 * freed. The order of the members is part of the design, since later ones take the addresses of
 * earlier ones.
 */
#pragma once
// PhysicsWorld::Impl: the Bullet world and the records that mirror the
// scene (engine-internal).
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/physics/detail/physics_records.h"
#include "engine/physics/physics_world.h"

namespace engine {

struct PhysicsWorld::Impl {
  Impl(Scene& scene, const PhysicsWorldDef& def);
  ~Impl();

  // Brings the Bullet side up to date with the scene.
  void Sync();
  void Step(float dt);
  int Substeps(float dt) const;
  void WriteBack();
  std::vector<RaycastHit> Cast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, bool nearestOnly);

  // Sync stages.
  void Reconcile();
  void ReadBody(detail::BodyRecord& b);
  void UpdateCollider(detail::ColliderRecord& c, bool moved, bool structural);
  void FindOwner(detail::ColliderRecord& c);
  bool ChainHolds(const detail::ColliderRecord& c) const;
  void PlaceCollider(detail::ColliderRecord& c, bool& changed);
  bool RefreshShape(detail::ColliderRecord& c, bool& changed);
  void ApplyStatic(detail::ColliderRecord& c);
  void RemoveStatic(detail::ColliderRecord& c);
  void GatherColliders();
  void Rebuild(detail::BodyRecord& b);
  void RemoveBody(detail::BodyRecord& b);
  void MoveBody(detail::BodyRecord& b);
  void MarkDirty(detail::BodyRecord* b);
  void WakeAll();
  void WakeTouching(const btCollisionObject& o);
  btTransform ShapeWorldTransform(const detail::ColliderRecord& c) const;

  Scene& scene;
  PhysicsWorldDef def;
  btDefaultCollisionConfiguration config;
  // The dispatcher needs the configuration, and the world below needs all four, so this order must
  // stay.
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  // Destroyed before the world above, which holds raw pointers to their Bullet objects, so those
  // objects must leave the world first.
  std::vector<std::unique_ptr<detail::BodyRecord>> bodies;
  std::vector<std::unique_ptr<detail::ColliderRecord>> colliders;
  std::unordered_map<const SceneObject*, detail::BodyRecord*> bodyOf;
  uint64_t seenRegistry = 0;
  uint64_t seenEpoch = 0;
  bool somethingGone = false;
  bool anyDirty = false;
  bool wakeAll = false;
};

}  // namespace engine
