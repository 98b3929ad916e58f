// The visual behaviours as the shipped scene places them, in the running game.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "fx/grid.h"
#include "fx/mask_follow.h"
#include "fx/peel_mask.h"
#include "fx/water.h"
#include "tests/support/game_harness.h"

namespace hoopsort {
namespace {

using engine::Vec3;

float SubMeshArea(const engine::Mesh& m, int s) {
  float area = 0;
  const auto& t = m.GetTriangles(s);
  for (size_t i = 0; i + 2 < t.size(); i += 3)
    area +=
        glm::length(glm::cross(m.vertices[t[i + 1]] - m.vertices[t[i]], m.vertices[t[i + 2]] - m.vertices[t[i]])) / 2;
  return area;
}

TEST(FxInGame, WaterMovesBehindTheBoardAndTheFloorIsAGrid) {
  testing::GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  h.Frames(30);
  auto* water = h.scene().Find("water")->GetComponent<Water>();
  ASSERT_TRUE(water && water->mesh);
  // Unwelded: every corner of every triangle a vertex of its own.
  ASSERT_GT(water->verts.size(), 0u);
  EXPECT_EQ(water->verts.size(), water->mesh->IndexCount());
  EXPECT_EQ(water->mesh->AllTriangles().back() + 1u, water->verts.size());
  EXPECT_TRUE(engine::Camera::main()->depthTextureMode & engine::DepthTextureDepth);
  float highest = 0;
  for (const Vec3& p : water->verts) highest = std::max(highest, std::abs(p.y));
  EXPECT_GT(highest, 0.01f);
  EXPECT_LE(highest, 0.12f + 0.08f + 0.06f + 1e-4f) << "the waves stay low";
  // Behind the board, below its top edge.
  EXPECT_GT(h.scene().Find("water")->position().z, 1.4f);

  auto* grid = h.scene().Find("floor")->GetComponent<Grid>();
  ASSERT_TRUE(grid && grid->mesh);
  EXPECT_EQ(grid->mesh->vertices.size(), 81u * 17u);  // 80 x 16 cells, wide enough for a wide monitor
  EXPECT_EQ(h.scene().Find("floor")->GetComponent<engine::MeshFilter>()->sharedMesh, grid->mesh);
}

TEST(FxInGame, TheTitleTagPeelsUnderTheFingerButNotUnderDragsOnTheBoard) {
  testing::GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  h.Frames(2);
  engine::SceneObject* paper = h.scene().Find("paper");
  ASSERT_TRUE(paper);
  MaskFollow* follow = nullptr;
  PeelMask* view = nullptr;
  for (engine::SceneObject* c : paper->children()) {
    if (!follow) follow = c->GetComponent<MaskFollow>();
    if (!view) view = c->GetComponent<PeelMask>();
  }
  ASSERT_TRUE(follow && view && view->mesh());
  const Vec3 tag = follow->frontside->sceneObject()->position();
  const Vec3 half = follow->frontside->bounds().extents;
  const float whole = 4 * half.x * half.y;
  EXPECT_NEAR(SubMeshArea(*view->mesh(), 0), whole, 1e-3f);

  // Down just below the tag's top edge: the paper camera lands the touch on
  // the tag, and the fold is taken from the top.
  const Vec3 grip = tag + Vec3(0.3f, half.y - 0.15f, 0);
  h.Touch(grip, engine::TouchPhase::Began);
  h.Frames(1);
  EXPECT_NEAR(follow->touchPos.x, grip.x, 0.2f);
  EXPECT_NEAR(follow->touchPos.y, grip.y, 0.2f);
  EXPECT_EQ(follow->foldPos, FoldPos::Top);
  h.Touch(grip - Vec3(0, 0.8f, 0), engine::TouchPhase::Moved);
  h.Frames(1);
  EXPECT_GT(SubMeshArea(*view->mesh(), 1), 0.5f) << "the flap shows over the tag";
  EXPECT_LT(SubMeshArea(*view->mesh(), 0), whole - 0.1f) << "the top of the tag is peeled away";
  h.Touch(grip - Vec3(0, 0.8f, 0), engine::TouchPhase::Ended);
  h.Frames(1);

  // Drags across the board fold from the bottom edge, far from the tag:
  // to the next post, down a row, up a row, and a wiggle.
  const Vec3 from = h.PostPoint(0);
  for (Vec3 by : {Vec3(2.2f, 0, 0), Vec3(0.5f, -3.4f, 0), Vec3(1, 3.4f, 0), Vec3(0.3f, 0.2f, 0)}) {
    h.Touch(from, engine::TouchPhase::Began);
    h.Frames(1);
    EXPECT_EQ(follow->foldPos, FoldPos::Bottom);
    h.Touch(from + by, engine::TouchPhase::Moved);
    h.Frames(1);
    h.Touch(from + by, engine::TouchPhase::Ended);
    h.Frames(1);
    EXPECT_NEAR(SubMeshArea(*view->mesh(), 0), whole, 1e-3f) << by.x << ", " << by.y;
    EXPECT_EQ(view->mesh()->GetTriangles(1).size(), 0u) << by.x << ", " << by.y;
  }
}

}  // namespace
}  // namespace hoopsort
