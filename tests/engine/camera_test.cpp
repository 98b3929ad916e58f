#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/screen.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

TEST(Camera, ScreenAndWorldPointsRoundTrip) {
  Screen::SetSize(540, 960);
  Scene scene;
  SceneObject* o = scene.CreateObject("Main Camera");
  o->SetPosition({0, 1, -10});
  Camera* cam = o->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), cam);

  // The point straight ahead lands in the middle of the screen.
  Vec3 mid = cam->WorldToScreenPoint({0, 1, 0});
  EXPECT_NEAR(mid.x, 270, 1e-3);
  EXPECT_NEAR(mid.y, 480, 1e-3);
  EXPECT_NEAR(mid.z, 10, 1e-4);
  // +x is to the right and +y up on screen.
  EXPECT_GT(cam->WorldToScreenPoint({1, 1, 0}).x, 270);
  EXPECT_GT(cam->WorldToScreenPoint({0, 2, 0}).y, 480);

  for (Vec3 world : {Vec3(2, 3, 0), Vec3(-1.5f, -2, 4)}) {
    Vec3 s = cam->WorldToScreenPoint(world);
    EXPECT_NEAR(glm::distance(cam->ScreenToWorldPoint(s), world), 0, 1e-3);
    Ray ray = cam->ScreenPointToRay(s);
    // The ray passes through the point.
    Vec3 toPoint = world - ray.origin;
    EXPECT_NEAR(glm::length(glm::cross(toPoint, ray.direction)), 0, 1e-3);
    EXPECT_GT(glm::dot(toPoint, ray.direction), 0);
  }
}

// With a fit shape, a narrower screen keeps the same width in view (the
// view grows taller) and a wider one the same height, for both kinds of
// camera; without one the height stays whatever the screen.
TEST(Camera, FitAspectKeepsTheWidthOnNarrowScreens) {
  Scene scene;
  SceneObject* o = scene.CreateObject("Main Camera");
  Camera* cam = o->AddComponent<Camera>();
  cam->fieldOfView = 30;
  cam->orthographicSize = 5;
  struct Case {
    int w, h;
    float fit;
    float heightScale;  // of the view, against the set field
  };
  const Case cases[] = {
      {540, 960, 0.5625f, 1.0f},     // the fit shape itself
      {1080, 2400, 0.5625f, 1.25f},  // a tall phone: 0.5625 / 0.45
      {1920, 1080, 0.5625f, 1.0f},   // wide: the height is kept
      {1080, 2400, 0.0f, 1.0f},      // no fit shape
  };
  for (const Case& c : cases) {
    Screen::SetSize(c.w, c.h);
    cam->fitAspect = c.fit;
    for (bool ortho : {false, true}) {
      cam->orthographic = ortho;
      const float set = ortho ? 10.0f : 2.0f * 10.0f * std::tan(glm::radians(15.0f));
      EXPECT_NEAR(cam->ViewHeightAt(10) / set, c.heightScale, 1e-4) << c.w << "x" << c.h << " ortho " << ortho;
      // The projection agrees: a point at the top edge of that view lands on
      // the top row of the screen.
      EXPECT_NEAR(cam->WorldToScreenPoint({0, cam->ViewHeightAt(10) / 2, 10}).y, c.h, 0.05f);
    }
  }
  Screen::SetSize(540, 960);
}

TEST(MeshRenderer, WorldBoundsFollowTransformAndInstancesAreOwnPerRenderer) {
  Scene scene;
  SceneObject* o = scene.CreateObject("o");
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{-1, -1, -1}, {1, 1, 1}};
  mesh->RecalculateBounds();
  o->AddComponent<MeshFilter>()->sharedMesh = mesh;
  auto* r = o->AddComponent<MeshRenderer>();
  auto shared = std::make_shared<Material>();
  r->SetMaterials({shared});
  o->SetPosition({5, 0, 0});
  o->SetLocalScale({2, 1, 1});
  o->SetLocalEulerAngles({0, 90, 0});
  Bounds b = r->WorldBounds();
  EXPECT_NEAR(glm::distance(b.center, Vec3(5, 0, 0)), 0, 1e-5);
  EXPECT_NEAR(b.extents.x, 1, 1e-5);  // the x scale now lies along z
  EXPECT_NEAR(b.extents.z, 2, 1e-5);

  SceneObject* copy = scene.Instantiate(*o);
  auto* rc = copy->GetComponent<MeshRenderer>();
  MaterialPtr mine = r->material();
  EXPECT_NE(mine, shared);
  EXPECT_EQ(r->material(), mine);
  mine->color = {1, 0, 0, 1};
  MaterialPtr theirs = rc->material();
  EXPECT_NE(theirs, mine);
  EXPECT_EQ(theirs->color, Color(1.0f));  // made from the shared material
}

}  // namespace
}  // namespace engine
