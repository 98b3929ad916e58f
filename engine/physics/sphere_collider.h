#pragma once
// SphereCollider: a sphere of `radius` around `center` in the object's own
// space; the radius grows with the largest axis of the object's world scale.
#include "engine/physics/collider.h"

namespace engine {

struct SphereColliderDef {
  Vec3 center{0.0f};
  float radius = 0.5f;
  bool enabled = true;
};

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
 public:
  Vec3 center{0.0f};
  float radius = 0.5f;

  SphereCollider() = default;
  explicit SphereCollider(const SphereColliderDef& def) : center(def.center), radius(def.radius) {
    enabled = def.enabled;
  }

  ColliderKind kind() const override { return ColliderKind::Sphere; }

 protected:
  Bounds WorldBounds() const override;
};

}  // namespace engine
