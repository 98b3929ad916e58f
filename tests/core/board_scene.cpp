/*
 * Builds test levels in the real scene and checks that they fit the screen. Post::CreateLevel does
 * the building after both pools are reset, so Build can be called again for another level.
 * ExpectInView reads Post::pool, so it judges whatever level was built last, through the main
 * camera.
 */
#include "tests/core/board_scene.h"

#include "core/game.h"
#include "core/hoop.h"
#include "core/post.h"
#include "app/scene_types.h"
#include "engine/assets/resource_store.h"
#include "engine/assets/scene_loader.h"
#include "engine/app/screen.h"
#include "engine/render/camera.h"
#include "puzzle/board_layout.h"
#include "motion/scene_object_extension.h"

#include <gtest/gtest.h>

namespace hoopsort::testing {

BoardScene::BoardScene() : app_(scene_), world_(scene_) {
  app_.SetPhysics(&world_);
  RegisterSceneTypes();
  const auto result = engine::LoadScene(scene_, engine::DefaultAssetsRoot() / "hoopsort.scene");
  error_ = result.error;
  if (ok()) {
    // These tests build their own levels: the game must not start one.
    if (engine::SceneObject* game = scene_.Find("Game"))
      if (auto* g = game->GetComponent<Game>()) g->enabled = false;
    Post::SetUp();
    Hoop::SetUp();
  }
}

BoardScene::~BoardScene() {
  Post::Reset();
  Hoop::Reset();
}

void BoardScene::Build(const Data& level, int skin) {
  Post::Reset();
  Hoop::Reset();
  Post::CreateLevel(level, skin);
}

void ExpectInView(const std::string& what) {
  namespace SOE = SceneObjectExtension;
  using engine::Vec3;
  const engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  for (const auto& post : Post::pool) {
    engine::Bounds b = SOE::Bounds(post->go);
    b.center += SOE::Child(post->go, "obj")->position();
    if (!post->hoops.empty()) {
      const engine::Bounds top = SOE::Bounds(post->hoops.back()->go);
      // Both extreme corners of the lifted box are added, which covers all of it; an empty post
      // has no hoop to lift.
      b.Encapsulate(top.Max() + Vec3(0, 0, -1.5f));
      b.Encapsulate(top.Min() + Vec3(0, 0, -1.5f));
    }
    // The three bits of `corner` pick max or min in x, y and z: 5 is max x, min y, max z.
    for (int corner = 0; corner < 8; corner++) {
      const Vec3 p(corner & 1 ? b.Max().x : b.Min().x, corner & 2 ? b.Max().y : b.Min().y,
                   corner & 4 ? b.Max().z : b.Min().z);
      const Vec3 s = camera->WorldToScreenPoint(p);
      // On a 540 by 960 screen this allows x from 5.4 to 534.6 and y from 48 to 912, ends
      // excluded.
      EXPECT_TRUE(s.x > 0.01f * w && s.x < 0.99f * w && s.y > 0.05f * h && s.y < 0.95f * h)
          << what << ": a corner of a post at " << s.x << ", " << s.y << " is off the screen";
    }
  }
}

Data FilledLevel(int posts, int capacity, int filled) {
  Data d;
  d.vialPositions = LayoutPosts(posts, capacity).value();
  // Runs on across posts: with capacity 4 the fourth post starts again at colour 0, and 15 full
  // posts hold five hoops of each of the twelve.
  int colour = 0;
  for (int p = 0; p < posts; p++) {
    std::vector<BallColor> row(capacity, BallColor::Null);
    if (p < filled)
      for (BallColor& c : row) c = static_cast<BallColor>(colour++ % kColorCount);
    d.vialContents.push_back(row);
  }
  return d;
}

}  // namespace hoopsort::testing
