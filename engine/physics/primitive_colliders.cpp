// World bounds of the box, sphere and capsule colliders.
#include <algorithm>
#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/scene_object.h"

namespace engine {

// Transforms all eight corners, since under rotation or shear any of them may be the extreme on a
// world axis.
Bounds BoxCollider::WorldBounds() const {
  const Mat4 m = sceneObject()->LocalToWorld();
  const Vec3 half = glm::abs(size) * 0.5f;
  Bounds b;
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i pick the sign for x, y and z: i = 5 (binary 101) gives +x, -y, +z.
    Vec3 corner = center + Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
    Vec3 w = Vec3(m * Vec4(corner, 1.0f));
    if (i == 0)
      b = Bounds{w, Vec3(0.0f)};
    else
      b.Encapsulate(w);
  }
  return b;
}

Bounds SphereCollider::WorldBounds() const {
  Vec3 s = glm::abs(sceneObject()->lossyScale());
  float r = std::abs(radius) * std::max({s.x, s.y, s.z});
  return Bounds{sceneObject()->TransformPoint(center), Vec3(r)};
}

void CapsuleCollider::WorldSegment(Vec3& a, Vec3& b, float& worldRadius) const {
  const int ax = axis();
  const Vec3 s = glm::abs(sceneObject()->lossyScale());
  const float radial = std::max(s[(ax + 1) % 3], s[(ax + 2) % 3]);
  worldRadius = std::abs(radius) * radial;
  // Distance from the centre to each cap's centre. Height 2 and radius 0.5 at scale 1 give 1 - 0.5
  // = 0.5; height 0.5 would give -0.25, so it is held at 0 and the capsule becomes a sphere.
  const float half = std::max(0.0f, std::abs(height) * s[ax] * 0.5f - worldRadius);
  Vec3 dir(0.0f);
  dir[ax] = 1.0f;
  const Vec3 c = sceneObject()->TransformPoint(center);
  const Vec3 w = sceneObject()->rotation() * dir;
  a = c + w * half;
  b = c - w * half;
}

Bounds CapsuleCollider::WorldBounds() const {
  Vec3 a, b;
  float r;
  WorldSegment(a, b, r);
  return Bounds::FromMinMax(glm::min(a, b) - Vec3(r), glm::max(a, b) + Vec3(r));
}

}  // namespace engine
