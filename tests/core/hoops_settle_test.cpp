// Hoops of every skin fall into their posts' tubes and come to rest in a
// stack, in the order of the level row, for every capacity the levels use.
#include <gtest/gtest.h>

#include <string>

#include "core/hoop.h"
#include "core/post.h"
#include "engine/physics/rigidbody.h"
#include "puzzle/board_layout.h"
#include "motion/scene_object_extension.h"
#include "tests/core/board_scene.h"

namespace hoopsort::testing {
namespace {

namespace SOE = SceneObjectExtension;
using engine::Vec3;

// Every hoop inside its post's tube, resting on the floor or on the hoop
// below it, in stack order, not moving.
void ExpectStacked(const std::string& what) {
  for (const auto& post : Post::pool) {
    const Vec3 base = post->go->position();
    const float bottom = SOE::Bottom(post->go).y;
    const float top = SOE::Top(post->go).y;
    float below = bottom;
    for (size_t i = 0; i < post->hoops.size(); i++) {
      const Hoop* h = post->hoops[i];
      const Vec3 p = h->go->position();
      const engine::Bounds b = SOE::Bounds(h->go);
      ASSERT_LT(std::abs(p.x - base.x), 0.15f) << what << " hoop " << i << " left its tube sideways";
      ASSERT_LT(std::abs(p.z - base.z), 0.15f) << what << " hoop " << i;
      ASSERT_GT(b.Min().y, below - 0.03f) << what << " hoop " << i << " sank into what is below it";
      ASSERT_LT(b.Min().y, below + 0.08f) << what << " hoop " << i << " floats above what is below it";
      ASSERT_LT(b.Max().y, top + 1e-3f) << what << " hoop " << i;
      const auto* body = h->go->GetComponent<engine::Rigidbody>();
      ASSERT_LT(glm::length(body->velocity()), 0.02f) << what << " hoop " << i << " still moves";
      below = b.Max().y;
    }
  }
}

TEST(HoopsSettle, EverySkinStacksInEveryCapacity) {
  BoardScene board;
  ASSERT_TRUE(board.ok()) << board.error();
  // One level with posts of every capacity the levels use, full ones and one
  // with a single hoop.
  Data level;
  const int capacities[] = {3, 4, 5, 6, 4, 3};
  const int fill[] = {3, 4, 5, 6, 1, 0};
  level.vialPositions = LayoutPosts(6, 6).value();
  int colour = 0;
  for (int p = 0; p < 6; p++) {
    std::vector<BallColor> row(capacities[p], BallColor::Null);
    for (int k = capacities[p] - fill[p]; k < capacities[p]; k++) row[k] = static_cast<BallColor>(colour++ % 12);
    level.vialContents.push_back(row);
  }
  for (int skin = 0; skin < Hoop::kSkinCount; skin++) {
    const std::string what = Hoop::kTemplateNames[skin];
    board.Build(level, skin);
    board.app().RunFrames(150);
    ExpectStacked(what);
    if (::testing::Test::HasFatalFailure()) return;
    // At rest means at rest: another second changes nothing.
    std::vector<Vec3> before;
    for (const auto& h : Hoop::pool) before.push_back(h->go->position());
    board.app().RunFrames(60);
    for (size_t i = 0; i < before.size(); i++)
      ASSERT_LT(glm::length(Hoop::pool[i]->go->position() - before[i]), 2e-3f) << what << " jitters";

    // Hoops dropped from the drop point (just below the top of the post)
    // fall down the tube onto the stack, or onto the floor of an empty post.
    for (int target : {4, 5, 4}) {
      Post& post = *Post::pool[target];
      Hoop& h = Hoop::Create(BallColor::Purple, skin);
      h.go->SetPosition(SOE::Top(post.go) + Vec3(0, -0.7f, 0));
      post.Push(&h);
      board.app().RunFrames(20);
    }
    board.app().RunFrames(130);
    ExpectStacked(what + " after drops");
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace hoopsort::testing
