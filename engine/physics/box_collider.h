#pragma once
// BoxCollider: a box of `size` around `center`, both in the object's own
// space (so scaled by its world scale).
#include "engine/physics/collider.h"

namespace engine {

struct BoxColliderDef {
  Vec3 center{0.0f};
  Vec3 size{1.0f};
  bool enabled = true;
};

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
 public:
  Vec3 center{0.0f};
  Vec3 size{1.0f};

  BoxCollider() = default;
  explicit BoxCollider(const BoxColliderDef& def) : center(def.center), size(def.size) { enabled = def.enabled; }

  ColliderKind kind() const override { return ColliderKind::Box; }

 protected:
  Bounds WorldBounds() const override;
};

}  // namespace engine
