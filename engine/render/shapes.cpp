#include "engine/render/shapes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

constexpr float kTau = glm::two_pi<float>();

// Adds triangle (a, b, c) wound so that it faces where its vertex normals
// point: clockwise seen from that side, as the engine's meshes are authored.
// Triangles of no area (at a pole, across a hard edge) are left out.
void AddFacing(const Mesh& m, std::vector<uint32_t>& tris, uint32_t a, uint32_t b, uint32_t c) {
  Vec3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
  if (glm::dot(face, face) < 1e-14f) return;
  if (glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]) < 0) std::swap(b, c);
  tris.insert(tris.end(), {a, b, c});
}

void AddQuad(const Mesh& m, std::vector<uint32_t>& tris, uint32_t v00, uint32_t v10, uint32_t v01,
             uint32_t v11) {
  AddFacing(m, tris, v00, v01, v10);
  AddFacing(m, tris, v10, v01, v11);
}

// One point of a profile in the (radius, height) half-plane with its normal.
struct ProfilePoint {
  Vec2 position;  // x: distance from the y axis, y: height
  Vec2 normal;
};

// Turns a profile about the y axis. Consecutive profile points at the same
// place make a hard edge (their quads have no area and are dropped).
MeshPtr Lathe(std::string name, const std::vector<ProfilePoint>& profile, int segments) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = std::move(name);
  segments = std::max(segments, 3);
  const int rows = static_cast<int>(profile.size());

  std::vector<float> along(rows, 0.0f);
  for (int k = 1; k < rows; ++k)
    along[k] = along[k - 1] + glm::distance(profile[k].position, profile[k - 1].position);
  const float length = rows > 1 && along.back() > 0 ? along.back() : 1.0f;

  const int columns = segments + 1;  // the seam is doubled for its texture coordinates
  for (int k = 0; k < rows; ++k) {
    for (int s = 0; s < columns; ++s) {
      float angle = kTau * static_cast<float>(s) / static_cast<float>(segments);
      float c = std::cos(angle), sn = std::sin(angle);
      const ProfilePoint& p = profile[k];
      mesh->vertices.push_back({p.position.x * c, p.position.y, p.position.x * sn});
      mesh->normals.push_back(glm::normalize(Vec3(p.normal.x * c, p.normal.y, p.normal.x * sn)));
      mesh->uv.push_back({static_cast<float>(s) / static_cast<float>(segments), along[k] / length});
    }
  }
  std::vector<uint32_t> tris;
  for (int k = 0; k + 1 < rows; ++k) {
    for (int s = 0; s < segments; ++s) {
      auto at = [&](int row, int col) { return static_cast<uint32_t>(row * columns + col); };
      AddQuad(*mesh, tris, at(k, s), at(k, s + 1), at(k + 1, s), at(k + 1, s + 1));
    }
  }
  mesh->SetTriangles(std::move(tris));
  mesh->RecalculateBounds();
  return mesh;
}

// Points of a circular arc around `centre` from angle a0 to a1 (radians,
// measured from +radius towards +height), normals pointing away from it.
void AddArc(std::vector<ProfilePoint>& out, Vec2 centre, float radius, float a0, float a1, int steps) {
  for (int i = 0; i <= steps; ++i) {
    float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
    Vec2 dir{std::cos(a), std::sin(a)};
    out.push_back({centre + dir * radius, dir});
  }
}

}  // namespace

MeshPtr CreateBox(const BoxDef& def) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Box";
  const Vec3 half = glm::abs(def.size) * 0.5f;
  std::vector<uint32_t> tris;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      Vec3 n(0.0f);
      n[axis] = sign;
      Vec3 u(0.0f), v(0.0f);
      u[(axis + 1) % 3] = 1.0f;
      v[(axis + 2) % 3] = 1.0f;
      auto base = static_cast<uint32_t>(mesh->vertices.size());
      for (int corner = 0; corner < 4; ++corner) {
        float cu = (corner & 1) ? 1.0f : -1.0f, cv = (corner & 2) ? 1.0f : -1.0f;
        mesh->vertices.push_back((n + u * cu + v * cv) * half);
        mesh->normals.push_back(n);
        mesh->uv.push_back({(cu + 1) * 0.5f, (cv + 1) * 0.5f});
      }
      AddQuad(*mesh, tris, base, base + 1, base + 2, base + 3);
    }
  }
  mesh->SetTriangles(std::move(tris));
  mesh->RecalculateBounds();
  return mesh;
}

MeshPtr CreateSphere(const SphereDef& def) {
  std::vector<ProfilePoint> profile;
  const float half = glm::half_pi<float>();
  AddArc(profile, {0, 0}, std::abs(def.radius), -half, half, std::max(def.rings, 2));
  return Lathe("Sphere", profile, def.segments);
}

MeshPtr CreateTorus(const TorusDef& def) {
  std::vector<ProfilePoint> profile;
  AddArc(profile, {std::abs(def.majorRadius), 0}, std::abs(def.minorRadius), 0, kTau,
         std::max(def.minorSegments, 3));
  return Lathe("Torus", profile, def.majorSegments);
}

MeshPtr CreateCylinder(const CylinderDef& def) {
  const float r = std::abs(def.radius), h = std::abs(def.height) * 0.5f;
  std::vector<ProfilePoint> profile;
  if (def.caps) profile.push_back({{0, -h}, {0, -1}});
  if (def.caps) profile.push_back({{r, -h}, {0, -1}});
  profile.push_back({{r, -h}, {1, 0}});
  profile.push_back({{r, h}, {1, 0}});
  if (def.caps) profile.push_back({{r, h}, {0, 1}});
  if (def.caps) profile.push_back({{0, h}, {0, 1}});
  return Lathe("Cylinder", profile, def.segments);
}

MeshPtr CreateCapsule(const CapsuleDef& def) {
  const float r = std::abs(def.radius);
  const float straight = std::max(std::abs(def.height) * 0.5f - r, 0.0f);
  const float half = glm::half_pi<float>();
  const int rings = std::max(def.capRings, 1);
  std::vector<ProfilePoint> profile;
  AddArc(profile, {0, -straight}, r, -half, 0, rings);
  AddArc(profile, {0, straight}, r, 0, half, rings);
  return Lathe("Capsule", profile, def.segments);
}

MeshPtr CreateRoundedTorus(const RoundedTorusDef& def) {
  const float a = std::abs(def.width) * 0.5f, b = std::abs(def.height) * 0.5f;
  const float c = std::clamp(def.cornerRadius, 0.0f, std::min(a, b));
  const float m = std::abs(def.majorRadius);
  const float q = glm::half_pi<float>();
  const int steps = std::max(def.cornerSegments, 1);
  // Around the section: outer top, inner top, inner bottom, outer bottom.
  std::vector<ProfilePoint> profile;
  AddArc(profile, {m + a - c, b - c}, c, 0, q, steps);
  AddArc(profile, {m - a + c, b - c}, c, q, 2 * q, steps);
  AddArc(profile, {m - a + c, -b + c}, c, 2 * q, 3 * q, steps);
  AddArc(profile, {m + a - c, -b + c}, c, 3 * q, 4 * q, steps);
  profile.push_back(profile.front());
  return Lathe("Rounded Torus", profile, def.majorSegments);
}

}  // namespace engine
