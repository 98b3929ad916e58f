/*
 * Loads the real scene with physics and fills it with test levels. The constructor loads it and
 * sets up the post and hoop pools, Build resets them and creates a level, and the destructor
 * resets them again. Check ok() before Build: after a failed load the pools are not set up.
 */
#include "tests/board/board_scene.h"

#include "core/game.h"
#include "core/hoop.h"
#include "core/post.h"
#include "core/scene_types.h"
#include "engine/assets/resource_store.h"
#include "engine/assets/scene_loader.h"
#include "levels/board_layout.h"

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
  // The pools are static and outlive this object, so they are reset here, while the scene still
  // exists.
  Post::Reset();
  Hoop::Reset();
}

void BoardScene::Build(const Data& level, int skin) {
  Post::Reset();
  Hoop::Reset();
  for (size_t i = 0; i < level.vialPositions.size(); i++) {
    std::vector<Hoop*> row;
    for (BallColor c : level.vialContents[i])
      if (c != BallColor::Null) row.push_back(&Hoop::Create(c, skin));
    // Capacity counts the Null entries too: a row of four with two Null gives two hoops on a post
    // for four.
    Post::Create(ToVector2(level.vialPositions[i]), row, static_cast<int32_t>(level.vialContents[i].size()));
  }
}

Data FilledLevel(int posts, int capacity, int filled) {
  Data d;
  d.vialPositions = LayoutPosts(posts, capacity).value();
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
