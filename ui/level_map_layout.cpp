// The level map's model: contents from the stored facts, the sheet's layout,
// the window's items and the scroll.
#include "ui/level_map_layout.h"

#include <cstdio>
#include "engine/locale/locale.h"

#include <algorithm>
#include <cmath>

#include "puzzle/stars.h"

namespace hoopsort {
namespace {

// Lets the lists of facts be shorter than the levels shown; a missing entry reads as the fallback.
template <class T>
T At(const std::vector<T>& v, int index, T fallback) {
  return index >= 0 && index < static_cast<int>(v.size()) ? v[index] : fallback;
}

// What a level brings, as the manifest says it ("7 colours", "capacity 5",
// "three rows"), in the language shown; a saying the game does not know
// shows as written.
constexpr const char* kElements[] = {engine::TrMark("mixed capacities"), engine::TrMark("one free post"),
                                     engine::TrMark("three rows")};

// sscanf reports success as soon as the number is read, whatever follows it, so the text is
// rebuilt from the number and compared: "7 colours" is translated, while "7 colours more" falls
// through and is shown as written.
std::string ElementText(const std::string& element) {
  int n = 0;
  if (std::sscanf(element.c_str(), "%d colours", &n) == 1 && element == std::to_string(n) + " colours")
    return engine::Format(engine::TrN("%d colour", "%d colours", static_cast<uint64_t>(n)), {engine::LocalNumber(n)});
  if (std::sscanf(element.c_str(), "capacity %d", &n) == 1 && element == "capacity " + std::to_string(n))
    return engine::Format(engine::Tr("capacity %d"), {engine::LocalNumber(n)});
  for (const char* known : kElements)
    if (element == known) return engine::Tr(known);
  return element;
}

// A chapter that straddles the last file lists only its file levels: with 120 files, chapter
// 101–150 looks at 101 to 120. The "drawn" line appears only when the chapter's first level is
// past the files.
std::string Brings(const MapFacts& facts, int first, int last) {
  if (first > facts.fileLevels) return engine::Tr("levels drawn from earlier ones");
  std::string line;
  for (int level = first; level <= std::min(last, facts.fileLevels); ++level) {
    const std::string element = At(facts.element, level - 1, std::string());
    if (element.empty()) continue;
    if (!line.empty()) line += " · ";
    line += ElementText(element);
  }
  return line.empty() ? line : engine::Format(engine::Tr("new: %s"), {line});
}

}  // namespace

MapContents BuildMapContents(const MapFacts& facts) {
  MapContents contents;
  contents.frontier = std::max(1, facts.frontier);
  const int fileLevels = std::max(0, facts.fileLevels);
  // Integer division rounds the files up to whole chapters: 120 becomes 150, so 121 to 150 show
  // too. A frontier of 163 raises the count to 163 and leaves a last chapter of 13 levels.
  const int fileRounded = (fileLevels + kChapterLevels - 1) / kChapterLevels * kChapterLevels;
  const int shown = std::max(fileRounded, std::max(contents.frontier, fileLevels));
  contents.cells.reserve(shown);
  for (int level = 1; level <= shown; ++level) {
    MapCell cell;
    cell.level = level;
    // Stars are worked out for passed levels only; the frontier and locked cells keep 0 even when
    // a best count is stored for them.
    if (level < contents.frontier) {
      cell.state = MapCell::State::Passed;
      cell.stars = StarsFor(At(facts.best, level - 1, 0), At(facts.par, level - 1, -1));
    } else {
      cell.state = level == contents.frontier ? MapCell::State::Frontier : MapCell::State::Locked;
    }
    if (level > fileLevels) cell.drawnFile = At(facts.drawnFile, level - 1, 0);
    contents.cells.push_back(cell);
  }
  // Needs all the cells built, since it sums their stars. The last chapter is cut at `shown`, so
  // one of 13 levels can earn 39 stars.
  for (int first = 1; first <= shown; first += kChapterLevels) {
    MapChapter chapter;
    chapter.first = first;
    chapter.last = std::min(shown, first + kChapterLevels - 1);
    for (int level = chapter.first; level <= chapter.last; ++level) chapter.stars += contents.cells[level - 1].stars;
    chapter.maxStars = kMaxStars * (chapter.last - chapter.first + 1);
    chapter.brings = Brings(facts, chapter.first, chapter.last);
    contents.chapters.push_back(std::move(chapter));
  }
  return contents;
}

// One ascending entry per chapter; VisibleItems relies on both for its binary search and its
// indexing.
std::vector<float> MapLayout::ChapterTops(const MapContents& contents) const {
  std::vector<float> tops;
  tops.reserve(contents.chapters.size());
  float y = 0.0f;
  for (const MapChapter& c : contents.chapters) {
    tops.push_back(y);
    y += ChapterHeight(c.last - c.first + 1);
  }
  return tops;
}

// Must add up the same heights as ChapterTops, or the scroll's range would not end where the last
// chapter does.
float MapLayout::SheetHeight(const MapContents& contents) const {
  float y = 0.0f;
  for (const MapChapter& c : contents.chapters) y += ChapterHeight(c.last - c.first + 1);
  return y;
}

// The columns are centred on 0: at a pitch of 104 they stand at -208, -104, 0, 104 and 208, and
// level 7 falls in the second.
float MapLayout::CellX(int level) const {
  const int column = (level - 1) % kChapterLevels % kMapColumns;
  return (static_cast<float>(column) - 0.5f * static_cast<float>(kMapColumns - 1)) * pitch;
}

// Level 57 is the seventh of its chapter, so in row 1: its middle is 132 + 1.5 * 104 = 288 below
// the chapter's top.
float MapLayout::CellY(float chapterTop, int level) const {
  const int row = (level - 1) % kChapterLevels / kMapColumns;
  return chapterTop + header + (static_cast<float>(row) + 0.5f) * pitch;
}

void VisibleItems(const MapLayout& layout, const MapContents& contents, const std::vector<float>& tops, float top,
                  float height, MapWindow& out) {
  out.levels.clear();
  out.chapters.clear();
  const float bottom = top + height;
  // The first chapter whose end lies below the window's top.
  auto first = std::upper_bound(tops.begin(), tops.end(), top);
  // upper_bound finds the first chapter starting below `top`, and the one before it holds `top`:
  // with tops 0, 1196 and 2392, a top of 1200 starts at index 1.
  size_t c = first == tops.begin() ? 0 : static_cast<size_t>(first - tops.begin()) - 1;
  for (; c < contents.chapters.size() && tops[c] < bottom; ++c) {
    const MapChapter& chapter = contents.chapters[c];
    if (tops[c] + layout.header > top) out.chapters.push_back(static_cast<int>(c));
    const int rows = layout.Rows(chapter.last - chapter.first + 1);
    const float rowsTop = tops[c] + layout.header;
    // Rows whose cells reach into the window (a cell is one pitch tall).
    const int firstRow = std::max(0, static_cast<int>(std::floor((top - rowsTop) / layout.pitch)));
    // floor, not a plain cast, matters when the window ends inside the heading: (100 - 132) / 104
    // floors to -1 and lists no row, where truncation would give row 0.
    const int lastRow = std::min(rows - 1, static_cast<int>(std::floor((bottom - rowsTop) / layout.pitch)));
    for (int row = firstRow; row <= lastRow; ++row)
      for (int col = 0; col < kMapColumns; ++col) {
        const int level = chapter.first + row * kMapColumns + col;
        // The last row may be partly filled: 13 levels take three rows of five, and the two places
        // left over are skipped.
        if (level <= chapter.last) out.levels.push_back(level);
      }
  }
}

// A sheet shorter than the window gets a range of 0 and cannot scroll. The offset is clamped again
// because the window may have grown since.
void MapScroll::SetRange(float sheetHeight, float windowHeight) {
  maxOffset = std::max(0.0f, sheetHeight - windowHeight);
  offset = std::clamp(offset, 0.0f, maxOffset);
}

void MapScroll::JumpTo(float to) {
  offset = std::clamp(to, 0.0f, maxOffset);
  velocity = 0.0f;
}

// Clearing the velocity lets a touch catch a running fling.
void MapScroll::BeginDrag() {
  dragging = true;
  velocity = 0.0f;
}

// Speed is a blend of 0.4 old and 0.6 new: from rest, 30 units in 0.02 s (1500 a second) gives
// 900, and the same again gives 1260. A zero `dt` moves the sheet but leaves the speed alone.
void MapScroll::Drag(float units, float dt) {
  offset = std::clamp(offset + units, 0.0f, maxOffset);
  if (dt > 0.0f) {
    // The fling's speed follows the last few frames of the drag.
    const float speed = std::clamp(units / dt, -kMaxSpeed, kMaxSpeed);
    velocity = velocity * 0.4f + speed * 0.6f;
  }
}

void MapScroll::EndDrag() {
  dragging = false;
  if (std::abs(velocity) < kRest) velocity = 0.0f;
}

void MapScroll::Nudge(float units) { JumpTo(offset + units); }

// Reaching either end stops the fling there. The exponential slows it alike at any frame rate, two
// steps of 0.01 s losing as much speed as one of 0.02 s, but never gets to zero by itself, so
// kRest ends it.
void MapScroll::Step(float dt) {
  if (dragging || velocity == 0.0f) return;
  offset += velocity * dt;
  if (offset <= 0.0f || offset >= maxOffset) {
    offset = std::clamp(offset, 0.0f, maxOffset);
    velocity = 0.0f;
    return;
  }
  velocity *= std::exp(-kFriction * dt);
  if (std::abs(velocity) < kRest) velocity = 0.0f;
}

}  // namespace hoopsort
