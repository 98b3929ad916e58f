#pragma once
// Scenes put together in code for the tests that draw: a material of one
// shading and colour, and an object that shows a mesh in a material.
#include <memory>
#include <utility>

#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"

namespace engine::testing {

inline MaterialPtr MakeMaterial(Shading shading, Color color, float smoothness = 0.5f) {
  auto m = std::make_shared<Material>();
  m->shading = shading;
  m->color = color;
  m->smoothness = smoothness;
  return m;
}

inline SceneObject* ShowMesh(Scene& scene, MeshPtr mesh, MaterialPtr material, Vec3 at, const char* name = "shape") {
  SceneObject* o = scene.CreateObject(name);
  o->SetPosition(at);
  o->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  o->AddComponent<MeshRenderer>()->SetMaterials({std::move(material)});
  return o;
}

}  // namespace engine::testing
