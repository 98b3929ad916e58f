#pragma once
// Vector, quaternion, colour and bounds types shared by engine and game.
// Rotations follow the engine convention: Euler angles in degrees, applied
// about z, then x, then y (so q = qy * qx * qz); +y is up.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a in 0..1

// An axis-aligned box given by its centre and extents (half-sizes).
struct Bounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};

  Vec3 Size() const { return extents * 2.0f; }
  Vec3 Min() const { return center - extents; }
  Vec3 Max() const { return center + extents; }
  void SetMinMax(Vec3 min, Vec3 max);
  void Encapsulate(Vec3 point);
  void Encapsulate(const Bounds& other);
  bool Contains(Vec3 point) const;
  static Bounds FromMinMax(Vec3 min, Vec3 max);
};

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

Quat QuatFromEuler(Vec3 degrees);
Vec3 EulerFromQuat(Quat q);  // degrees, each in [0, 360)
Vec3 Lerp(Vec3 a, Vec3 b, float t);

// Text forms used in log lines: "(1.00, 2.00)" and "(1.00, 2.00, 3.00)".
std::string ToString(Vec2 v);
std::string ToString(Vec3 v);

}  // namespace engine
