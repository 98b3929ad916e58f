#pragma once
// CapsuleCollider: a capsule around `center` along the object's own x, y or
// z axis (`direction` 0, 1 or 2). `height` is the whole length, caps
// included; a height below twice the radius gives a sphere. The length
// follows the world scale along the axis, the radius the larger of the
// other two axes.
#include "engine/physics/collider.h"

namespace engine {

struct CapsuleColliderDef {
  Vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  bool enabled = true;
};

class CapsuleCollider : public ComponentOf<CapsuleCollider, Collider> {
 public:
  Vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0 = x, 1 = y, 2 = z; anything else reads as y

  CapsuleCollider() = default;
  explicit CapsuleCollider(const CapsuleColliderDef& def)
      : center(def.center), radius(def.radius), height(def.height), direction(def.direction) {
    enabled = def.enabled;
  }

  ColliderKind kind() const override { return ColliderKind::Capsule; }
  int axis() const { return direction >= 0 && direction <= 2 ? direction : 1; }

  // The capsule in world space: the centres of its two caps and its radius.
  void WorldSegment(Vec3& a, Vec3& b, float& worldRadius) const;

 protected:
  Bounds WorldBounds() const override;
};

}  // namespace engine
