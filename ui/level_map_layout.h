#pragma once
// The level map's model, free of the scene: what each level's cell shows,
// the chapters of 50 levels with what each brings in and its stars, where
// every cell and chapter heading stands on the scrolling sheet, which of them
// a window of the sheet shows, and the scroll itself (drag, fling with
// momentum, wheel and keys), kept inside the sheet.
//
// Sheet coordinates are canvas units with y growing downwards from the top
// of the first chapter; x is measured from the sheet's middle.
#include <string>
#include <vector>

namespace hoopsort {

inline constexpr int kChapterLevels = 50;
inline constexpr int kMapColumns = 5;

struct MapCell {
  enum class State { Passed, Frontier, Locked };
  int level = 0;
  State state = State::Locked;
  int stars = 0;      // 0..3 from the best count and par
  int drawnFile = 0;  // the earlier level file a level past the last one drew; 0 = its own file
};

struct MapChapter {
  int first = 0, last = 0;  // level numbers, inclusive
  int stars = 0;
  int maxStars = 0;          // three for every level of the chapter
  std::string brings;        // what the chapter brings in, as one line ("" = nothing new)
};

// What the map shows, level by level and chapter by chapter.
struct MapContents {
  std::vector<MapCell> cells;  // cells[i] is level i + 1
  std::vector<MapChapter> chapters;
  int frontier = 1;
  int FrontierChapter() const { return (frontier - 1) / kChapterLevels; }
};

// The facts the contents come from, one value per level from 1.
struct MapFacts {
  int fileLevels = 0;              // levels that play their own file: 1..fileLevels
  int frontier = 1;                // the level to play next
  std::vector<int> best;           // best[i]: fewest moves of level i + 1, 0 = not solved
  std::vector<int> par;            // par[i]: optimal count of the file level i + 1 plays, -1 unknown
  std::vector<int> drawnFile;      // drawnFile[i]: the file a level past the last one drew, 0 = none
  std::vector<std::string> element;  // element[i]: what level i + 1's file brings first, "" = nothing
};

// Levels 1..fileLevels are always shown (whole chapters, locked past the
// frontier); levels past the files only up to the frontier, as they are
// played. A chapter of levels past the files says so as what it brings.
MapContents BuildMapContents(const MapFacts& facts);

// Where things stand on the sheet.
struct MapLayout {
  float header = 132.0f;  // a chapter's heading, above its rows
  float pitch = 104.0f;   // from one cell's middle to the next, both ways
  float footer = 24.0f;   // the gap after a chapter's last row

  int Rows(int levels) const { return (levels + kMapColumns - 1) / kMapColumns; }
  float ChapterHeight(int levels) const { return header + static_cast<float>(Rows(levels)) * pitch + footer; }
  // The top of each chapter and the sheet's whole height.
  std::vector<float> ChapterTops(const MapContents& contents) const;
  float SheetHeight(const MapContents& contents) const;
  // The middle of level `level`'s cell (from 1), given its chapter's top.
  float CellX(int level) const;
  float CellY(float chapterTop, int level) const;
};

// The cells and headings a window of the sheet shows: levels by number and
// chapters by index, each listed once, in sheet order.
struct MapWindow {
  std::vector<int> levels;
  std::vector<int> chapters;
};
// What a window from `top` to `top + height` (sheet units) shows, with any
// part of a cell or heading inside counting as shown.
void VisibleItems(const MapLayout& layout, const MapContents& contents, const std::vector<float>& tops, float top,
                  float height, MapWindow& out);

// The sheet's scroll: the window's top in sheet units.
struct MapScroll {
  float offset = 0.0f;
  float velocity = 0.0f;  // units a second, carried on after a fling
  float maxOffset = 0.0f;
  bool dragging = false;

  // A fling loses speed in proportion to its speed (kFriction per second,
  // an exponential slowing) and stops once slower than kRest units a second.
  static constexpr float kFriction = 3.5f;
  static constexpr float kRest = 12.0f;
  static constexpr float kMaxSpeed = 9000.0f;

  void SetRange(float sheetHeight, float windowHeight);
  void JumpTo(float to);
  void BeginDrag();
  // The finger moved the sheet by `units` (positive: the sheet goes up, so
  // the window shows further down) in `dt` seconds.
  void Drag(float units, float dt);
  void EndDrag();  // the fling carries on with the drag's speed
  void Nudge(float units);  // a wheel turn or a key: a jump, and no fling
  // The fling of one frame.
  void Step(float dt);
};

}  // namespace hoopsort
