// Which rectangles a frame draws again, from two prints of what it draws.
#include "engine/render/gl/redraw.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

// A portrait target of 20000 pixels; the projection further down uses aspect 0.5 to match it.
constexpr int kW = 100, kH = 200;

// Prints made without a key share 7, so a test sees a changed frame only when it passes another
// key.
FramePrint Print(std::vector<PrintedDraw> draws, uint64_t frameKey = 7) {
  FramePrint p;
  p.frameKey = frameKey;
  p.draws = std::move(draws);
  return p;
}

TEST(PlanRedraw, DrawsTheWholeFrameWhenDrawsCannotBePairedOrTooMuchChanged) {
  const FramePrint before = Print({{1, {0, 0, 10, 10}, {}}, {2, {50, 50, 60, 60}, {}}});
  struct Case {
    const char* what;
    FramePrint now;
  };
  // Keys and rectangles stay equal to the earlier print, so only the flag can force a whole frame
  // here.
  FramePrint undescribed = before;
  undescribed.complete = false;
  // The last case keeps two draws, so they still pair up; what counts is the area, 100 x 150 or
  // 15000 of 20000 pixels.
  const Case cases[] = {
      {"the camera or the lighting changed", Print(before.draws, 8)},
      {"a draw came", Print({{1, {0, 0, 10, 10}, {}}, {2, {50, 50, 60, 60}, {}}, {3, {0, 0, 1, 1}, {}}})},
      {"a draw went", Print({{1, {0, 0, 10, 10}, {}}})},
      {"a pass could not say what it draws", undescribed},
      {"most of the screen changed", Print({{1, {0, 0, 10, 10}, {}}, {9, {0, 0, 100, 150}, {}}})},
  };
  for (const Case& c : cases) EXPECT_TRUE(PlanRedraw(before, c.now, kW, kH).whole) << c.what;
}

TEST(PlanRedraw, ChangedDrawsDirtyTheirOldAndNewRectanglesAndShadows) {
  const FramePrint before = Print({{1, {0, 0, 10, 10}, {}}, {2, {50, 50, 60, 60}, {40, 20, 60, 60}}, {3, {80, 0, 90, 10}, {}}});
  EXPECT_FALSE(PlanRedraw(before, before, kW, kH).whole);
  EXPECT_TRUE(PlanRedraw(before, before, kW, kH).rects.empty()) << "nothing changed, nothing is drawn";

  // The second draw moved up; its shadow went with it.
  FramePrint now = before;
  // The key stays 2, so the move has to be noticed from the rectangles alone.
  now.draws[1] = {2, {50, 150, 60, 160}, {40, 120, 60, 160}};
  RedrawPlan plan = PlanRedraw(before, now, kW, kH, {0.6f, 4, 2});
  ASSERT_FALSE(plan.whole);
  // The right and bottom ends are exclusive: {0, 0, 10, 10} holds pixels 0 to 9.
  auto covered = [&](int x, int y) {
    for (const PixelRect& r : plan.rects)
      if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
    return false;
  };
  EXPECT_TRUE(covered(55, 55) && covered(55, 155)) << "old and new places";
  EXPECT_TRUE(covered(41, 21) && covered(41, 121)) << "old and new shadows";
  // The old shadow starts at x = 40, so x = 38 is covered only if the rectangle grew by 2 pixels.
  EXPECT_TRUE(covered(38, 20)) << "grown by the reach";
  EXPECT_FALSE(covered(5, 5) || covered(85, 5)) << "unchanged draws stay as they are";

  // Same rectangle, another key (a colour, a texture): drawn again there.
  now = before;
  now.draws[0].key = 11;
  plan = PlanRedraw(before, now, kW, kH);
  // Old and new rectangles coincide and must come out as one, not grown, since no reach is passed.
  ASSERT_EQ(plan.rects.size(), 1u);
  EXPECT_EQ(plan.rects[0], (PixelRect{0, 0, 10, 10}));
}

TEST(MergeRects, LeavesAFewRectanglesThatDoNotOverlap) {
  std::vector<PixelRect> rects;
  // Neighbours share 3 columns (0 to 14, then 11 to 25) but lie 11 rows apart.
  for (int i = 0; i < 9; ++i) rects.push_back({i * 11, i * 21, i * 11 + 14, i * 21 + 10});  // overlap in x only
  rects.push_back({0, 190, 5, 195});
  rects.push_back({3, 192, 8, 199});  // overlaps the one before
  const std::vector<PixelRect> merged = MergeRects(rects, 4);
  ASSERT_LE(merged.size(), 4u);
  // Joining two rectangles can make the result run into a third, so each pair is checked.
  for (size_t a = 0; a < merged.size(); ++a)
    for (size_t b = a + 1; b < merged.size(); ++b) EXPECT_FALSE(merged[a].Touches(merged[b]));
  for (const PixelRect& r : rects) {
    bool inside = false;
    // A union equal to m means r adds nothing to it, so r lies wholly inside that one rectangle.
    for (const PixelRect& m : merged) inside |= m.Union(r) == m;
    EXPECT_TRUE(inside) << r.x0 << "," << r.y0;
  }
}

TEST(ScreenRectOf, CoversWhatIsInFrontAndTheWholeScreenForWhatIsBehind) {
  const Mat4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), 0.5f, 0.3f, 100.0f);
  const Mat4 view = glm::lookAtLH(Vec3(0, 0, -5), Vec3(0), Vec3(0, 1, 0));
  const PixelRect r = ScreenRectOf(Bounds{Vec3(0), Vec3(0.5f)}, proj * view, kW, kH);
  EXPECT_FALSE(r.empty());
  // At the origin the view is about 5.8 units high over 200 pixels, some 35 pixels a unit, so a
  // small box stays far below 5000.
  EXPECT_LT(r.area(), kW * kH / 4);
  EXPECT_TRUE(r.Touches({kW / 2, kH / 2, kW / 2 + 1, kH / 2 + 1}));
  // The box surrounds the eye, and corners behind it have no usable projection, so the answer must
  // be the whole screen.
  EXPECT_EQ(ScreenRectOf(Bounds{Vec3(0, 0, -5), Vec3(1)}, proj * view, kW, kH), PixelRect::Whole(kW, kH));
  EXPECT_TRUE(ScreenRectOf(Bounds{Vec3(50, 0, 0), Vec3(0.5f)}, proj * view, kW, kH).empty()) << "off to the side";
}

}  // namespace
}  // namespace engine
