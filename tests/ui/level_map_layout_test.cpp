// The level map's model without a scene: what the cells and chapters show,
// which items a window of the sheet holds, and the scroll.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ui/level_map_layout.h"

namespace hoopsort {
namespace {

MapFacts Facts(int fileLevels, int frontier) {
  MapFacts f;
  f.fileLevels = fileLevels;
  f.frontier = frontier;
  const int n = std::max(fileLevels, frontier);
  f.best.assign(n, 0);
  f.par.assign(n, 10);
  f.drawnFile.assign(n, 0);
  f.element.assign(n, "");
  return f;
}

TEST(MapContents, StatesStarsAndChapters) {
  MapFacts f = Facts(120, 53);
  f.best[0] = 10;   // in par
  f.best[1] = 12;   // two over
  f.best[2] = 30;   // far over
  f.best[50] = 9;   // level 51, chapter 2
  f.best[60] = 10;  // level 61 is past the frontier: a best there earns nothing shown
  f.element[11] = "3 colours";
  f.element[29] = "capacity 4";
  f.element[99] = "one free post";
  const MapContents m = BuildMapContents(f);
  ASSERT_EQ(m.cells.size(), 150u);  // the files' levels in whole chapters
  EXPECT_EQ(m.cells[0].stars, 3);
  EXPECT_EQ(m.cells[1].stars, 2);
  EXPECT_EQ(m.cells[2].stars, 1);
  EXPECT_EQ(m.cells[3].stars, 0);  // passed without a solution (skipped)
  EXPECT_EQ(m.cells[3].state, MapCell::State::Passed);
  EXPECT_EQ(m.cells[52].state, MapCell::State::Frontier);
  EXPECT_EQ(m.cells[53].state, MapCell::State::Locked);
  EXPECT_EQ(m.cells[60].stars, 0);
  EXPECT_EQ(m.cells[149].state, MapCell::State::Locked);
  EXPECT_EQ(m.FrontierChapter(), 1);

  ASSERT_EQ(m.chapters.size(), 3u);
  EXPECT_EQ(m.chapters[0].first, 1);
  EXPECT_EQ(m.chapters[0].last, 50);
  EXPECT_EQ(m.chapters[0].stars, 6);
  EXPECT_EQ(m.chapters[0].maxStars, 150);
  EXPECT_EQ(m.chapters[0].brings, "new: 3 colours · capacity 4");
  EXPECT_EQ(m.chapters[1].stars, 3);
  EXPECT_EQ(m.chapters[1].brings, "new: one free post");
  EXPECT_EQ(m.chapters[2].first, 101);
  EXPECT_EQ(m.chapters[2].last, 150);
  EXPECT_EQ(m.chapters[2].brings, "");
}

// Past the last file the map grows with the frontier, and each level played
// there names the file it drew.
TEST(MapContents, LevelsPastTheFilesShowAsPlayed) {
  MapFacts f = Facts(100, 103);
  f.drawnFile[100] = 17;
  f.drawnFile[101] = 64;
  f.best[100] = 10;
  const MapContents m = BuildMapContents(f);
  ASSERT_EQ(m.cells.size(), 103u);
  EXPECT_EQ(m.cells[100].drawnFile, 17);
  EXPECT_EQ(m.cells[100].stars, 3);
  EXPECT_EQ(m.cells[101].drawnFile, 64);
  EXPECT_EQ(m.cells[99].drawnFile, 0);
  EXPECT_EQ(m.cells[102].state, MapCell::State::Frontier);
  ASSERT_EQ(m.chapters.size(), 3u);
  EXPECT_EQ(m.chapters[2].first, 101);
  EXPECT_EQ(m.chapters[2].last, 103);
  EXPECT_EQ(m.chapters[2].maxStars, 9);
  EXPECT_EQ(m.chapters[2].brings, "levels drawn from earlier ones");
}

// Every item that reaches into the window is listed, and nothing else: the
// window's answer against a scan of every cell and heading, at many offsets
// and heights, over a sheet whose last chapter is short.
TEST(MapWindow, ListsExactlyTheItemsReachingIntoTheWindow) {
  const MapContents m = BuildMapContents(Facts(1000, 1013));
  const MapLayout layout;
  const std::vector<float> tops = layout.ChapterTops(m);
  const float sheet = layout.SheetHeight(m);
  std::mt19937 rng(5);
  MapWindow w;
  for (int trial = 0; trial < 300; ++trial) {
    const float height = std::uniform_real_distribution<float>(200.0f, 1400.0f)(rng);
    const float top = trial == 0 ? 0.0f : trial == 1 ? sheet - height
                                                      : std::uniform_real_distribution<float>(0.0f, sheet - height)(rng);
    VisibleItems(layout, m, tops, top, height, w);
    std::vector<int> levels, chapters;
    for (size_t c = 0; c < m.chapters.size(); ++c) {
      if (tops[c] < top + height && tops[c] + layout.header > top) chapters.push_back(static_cast<int>(c));
      for (int level = m.chapters[c].first; level <= m.chapters[c].last; ++level) {
        const float y = layout.CellY(tops[c], level);
        if (y + layout.pitch * 0.5f > top && y - layout.pitch * 0.5f < top + height) levels.push_back(level);
      }
    }
    ASSERT_EQ(w.levels, levels) << "window " << top << " + " << height;
    ASSERT_EQ(w.chapters, chapters) << "window " << top << " + " << height;
  }
  EXPECT_NEAR(sheet, 20 * layout.ChapterHeight(50) + layout.ChapterHeight(13), 0.01f);
}

TEST(MapScroll, AFlingSlowsToRestInsideTheSheet) {
  MapScroll s;
  s.SetRange(5000.0f, 800.0f);
  EXPECT_FLOAT_EQ(s.maxOffset, 4200.0f);
  s.BeginDrag();
  for (int i = 0; i < 5; ++i) s.Drag(20.0f, 1.0f / 60.0f);  // 1200 units a second
  EXPECT_FLOAT_EQ(s.offset, 100.0f);
  s.EndDrag();
  float last = s.offset;
  int frames = 0;
  while (s.velocity != 0.0f && frames < 600) {
    s.Step(1.0f / 60.0f);
    EXPECT_GT(s.offset, last);  // it carries on the way it was flung
    last = s.offset;
    ++frames;
  }
  EXPECT_LT(frames, 200) << "comes to rest within a few seconds";
  EXPECT_GT(s.offset, 300.0f);

  // A fling towards an end stops at it.
  s.BeginDrag();
  s.Drag(-90.0f, 1.0f / 60.0f);
  s.EndDrag();
  for (int i = 0; i < 600; ++i) s.Step(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(s.offset, 0.0f);
  EXPECT_FLOAT_EQ(s.velocity, 0.0f);

  // Wheel and keys jump within the range; a short sheet does not scroll.
  s.Nudge(-500.0f);
  EXPECT_FLOAT_EQ(s.offset, 0.0f);
  s.Nudge(99999.0f);
  EXPECT_FLOAT_EQ(s.offset, 4200.0f);
  s.SetRange(600.0f, 800.0f);
  EXPECT_FLOAT_EQ(s.offset, 0.0f);
  EXPECT_FLOAT_EQ(s.maxOffset, 0.0f);
}

}  // namespace
}  // namespace hoopsort
