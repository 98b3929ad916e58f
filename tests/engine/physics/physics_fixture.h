#pragma once
// Small physics scenes for the tests and the step benchmark: a scene with
// its world, and builders for the shapes the board uses (a hoop-like ring
// of capsules, a rod, an open tube of many small quads).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/gtx/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh.h"
#include "engine/scene/scene.h"

namespace engine::testing {

struct PhysicsScene {
  Scene scene;
  PhysicsWorld world{scene};

  PhysicsScene() { scene.MakeActive(); }

  SceneObject* Object(const std::string& name, Vec3 position = Vec3(0.0f), SceneObject* parent = nullptr) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetPosition(position);
    return o;
  }
  SceneObject* Box(const std::string& name, Vec3 position, Vec3 size = Vec3(1.0f), int layer = 0) {
    SceneObject* o = Object(name, position);
    o->SetLayer(layer);
    o->AddComponent<BoxCollider>(BoxColliderDef{.size = size});
    return o;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.FixedStep(0.02f);
  }
};

// An open-topped square tube: a floor and four walls facing inwards, each
// cut into cells of about `cell` so that contacts meet many inner edges.
inline MeshPtr OpenTubeMesh(float halfWidth, float height, float cell) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "open tube";
  std::vector<uint32_t> tris;
  // One face: origin o, edges u and v, cut into cells; wound so that the
  // normal u x v points into the tube.
  auto face = [&](Vec3 o, Vec3 u, Vec3 v) {
    int nu = std::max(1, static_cast<int>(glm::length(u) / cell + 0.5f));
    int nv = std::max(1, static_cast<int>(glm::length(v) / cell + 0.5f));
    uint32_t base = static_cast<uint32_t>(mesh->vertices.size());
    Vec3 n = glm::normalize(glm::cross(u, v));
    for (int j = 0; j <= nv; ++j)
      for (int i = 0; i <= nu; ++i) {
        mesh->vertices.push_back(o + u * (float(i) / nu) + v * (float(j) / nv));
        mesh->normals.push_back(n);
      }
    for (int j = 0; j < nv; ++j)
      for (int i = 0; i < nu; ++i) {
        uint32_t a = base + j * (nu + 1) + i, b = a + 1, c = a + (nu + 1), d = c + 1;
        tris.insert(tris.end(), {a, b, d, a, d, c});
      }
  };
  const float w = halfWidth, h = height;
  face({-w, 0, w}, {2 * w, 0, 0}, {0, 0, -2 * w});  // floor, facing up
  face({-w, 0, -w}, {2 * w, 0, 0}, {0, h, 0});      // back wall (z = -w), facing +z
  face({w, 0, w}, {-2 * w, 0, 0}, {0, h, 0});       // front wall, facing -z
  face({-w, 0, w}, {0, 0, -2 * w}, {0, h, 0});      // left wall, facing +x
  face({w, 0, -w}, {0, 0, 2 * w}, {0, h, 0});       // right wall, facing -x
  mesh->SetTriangles(tris);
  mesh->RecalculateBounds();
  return mesh;
}

struct RingShape {
  float radius = 0.4f;      // centre line of the ring
  float thickness = 0.07f;  // radius of the capsules
  int pieces = 8;
};

// A hoop-like dynamic body: capsules along the sides of a regular polygon,
// each on a child object turned so that its x axis runs along the side.
inline SceneObject* Ring(Scene& scene, const std::string& name, Vec3 position, RingShape shape = {}) {
  SceneObject* ring = scene.CreateObject(name);
  ring->SetPosition(position);
  ring->AddComponent<Rigidbody>(RigidbodyDef{.mass = 0.2f, .angularDrag = 0.5f});
  const float step = 2.0f * 3.14159265f / shape.pieces;
  const float side = 2.0f * shape.radius * std::sin(step * 0.5f);
  for (int i = 0; i < shape.pieces; ++i) {
    float a = step * (i + 0.5f);
    SceneObject* piece = scene.CreateObject(name + " piece " + std::to_string(i), ring);
    piece->SetLocalPosition({std::cos(a) * shape.radius * std::cos(step * 0.5f), 0,
                             std::sin(a) * shape.radius * std::cos(step * 0.5f)});
    piece->SetLocalRotation(glm::rotation(Vec3(1, 0, 0), Vec3(-std::sin(a), 0, std::cos(a))));
    piece->AddComponent<CapsuleCollider>(CapsuleColliderDef{
        .radius = shape.thickness, .height = side + 2.0f * shape.thickness, .direction = 0});
  }
  return ring;
}

// A static post: the open tube with a rod standing in its middle.
inline SceneObject* Post(Scene& scene, const std::string& name, Vec3 position, float height = 3.0f) {
  SceneObject* post = scene.CreateObject(name);
  post->SetPosition(position);
  post->AddComponent<MeshCollider>(MeshColliderDef{.mesh = OpenTubeMesh(0.6f, height, 0.1f)});
  SceneObject* rod = scene.CreateObject(name + " rod", post);
  rod->SetLocalPosition({0, height * 0.5f, 0});
  rod->AddComponent<CapsuleCollider>(CapsuleColliderDef{.radius = 0.1f, .height = height, .direction = 1});
  return post;
}

// FNV-1a over the bits of every object's world pose, in creation order.
inline uint64_t HashPoses(const std::vector<SceneObject*>& objects) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i) {
      h ^= (bits >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  for (SceneObject* o : objects) {
    Vec3 p = o->position();
    Quat q = o->rotation();
    for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) mix(f);
  }
  return h;
}

}  // namespace engine::testing
