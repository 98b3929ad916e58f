// The level files the game ships: every one builds into posts that the
// camera shows whole, and a sample of them (every 25th level and the
// biggest) settles into stacks.
#include <gtest/gtest.h>

#include <string>

#include "core/hoop.h"
#include "puzzle/level_file.h"
#include "core/post.h"
#include "engine/assets/resource_store.h"
#include "engine/physics/rigidbody.h"
#include "motion/scene_object_extension.h"
#include "tests/core/board_scene.h"

namespace hoopsort::testing {
namespace {

namespace SOE = SceneObjectExtension;

// Reads data1, data2 and so on until a number has no file, so a gap ends the list: with data1,
// data2 and data4 present, only the first two are returned. A file that does not decode fails the
// test but does not stop the scan. Since it is left out of the list, each level is paired with its
// own number.
std::vector<std::pair<int, Data>> ShippedLevels() {
  std::vector<std::pair<int, Data>> out;
  engine::ResourceStore store(engine::DefaultAssetsRoot());
  for (int n = 1;; n++) {
    auto asset = store.Load("data" + std::to_string(n));
    if (!asset) break;
    LevelDecodeResult decoded = DecodeLevel(asset->bytes);
    EXPECT_TRUE(decoded.data) << "data" << n << ": " << decoded.error;
    if (decoded.data) out.emplace_back(n, *decoded.data);
  }
  return out;
}

// Empty places are stored as BallColor::Null and add 0.
size_t HoopCount(const Data& d) {
  size_t n = 0;
  for (const auto& row : d.vialContents)
    for (BallColor c : row) n += c != BallColor::Null;
  return n;
}

TEST(ShippedLevels, EveryLevelIsInViewAndASampleSettles) {
  const auto levels = ShippedLevels();
  if (levels.empty()) GTEST_SKIP() << "no level files under " << engine::DefaultAssetsRoot();
  BoardScene board;
  ASSERT_TRUE(board.ok()) << board.error();

  size_t biggest = 0;
  for (size_t i = 0; i < levels.size(); i++) {
    // The strict comparison keeps the first of several equally big levels.
    if (HoopCount(levels[i].second) > HoopCount(levels[biggest].second)) biggest = i;
    board.Build(levels[i].second, static_cast<int>(i % Hoop::kSkinCount));
    ExpectInView("level " + std::to_string(levels[i].first));
    // Stops at the first failure, which may also be a file that did not decode, instead of
    // repeating it for the levels that follow.
    if (::testing::Test::HasFailure()) return;
  }

  for (size_t i = 0; i < levels.size(); i++) {
    // With no file left out, the indexes 0, 25 and 50 are data1, data26 and data51.
    if (i % 25 != 0 && i != biggest) continue;
    const std::string what = "level " + std::to_string(levels[i].first);
    board.Build(levels[i].second, static_cast<int>(i % Hoop::kSkinCount));
    board.app().RunFrames(150);
    for (const auto& post : Post::pool) {
      // Climbs the stack from the post's bottom. A hoop's underside may lie from 0.04 under to
      // 0.08 over the surface below it, and its own top is then the surface for the next hoop.
      float below = SOE::Bottom(post->go).y;
      for (const Hoop* h : post->hoops) {
        const engine::Bounds b = SOE::Bounds(h->go);
        ASSERT_LT(std::abs(h->go->position().x - post->go->position().x), 0.15f) << what;
        ASSERT_NEAR(b.Min().y, below + 0.02f, 0.06f) << what << ": out of stack order or not resting";
        ASSERT_LT(glm::length(h->go->GetComponent<engine::Rigidbody>()->velocity()), 0.02f) << what;
        below = b.Max().y;
      }
    }
  }
}

}  // namespace
}  // namespace hoopsort::testing
