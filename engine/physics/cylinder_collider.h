#pragma once
// CylinderCollider: a solid cylinder around `center` along the object's own
// x, y or z axis (`direction` 0, 1 or 2), `height` long with flat ends. The
// length follows the world scale along the axis, the radius the larger of
// the other two. Cheaper to collide than the hull of a cylinder mesh.
#include "engine/physics/collider.h"

namespace engine {

struct CylinderColliderDef {
  Vec3 center{0.0f};
  float radius = 0.5f;
  float height = 1.0f;
  int direction = 1;
  bool enabled = true;
};

class CylinderCollider : public ComponentOf<CylinderCollider, Collider> {
 public:
  Vec3 center{0.0f};
  float radius = 0.5f;
  float height = 1.0f;
  int direction = 1;  // 0 = x, 1 = y, 2 = z; anything else reads as y

  CylinderCollider() = default;
  explicit CylinderCollider(const CylinderColliderDef& def)
      : center(def.center), radius(def.radius), height(def.height), direction(def.direction) {
    enabled = def.enabled;
  }

  ColliderKind kind() const override { return ColliderKind::Cylinder; }
  int axis() const { return direction >= 0 && direction <= 2 ? direction : 1; }

 protected:
  Bounds WorldBounds() const override;
};

}  // namespace engine
