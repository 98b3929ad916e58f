#pragma once
// LevelMap: the level map page. It opens at the frontier's chapter, shows the
// cells and chapter headings of the part of the sheet on screen only (a small
// pool of cell objects is moved and refilled as the sheet scrolls, so a map
// of a thousand levels costs what one screenful does), and scrolls by drag or
// fling, the mouse wheel and the arrow, page and home/end keys. A tap on a
// passed level replays it; on the frontier it plays on.
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "ui/level_map_layout.h"

namespace engine {
class Canvas;
class SceneObject;
}

namespace hoopsort {

class Game;

class LevelMap : public engine::BehaviourOf<LevelMap> {
 public:
  // After the event system has delivered this frame's drag.
  int UpdateOrder() const override { return engine::UpdateStage::kLate; }
  void Start() override;
  void Update() override;

  // Shows the page at the frontier's chapter, read afresh from the stored
  // progress; the game page and the board hide under it.
  void Open();
  // Hides the page; the game page and the board show again.
  void Close();
  bool IsOpen() const;

  const MapContents& contents() const { return contents_; }
  const MapLayout& layout() const { return layout_; }
  MapScroll& scroll() { return scroll_; }
  // The window's height on the sheet (canvas units), as last laid out.
  float windowHeight() const { return windowHeight_; }
  // The cell object that shows `level` now; null when it is off screen.
  engine::SceneObject* CellOf(int level) const;
  // Cell objects made so far (the pool grows to a screenful, never further).
  size_t PoolSize() const { return cells_.size(); }
  // Lays the sheet out for the scroll as it stands (Update does it each frame).
  void Lay();

 private:
  struct Slot {
    engine::Ref<engine::SceneObject> go;
    int item = 0;  // the level or chapter index it shows; 0 / -1 = none
  };
  Game* game();
  void Measure();
  void Input();
  void Tapped(size_t slot);
  engine::SceneObject* TakeSlot(std::vector<Slot>& pool, engine::SceneObject* proto, size_t index);
  void FillCell(engine::SceneObject* cell, const MapCell& c);
  void FillChapter(engine::SceneObject* heading, int chapter);

  engine::Ref<engine::SceneObject> page_, sheet_, bar_, cellProto_, chapterProto_;
  engine::Ref<engine::Canvas> canvas_;
  MapContents contents_;
  MapLayout layout_;
  MapScroll scroll_;
  std::vector<float> tops_;
  MapWindow window_;
  std::vector<Slot> cells_, chapters_;
  float windowTop_ = 0.0f;     // page y of the window's top edge (below the bar)
  float windowHeight_ = 0.0f;
  float unitsPerPixel_ = 1.0f;
  float barHeight_ = 0.0f;  // the bar's own height, as the scene gives it
  float screenTop_ = 480.0f, screenBottom_ = -480.0f, screenWidth_ = 540.0f;
  bool open_ = false;
};

}  // namespace hoopsort
