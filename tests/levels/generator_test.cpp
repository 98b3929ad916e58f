/*
 * Tests the level generator, the difficulty curve it follows and the layout that places posts on
 * the board. Generated levels are solved again here, so their stored move counts are checked
 * against the solver and not just against themselves. ShapeFor gives the shape of each level
 * number, and CurveElements tells at which level something new first appears; the curve test holds
 * the two against each other. The layout test goes through the post counts and capacities one by
 * one.
 */
#include "levels/generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "puzzle/board_layout.h"
#include "puzzle/position_key.h"

namespace hoopsort {
namespace {

TEST(Generator, SameSeedSameLevelsOnAnyThreadsOtherSeedOtherLevels) {
  // The arguments are the number of levels, the seed and the number of threads. The same seed runs
  // on one thread and on four, so a result that depended on which thread finished first would
  // show.
  const GeneratedSet first = GenerateSet(14, 11, 1);
  const GeneratedSet again = GenerateSet(14, 11, 4);
  const GeneratedSet other = GenerateSet(14, 12, 4);
  ASSERT_TRUE(first.error.empty()) << first.error;
  ASSERT_EQ(first.levels.size(), 14u);
  ASSERT_EQ(again.levels.size(), 14u);
  ASSERT_EQ(other.levels.size(), 14u);
  int differing = 0;
  for (size_t i = 0; i < first.levels.size(); ++i) {
    EXPECT_EQ(first.levels[i].data, again.levels[i].data) << "level " << i + 1;
    EXPECT_EQ(first.levels[i].moves, again.levels[i].moves) << "level " << i + 1;
    EXPECT_EQ(first.levels[i].measures.score, again.levels[i].measures.score) << "level " << i + 1;
    if (!(first.levels[i].data == other.levels[i].data)) ++differing;
  }
  // Level 1 is the fixed tutorial and cannot differ, so this asks for 10 of the other 13. A few
  // small levels may coincide by chance.
  EXPECT_GE(differing, 10);
}

TEST(Generator, EveryLevelIsProvenMeasuredAndNew) {
  const GeneratedSet set = GenerateSet(24, 3);
  ASSERT_TRUE(set.error.empty()) << set.error;
  EXPECT_EQ(set.levels[0].moves, 1) << "the tutorial is one move";
  EXPECT_EQ(set.levels[0].data, TutorialLevel().data);
  std::set<std::string> keys;
  for (size_t i = 0; i < set.levels.size(); ++i) {
    const GeneratedLevel& level = set.levels[i];
    // Solved afresh from the level data, so a wrong move count stored by the generator is caught.
    const SolveResult r = Solve(level.data);
    ASSERT_EQ(r.status, SolveStatus::Solved) << "level " << i + 1;
    EXPECT_EQ(r.moves, level.moves) << "level " << i + 1;
    EXPECT_EQ(level.measures.par, level.moves) << "level " << i + 1;
    EXPECT_TRUE(level.measures.complete) << "level " << i + 1 << ": " << level.measures.detail;
    // The one-move tutorial is exempt; every later level needs two moves even if its shape would
    // ask for fewer.
    if (i > 0) EXPECT_GE(r.moves, std::max(2, level.shape.minMoves)) << "level " << i + 1;
    EXPECT_EQ(level.data.vialContents.size(), level.data.vialPositions.size());
    // Inserting reports false when the key is already in the set, which means an earlier level has
    // the same position.
    EXPECT_TRUE(keys.insert(PositionKey(PuzzleFromData(level.data))).second) << "level " << i + 1 << " repeats one";
  }
}

int LevelOf(const std::string& element) {
  for (const CurveElement& e : CurveElements()) {
    if (e.element.Name() == element) return e.level;
  }
  // An unknown name fails the test but still returns 0, so a loop that runs up to that level has
  // nothing to do.
  ADD_FAILURE() << "no element " << element;
  return 0;
}

TEST(Generator, CurveBringsEachElementGentlyWithinTheBoard) {
  std::map<int, std::string> elementAt;
  for (const CurveElement& e : CurveElements()) elementAt[e.level] = e.element.Name();
  int maxColours = 0, maxCapacity = 0, rests = 0;
  bool mixed = false, oneFree = false, threeRows = false;
  // Starts at 2 because level 1 does not come from the curve.
  for (int n = 2; n <= 1000; ++n) {
    const LevelShape s = ShapeFor(n);
    maxColours = std::max(maxColours, s.colours);
    maxCapacity = std::max(maxCapacity, s.LargestCapacity());
    EXPECT_TRUE(LayoutPosts(s.Posts(), s.LargestCapacity())) << "level " << n << " does not fit the board";
    // The largest board the hints and the frame rate are measured on.
    const int hoops = s.colours * s.capacity + s.tallColours;
    // The hoop count is one full post per colour, plus one hoop for each colour on a taller post:
    // 8 colours of 4 with 2 tall ones make 34. Boards that need a third row have the lower limit.
    EXPECT_LE(hoops, s.Posts() > 2 * kMaxPostsPerRow ? 36 : 40) << "level " << n;
    EXPECT_LE(s.Posts(), 14) << "level " << n;
    EXPECT_GE(s.minMoves, 2) << "level " << n;
    mixed = mixed || s.tallColours > 0;
    oneFree = oneFree || s.spare == 1;
    threeRows = threeRows || s.Posts() > 2 * kMaxPostsPerRow;
    if (s.hardness == 0) ++rests;
    auto it = elementAt.find(n);
    // Checked both ways: the listed level must carry its element, and any other level must carry
    // none.
    EXPECT_EQ(s.element.Name(), it == elementAt.end() ? "" : it->second) << "level " << n;
    if (it != elementAt.end()) {
      // The first level of an element is the easiest pick, and plain
      // otherwise: a new colour on short posts with room, anything else
      // with few colours or many spare posts.
      const std::string& e = it->second;
      EXPECT_EQ(s.hardness, 0) << e;
      if (e.find("colours") != std::string::npos) {
        EXPECT_EQ(s.capacity, 3) << e;
        EXPECT_EQ(s.tallColours, 0) << e;
        EXPECT_GE(s.spare, 2) << e;
      } else if (e == "three rows") {
        EXPECT_GE(s.spare, 4) << e;
      } else {
        EXPECT_LE(s.colours, 4) << e;
      }
    }
  }
  // The limits must be reached somewhere on the curve, not merely kept.
  EXPECT_EQ(maxColours, kColorCount);
  EXPECT_EQ(maxCapacity, 6);
  EXPECT_TRUE(mixed && oneFree && threeRows);
  // Levels 2 to 1000 hold about 99 groups of ten; 95 leaves a little room.
  EXPECT_GE(rests, 95) << "a rest after every climb of ten";
  EXPECT_LE(ShapeFor(2).colours, 3);
  // Nothing new arrives before its level.
  for (int n = 2; n < LevelOf("mixed capacities"); ++n) EXPECT_EQ(ShapeFor(n).tallColours, 0) << "level " << n;
  // Begins at 12, so the levels before that are not held to two spare posts.
  for (int n = 12; n < LevelOf("one free post"); ++n) EXPECT_GE(ShapeFor(n).spare, 2) << "level " << n;
  for (int n = 2; n < LevelOf("capacity 6"); ++n) {
    // Two steps in one check: at most 4 before capacity 5 is introduced, then at most 5 until
    // capacity 6.
    EXPECT_LE(ShapeFor(n).LargestCapacity(), n < LevelOf("capacity 5") ? 4 : 5) << "level " << n;
  }
  for (int n = 2; n < LevelOf("three rows"); ++n) EXPECT_LE(ShapeFor(n).Posts(), 2 * kMaxPostsPerRow) << "level " << n;
}

TEST(Generator, ScrambledBoardsKeepTheirHoopsAndAreProven) {
  // Eight colours on posts of four, two of them five tall, and one free
  // post: dealt at random such a board is seldom proven in good time.
  LevelShape shape;
  shape.colours = 8;
  shape.capacity = 4;
  shape.tallColours = 2;
  shape.spare = 1;
  shape.scramble = 70;
  shape.minMoves = 8;
  shape.stateBudget = 300'000;
  LevelRng rng(9);
  const std::vector<GeneratedLevel> found = GenerateCandidates(shape, rng, 3);
  ASSERT_EQ(found.size(), 3u);
  for (const GeneratedLevel& level : found) {
    const Puzzle p = PuzzleFromData(level.data);
    // Scrambling must not end on a board that is already sorted.
    EXPECT_FALSE(LevelComplete(p));
    std::map<BallColor, int> count;
    std::map<int, int> posts;
    for (size_t i = 0; i < p.stacks.size(); ++i) {
      ++posts[p.capacity[i]];
      for (BallColor c : p.stacks[i]) ++count[c];
    }
    // Eight colours need six posts of four and two of five; the free post has the normal capacity,
    // which makes seven of four.
    EXPECT_EQ(posts, (std::map<int, int>{{4, 7}, {5, 2}}));
    std::map<int, int> coloursOfCount;
    for (const auto& [colour, n] : count) ++coloursOfCount[n];
    // Six colours have 4 hoops and two have 5, 34 in all, so scrambling has neither lost nor
    // recoloured a hoop.
    EXPECT_EQ(coloursOfCount, (std::map<int, int>{{4, 6}, {5, 2}})) << "every colour fills one post";
    EXPECT_GE(level.moves, shape.minMoves);
    EXPECT_EQ(Solve(level.data).moves, level.moves);
  }
}

TEST(BoardLayout, PostsStayApartAndInsideTheBoard) {
  for (int posts = 1; posts <= kMaxPostsPerRow * kMaxRows; ++posts) {
    for (int capacity = 1; capacity <= 6; ++capacity) {
      auto layout = LayoutPosts(posts, capacity);
      // Not every pair has a layout. The fixed cases at the end make sure that this does not skip
      // the ones that matter.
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
          // Equal heights within the tolerance mean the same row, where the sideways spacing
          // counts. Posts of different rows need a full tube's height between them, whatever their
          // x.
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
        // The order matters because a post's index is its place in the layout: either the row is
        // lower, or it is the same row further right.
        EXPECT_TRUE(b.y < a.y - 1e-4f || (std::abs(b.y - a.y) < 1e-4f && b.x > a.x));
      }
    }
  }
  // 18 posts fill three rows of six and fit with capacity 4 but not 5, while two rows still have
  // room for capacity 6.
  EXPECT_TRUE(LayoutPosts(18, 4));
  EXPECT_FALSE(LayoutPosts(18, 5)) << "three rows of tall posts overlap";
  EXPECT_TRUE(LayoutPosts(12, 6));
  EXPECT_FALSE(LayoutPosts(19, 3)) << "more than three rows of six";
  EXPECT_FALSE(LayoutPosts(0, 3));
}

}  // namespace
}  // namespace hoopsort
