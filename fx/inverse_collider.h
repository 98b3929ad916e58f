#pragma once
// InverseCollider: turns the mesh of its object inside out (normals negated,
// every triangle's winding reversed) and hands it to the object's mesh
// collider, so a hollow tube collides on its inner surface. The tube mesh
// generator calls Invert once it has built the mesh; inverting twice gives
// the original mesh back.
#include "engine/scene/behaviour.h"

namespace hoopsort {

class InverseCollider : public engine::BehaviourOf<InverseCollider> {
 public:
  void Invert();
};

}  // namespace hoopsort
