#pragma once
// RaycastHit: where a ray met a collider. The pointers are valid for the
// current frame; keep a Ref to hold on to the object longer.
#include "engine/math/math.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

struct RaycastHit {
  Collider* collider = nullptr;
  SceneObject* sceneObject = nullptr;  // the collider's own object
  Rigidbody* rigidbody = nullptr;      // the body it belongs to, if any
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // unit surface normal facing the ray's origin
  float distance = 0.0f;
};

}  // namespace engine
