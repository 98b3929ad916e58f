/*
 * Switches a confetti object on and off twice and checks that each activation plays a fresh burst
 * into the MeshFilter's mesh, which is left in place but empty once the lifetime has passed.
 */
#include "fx/confetti_burst.h"

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/random/random.h"
#include "engine/render/mesh_filter.h"
#include "engine/scene/scene.h"

namespace hoopsort {
namespace {

TEST(ConfettiBurst, PlaysEachTimeItsObjectIsSwitchedOnAndThenClears) {
  engine::Random::Seed(3);
  engine::Scene scene;
  engine::Application app(scene);
  engine::SceneObject* c0 = scene.CreateObject("c0");
  // Switched off before the burst is added, so that it cannot play until the first round.
  c0->SetActive(false);
  auto* filter = c0->AddComponent<engine::MeshFilter>();
  auto* burst = c0->AddComponent<ConfettiBurst>();
  burst->count = 30;
  burst->lifetime = 1.0f;
  app.Frame();
  EXPECT_FALSE(burst->Playing()) << "an inactive burst waits";

  for (int round = 0; round < 2; round++) {
    c0->SetActive(true);
    app.Frame();
    ASSERT_TRUE(burst->Playing()) << round;
    ASSERT_TRUE(filter->sharedMesh);
    // Each of the 30 bits has 4 vertices of its own, 120 in all.
    EXPECT_EQ(filter->sharedMesh->vertices.size(), 30u * 4u);
    app.RunFrames(15);
    // Up and out first; the bits spread over more than a unit.
    const engine::Bounds early = filter->sharedMesh->bounds;
    EXPECT_GT(early.center.y, 0.5f) << round;
    EXPECT_GT(early.Size().x, 1.0f) << round;
    app.RunFrames(60);
    // By now 1 + 15 + 60 = 76 frames have run since activation.
    EXPECT_FALSE(burst->Playing()) << round;
    EXPECT_TRUE(filter->sharedMesh->vertices.empty()) << round;
    c0->SetActive(false);
    app.Frame();
  }
}

}  // namespace
}  // namespace hoopsort
