#include "levels/generator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "levels/board_layout.h"

namespace hoopsort {
namespace {

TEST(Generator, SameSeedSameLevelsOtherSeedOtherLevels) {
  LevelRng a(11), b(11), c(12);
  const GeneratedSet first = GenerateSet(14, a);
  const GeneratedSet again = GenerateSet(14, b);
  const GeneratedSet other = GenerateSet(14, c);
  ASSERT_TRUE(first.error.empty()) << first.error;
  ASSERT_EQ(first.levels.size(), 14u);
  ASSERT_EQ(again.levels.size(), 14u);
  int differing = 0;
  for (size_t i = 0; i < first.levels.size(); ++i) {
    EXPECT_EQ(first.levels[i].data, again.levels[i].data) << "level " << i + 1;
    EXPECT_EQ(first.levels[i].moves, again.levels[i].moves) << "level " << i + 1;
    if (!(first.levels[i].data == other.levels[i].data)) ++differing;
  }
  EXPECT_GE(differing, 10);
}

TEST(Generator, EveryLevelIsSolvedInItsRecordedMoves) {
  LevelRng rng(3);
  const GeneratedSet set = GenerateSet(20, rng);
  ASSERT_TRUE(set.error.empty()) << set.error;
  EXPECT_EQ(set.levels[0].moves, 1) << "the tutorial is one move";
  for (size_t i = 0; i < set.levels.size(); ++i) {
    const GeneratedLevel& level = set.levels[i];
    const SolveResult r = Solve(level.data);
    ASSERT_EQ(r.status, SolveStatus::Solved) << "level " << i + 1;
    EXPECT_EQ(r.moves, level.moves) << "level " << i + 1;
    EXPECT_GE(r.moves, level.shape.minMoves) << "level " << i + 1;
    EXPECT_EQ(level.data.vialContents.size(), level.data.vialPositions.size());
  }
}

TEST(Generator, CurveGrowsToEveryColourWithinTheBoard) {
  int maxColours = 0, maxCapacity = 0;
  double firstRoom = 0, lastRoom = 0;
  for (int n = 2; n <= kCurveLevels; ++n) {
    const LevelShape s = ShapeFor(n);
    const int posts = s.colours + s.spare;
    maxColours = std::max(maxColours, s.colours);
    maxCapacity = std::max(maxCapacity, s.capacity);
    EXPECT_TRUE(LayoutPosts(posts, s.capacity)) << "level " << n << " does not fit the board";
    const double room = static_cast<double>(s.spare) / posts;  // share of free places
    if (n == 2) firstRoom = room;
    lastRoom = room;
  }
  EXPECT_LE(ShapeFor(2).colours, 3);
  EXPECT_LE(ShapeFor(2).capacity, 4);
  EXPECT_EQ(ShapeFor(kCurveLevels).colours, kColorCount);
  EXPECT_EQ(maxColours, kColorCount);
  EXPECT_LE(maxCapacity, 6);
  EXPECT_LT(lastRoom, firstRoom / 2) << "later levels leave less room";
  // Colours never drop by more than the capacity swaps of a stage allow.
  for (int n = 3; n <= kCurveLevels; ++n) {
    EXPECT_GE(ShapeFor(n).colours + 4, ShapeFor(n - 1).colours);
  }
}

TEST(BoardLayout, PostsStayApartAndInsideTheBoard) {
  for (int posts = 1; posts <= kMaxPostsPerRow * kMaxRows; ++posts) {
    for (int capacity = 1; capacity <= 6; ++capacity) {
      auto layout = LayoutPosts(posts, capacity);
      if (!layout) continue;
      ASSERT_EQ(static_cast<int>(layout->size()), posts);
      for (size_t i = 0; i < layout->size(); ++i) {
        const V2 p = (*layout)[i];
        EXPECT_GE(p.x, kBoardMinX - 1e-4f);
        EXPECT_LE(p.x, kBoardMaxX + 1e-4f);
        EXPECT_GE(p.y, kBoardMinY - 1e-4f);
        EXPECT_LE(p.y, kBoardMaxY + 1e-4f);
        for (size_t j = 0; j < i; ++j) {
          const V2 q = (*layout)[j];
          if (std::abs(p.y - q.y) < 1e-4f) {
            EXPECT_GE(std::abs(p.x - q.x), kMinPostSpacing - 1e-4f) << posts << " posts";
          } else {
            EXPECT_GE(std::abs(p.y - q.y), PostTubeHeight(capacity)) << posts << " posts";
          }
        }
      }
      // Rows run top first, each left to right.
      for (size_t i = 1; i < layout->size(); ++i) {
        const V2 a = (*layout)[i - 1], b = (*layout)[i];
        EXPECT_TRUE(b.y < a.y - 1e-4f || (std::abs(b.y - a.y) < 1e-4f && b.x > a.x));
      }
    }
  }
  EXPECT_TRUE(LayoutPosts(18, 4));
  EXPECT_FALSE(LayoutPosts(18, 5)) << "three rows of tall posts overlap";
  EXPECT_TRUE(LayoutPosts(12, 6));
  EXPECT_FALSE(LayoutPosts(19, 3)) << "more than three rows of six";
  EXPECT_FALSE(LayoutPosts(0, 3));
}

}  // namespace
}  // namespace hoopsort
