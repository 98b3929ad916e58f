#pragma once
// The world's mirror of the scene's physics components (engine-internal).
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/math.h"
#include "engine/physics/detail/physics_link.h"
#include "engine/physics/detail/physics_shapes.h"
#include "engine/physics/physics_world.h"

namespace engine {
class Collider;
class Rigidbody;
class SceneObject;
}  // namespace engine

namespace engine::detail {

struct PhysicsRecord {
  virtual ~PhysicsRecord() = default;
  // The component is being destroyed; the world drops the record before
  // its next step or cast.
  virtual void ComponentGone() = 0;
};

// A rigid transform plus the scale it carries (no shear).
struct Pose {
  Vec3 p{0.0f};
  Quat q{1, 0, 0, 0};
  Vec3 s{1.0f};
  bool operator==(const Pose&) const = default;
};

struct BodyRecord;

struct ColliderRecord final : PhysicsRecord {
  Collider* component = nullptr;
  PhysicsWorld::Impl* world = nullptr;

  // Membership: the owning body (null for static scenery) and the objects
  // from the collider's own object up to, not including, the owner's object
  // (up to the root when static), to notice re-parenting cheaply.
  BodyRecord* owner = nullptr;
  std::vector<const SceneObject*> chain;
  bool chainValid = false;

  bool active = false;  // object active in hierarchy
  bool live = false;    // enabled, active and with a shape
  int layer = 0;
  Vec3 scale{1.0f};     // world scale of the collider's object
  btTransform placement = btTransform::getIdentity();  // shape frame: in the owner's frame, or the world
  btTransform childLocal = btTransform::getIdentity();  // shape frame relative to the body's centre of mass

  ShapeKey key;
  bool hasKey = false;
  bool problemLogged = false;
  std::unique_ptr<BuiltShape> built;
  std::unique_ptr<btCollisionObject> object;  // static scenery only
  bool inWorld = false;

  void ComponentGone() override;
};

struct BodySettings {
  float mass = 1.0f, drag = 0.0f, angularDrag = 0.0f;
  bool useGravity = true, isKinematic = false;
  uint32_t constraints = 0;
  float friction = 0.5f, restitution = 0.0f;
  bool operator==(const BodySettings&) const = default;
};

struct BodyRecord final : PhysicsRecord {
  Rigidbody* component = nullptr;
  PhysicsWorld::Impl* world = nullptr;

  BodySettings settings;
  bool hasSettings = false;
  bool active = false;
  bool dirty = true;      // compound, mass or flags must be rebuilt
  Pose pose;              // the object's world pose as last seen or written
  bool hasPose = false;
  bool poseMoved = false;  // code moved the object since the last sync
  bool badPoseLogged = false;

  std::vector<ColliderRecord*> colliders;  // live colliders, in creation order
  btVector3 com{0, 0, 0};                  // centre of mass in the object's frame
  float thinHalf = 0.0f;                   // half the body's thinnest size (0: no shape)
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::unique_ptr<btRigidBody> body;
  bool inWorld = false;
  btVector3 keptLinear{0, 0, 0}, keptAngular{0, 0, 0};  // velocities while out of the world
  btTransform lastWritten = btTransform::getIdentity();

  bool dynamic() const { return !settings.isKinematic; }
  void ComponentGone() override;
};

}  // namespace engine::detail
