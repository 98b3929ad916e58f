// Which post a tap beside the posts is for: the nearest one within half the
// gap to the next nearest, and within a fingertip's reach of a small post.
#include "play/tap_targets.h"

#include <gtest/gtest.h>

namespace hoopsort {
namespace {

ScreenRect R(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y1}}; }

TEST(TapTargets, TheNearestPostWithinItsReach) {
  // Two posts 30 px wide with a 30 px gap between them.
  const std::vector<ScreenRect> pair = {R(100, 100, 130, 200), R(160, 100, 190, 200)};
  // A lone post of 20 x 20 reaches as far as it is wide.
  const std::vector<ScreenRect> lone = {R(100, 100, 120, 120)};
  // Two small posts side by side: the fingertip areas overlap, the nearer wins.
  // A thin tall post far from a thin one: the far side reaches the post's width.
  const std::vector<ScreenRect> thin = {R(100, 100, 110, 200), R(300, 100, 310, 200)};
  const std::vector<ScreenRect> touching = {R(100, 100, 120, 120), R(120, 100, 140, 120)};
  struct Case {
    const char* what;
    const std::vector<ScreenRect>* posts;
    engine::Vec2 at;
    int post;
  };
  const Case cases[] = {
      {"inside", &pair, {115, 150}, 0},
      {"2 px outside, away from the neighbour", &pair, {98, 150}, 0},
      {"2 px outside, towards the neighbour", &pair, {132, 150}, 0},
      {"in the gap, nearer the left post", &pair, {144, 150}, 0},
      {"in the gap, nearer the right post", &pair, {146, 150}, 1},
      {"within half the gap", &pair, {86, 150}, 0},
      {"past half the gap", &pair, {84, 150}, -1},
      {"far to the side", &pair, {40, 150}, -1},
      {"above, within reach", &pair, {175, 212}, 1},
      {"lone post, 19 px off", &lone, {139, 110}, 0},
      {"lone post, 21 px off", &lone, {141, 110}, -1},
      {"touching, right half of the left post's reach", &touching, {119, 125}, 0},
      {"touching, the other's side", &touching, {121, 125}, 1},
      {"thin posts: a fingertip's 17 px", &thin, {127, 150}, 0},
      {"thin posts: past it", &thin, {128, 150}, -1},
      {"no posts", nullptr, {0, 0}, -1},
  };
  for (const Case& c : cases) {
    const std::vector<ScreenRect> none;
    EXPECT_EQ(PostForTap(c.posts ? *c.posts : none, c.at, kMinTapSide), c.post) << c.what;
  }
}

}  // namespace
}  // namespace hoopsort
