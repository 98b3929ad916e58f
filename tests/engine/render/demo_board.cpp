/*
 * Fills a scene with a camera, a vertex-coloured backdrop, a base and three transparent posts
 * carrying stacks of lit hoops, so one frame uses unlit, lit and transparent shading together. The
 * base's top lies at y = 0, and the hoops are stacked upwards from there. It only adds to the
 * scene it is given and clears nothing.
 */
#include "tests/engine/render/demo_board.h"

#include "engine/render/camera.h"
#include "engine/render/shapes.h"
#include "tests/support/shown_meshes.h"

namespace engine::testing {
namespace {

// A big quad behind everything, shaded top to bottom.
MeshPtr Backdrop(Color top, Color bottom) {
  auto mesh = CreateBox({Vec3(90, 70, 0.1f)});
  for (const Vec3& v : mesh->vertices) {
    // Heights are the mesh's own, before the backdrop is moved into place: y = -14 and below takes
    // the bottom colour, 16 and above the top one, and y = 1 gives t = 0.5, an even mix.
    float t = glm::clamp((v.y + 14.0f) / 30.0f, 0.0f, 1.0f);
    Color c = glm::mix(bottom, top, t);
    mesh->colors32.push_back(Color32(glm::round(c * 255.0f)));
  }
  mesh->MarkChanged();
  return mesh;
}

}  // namespace

void BuildDemoBoard(Scene& scene) {
  SceneObject* eye = scene.CreateObject("Main Camera");
  eye->SetPosition({0, 6.0f, -13.5f});
  eye->SetRotation(glm::quatLookAtLH(glm::normalize(Vec3(0, 1.6f, 0) - eye->position()), Vec3(0, 1, 0)));
  Camera* camera = eye->AddComponent<Camera>();
  camera->fieldOfView = 40;
  camera->backgroundColor = Color(0.93f, 0.87f, 0.92f, 1);
  camera->depthTextureMode = DepthTextureDepth;

  auto backdrop = MakeMaterial(Shading::Unlit, Color(1), 0);
  backdrop->useVertexColor = true;
  ShowMesh(scene, Backdrop(Color(0.99f, 0.90f, 0.86f, 1), Color(0.80f, 0.74f, 0.93f, 1)), backdrop, {0, 2, 14},
           "backdrop");

  ShowMesh(scene, CreateBox({Vec3(6.6f, 0.5f, 2.4f)}), MakeMaterial(Shading::Lit, Color(0.99f, 0.93f, 0.86f, 1), 0.3f),
           {0, -0.25f, 0}, "base");

  auto glass = MakeMaterial(Shading::Transparent, Color(0.86f, 0.95f, 1.0f, 0.16f), 0.9f);
  auto tube = CreateCapsule({0.36f, 4.6f, 40, 10});
  const Color colors[] = {
      {0.96f, 0.26f, 0.34f, 1}, {1.0f, 0.78f, 0.16f, 1}, {0.22f, 0.56f, 0.98f, 1},
      {0.24f, 0.80f, 0.45f, 1}, {0.64f, 0.36f, 0.94f, 1}, {1.0f, 0.52f, 0.18f, 1},
  };
  // One row per post from the left, lowest hoop first; the numbers index colors, and -1 is an
  // empty place. The middle row starts with 3, green, which the DemoBoard test looks for in the
  // picture.
  const int stacks[3][4] = {{0, 1, 0, 2}, {3, 4, 3, -1}, {5, 2, -1, -1}};
  auto hoop = CreateRoundedTorus({0.66f, 0.38f, 0.42f, 0.14f, 64, 5});
  for (int p = 0; p < 3; ++p) {
    float x = (static_cast<float>(p) - 1.0f) * 2.0f;
    ShowMesh(scene, tube, glass, {x, 2.3f, 0}, "post");
    for (int k = 0; k < 4; ++k) {
      if (stacks[p][k] < 0) continue;
      auto mat = MakeMaterial(Shading::Lit, colors[stacks[p][k]], 0.65f);
      SceneObject* h = ShowMesh(scene, hoop, mat, {x, 0.23f + 0.44f * static_cast<float>(k), 0}, "hoop");
      h->SetLocalEulerAngles({0, 37.0f * static_cast<float>(k + p), 0});
    }
  }
}

}  // namespace engine::testing
