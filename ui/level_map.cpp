// The level map page: the pool of cells and headings laid over the part of
// the sheet on screen, the scroll's input, and taps on the cells.
#include "ui/level_map.h"
#include "engine/locale/locale.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/game.h"
#include "engine/app/screen.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/log/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "puzzle/stars.h"
#include "engine/time/time.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "motion/scene_object_extension.h"
#include "motion/tween.h"
#include "services/sound.h"

namespace hoopsort {
namespace {

namespace SOE = SceneObjectExtension;

// The two star colours repeat the values the ending page paints its stars with in
// ShowMovesOnEnding; change them together or the pages stop matching.
const engine::Color kStarWon{1.0f, 0.76f, 0.2f, 1.0f};
const engine::Color kStarMissing{0.86f, 0.8f, 0.72f, 1.0f};
const engine::Color kCellPassed{1.0f, 0.98f, 0.94f, 1.0f};
const engine::Color kCellFrontier{1.0f, 0.7f, 0.22f, 1.0f};
const engine::Color kCellLocked{0.84f, 0.8f, 0.75f, 1.0f};

// Null both when the child is missing and when it lacks a T, so each caller tests the pointer and
// a scene without that part is passed over.
template <class T>
T* Part(engine::SceneObject* o, std::string_view name) {
  engine::SceneObject* child = SOE::Child(o, name);
  return child ? child->GetComponent<T>() : nullptr;
}

void SetText(engine::SceneObject* o, std::string_view name, const std::string& value) {
  if (auto* t = Part<engine::Text>(o, name); t && t->text != value) t->text = value;
}

void Show(engine::SceneObject* o, std::string_view name, bool on) {
  if (engine::SceneObject* child = SOE::Child(o, name); child && child->activeSelf() != on) child->SetActive(on);
}

}  // namespace

Game* LevelMap::game() { return sceneObject()->GetComponent<Game>(); }

// Looks up the scene's parts once. page_ doubles as the sign that the map can be used: clearing it
// here turns Open and Lay into no-ops and keeps IsOpen false, which is why Measure and Lay use the
// sheet, the bar and the prototypes without testing them.
void LevelMap::Start() {
  Game* g = game();
  if (!g) return;
  page_ = g->page("map");
  if (!page_) return;
  sheet_ = SOE::Child(page_.Get(), "map sheet");
  bar_ = SOE::Child(page_.Get(), "map bar");
  if (sheet_) {
    cellProto_ = SOE::Child(sheet_.Get(), "map cell");
    chapterProto_ = SOE::Child(sheet_.Get(), "map chapter");
  }
  if (!sheet_ || !bar_ || !cellProto_ || !chapterProto_) {
    engine::LogError("the map page lacks its sheet, bar, cell or chapter; the map stays closed");
    page_ = nullptr;
    return;
  }
  canvas_ = engine::Canvas::main();
  // The sheet follows the finger; a press that moves no further than the
  // event system's threshold stays a tap on its cell.
  auto* drag = sheet_->AddComponent<engine::EventTrigger>();
  // The handlers hold a Ref and test it on each event instead of relying on a bare `this`.
  engine::Ref<LevelMap> self(this);
  drag->Add(engine::EventTriggerType::BeginDrag, [self](engine::PointerEvent&) {
    if (self) self->scroll_.BeginDrag();
  });
  // The pointer's delta is scaled to canvas units, the scroll's own: at 1.5 units a pixel a move
  // of 30 pixels scrolls 45. Unscaled time keeps the fling's speed independent of the game's time
  // scale.
  drag->Add(engine::EventTriggerType::Drag, [self](engine::PointerEvent& e) {
    if (self) self->scroll_.Drag(e.delta.y * self->unitsPerPixel_, engine::Time::unscaledDeltaTime());
  });
  drag->Add(engine::EventTriggerType::EndDrag, [self](engine::PointerEvent&) {
    if (self) self->scroll_.EndDrag();
  });
}

// Asks the page as well as the flag, so a page hidden by other means than Close counts as closed;
// Update then drops the flag.
bool LevelMap::IsOpen() const { return open_ && page_ && page_->activeSelf(); }

// The order matters: Measure needs the new contents for the scroll's range, JumpTo clamps to that
// range, and Lay draws from the offset that results.
void LevelMap::Open() {
  Game* g = game();
  if (!g || !page_) return;
  contents_ = BuildMapContents(g->ReadMapFacts());
  tops_ = layout_.ChapterTops(contents_);
  open_ = true;
  page_->SetActive(true);
  // Lay never refills a slot that already shows a wanted item, so the slots are emptied here;
  // otherwise cells kept from the last opening would show old stars and states.
  for (Slot& s : cells_) s.item = 0;
  for (Slot& s : chapters_) s.item = -1;
  Measure();
  scroll_.velocity = 0.0f;
  scroll_.dragging = false;
  // With the layout's default sizes a full chapter is 132 + 10 * 104 + 24 = 1196 units tall, so
  // frontier 120 (chapter index 2) opens at 2392, or at the range's end if that comes first.
  scroll_.JumpTo(tops_.empty() ? 0.0f : tops_[std::min<size_t>(contents_.FrontierChapter(), tops_.size() - 1)]);
  if (engine::SceneObject* stars = SOE::Child(bar_.Get(), "stars"))
    if (auto* t = stars->GetComponent<engine::Text>()) {
      // The total counts passed levels only: with the frontier at 53, chapter one gives 50 levels
      // and chapter two gives 51 and 52, so at three stars a level it reads "/ 156".
      int won = 0, most = 0;
      for (const MapChapter& c : contents_.chapters) {
        won += c.stars;
        if (c.first < contents_.frontier) most += kMaxStars * (std::min(c.last, contents_.frontier - 1) - c.first + 1);
      }
      t->text = std::to_string(won) + " / " + std::to_string(most);
    }
  Lay();
}

void LevelMap::Close() {
  open_ = false;
  if (page_) page_->SetActive(false);
}

// Runs at opening and on each open frame, so a resized window is followed. When the canvas cannot
// convert the screen's corners, the last good edges stay in use.
void LevelMap::Measure() {
  // The screen's edges on the canvas: the page covers them and the bar sits
  // at the top, whatever the window's shape.
  engine::Vec3 low(0.0f), high(0.0f);
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  if (canvas_ && canvas_->ScreenPointToLocal({0.0f, 0.0f}, low) && canvas_->ScreenPointToLocal({w, h}, high) &&
      h > 0.0f) {
    screenBottom_ = low.y;
    screenTop_ = high.y;
    screenWidth_ = high.x - low.x;
    unitsPerPixel_ = (screenTop_ - screenBottom_) / h;
  }
  if (auto* img = page_->GetComponent<engine::Image>()) img->size = {screenWidth_ + 4.0f, screenTop_ - screenBottom_ + 4.0f};
  // The bar stands under a notch; its backdrop reaches up behind it.
  const float inset = static_cast<float>(engine::Screen::safeArea().top) * unitsPerPixel_;
  auto* barImage = bar_->GetComponent<engine::Image>();
  // Read once, before the image's size is overwritten below; taking it afresh each frame would add
  // the inset again and again and the bar would keep growing.
  if (barHeight_ <= 0.0f) barHeight_ = barImage ? barImage->size.y : 120.0f;
  const float barHeight = barHeight_;
  if (barImage) barImage->size = {screenWidth_ + 4.0f, barHeight + 2.0f * inset};
  bar_->SetLocalPosition({0.0f, screenTop_ - inset - barHeight * 0.5f, 0.0f});
  // The inset comes off twice because the backdrop extends by it both above and below the bar.
  // With the top at 480, an inset of 40 and a bar of 120, the bar's middle is at 380, its backdrop
  // spans 480 to 280, and the window starts at 280.
  windowTop_ = screenTop_ - inset - barHeight - inset;
  windowHeight_ = std::max(0.0f, windowTop_ - screenBottom_);
  if (auto* img = sheet_->GetComponent<engine::Image>()) img->size = {screenWidth_, windowHeight_};
  sheet_->SetLocalPosition({0.0f, windowTop_ - windowHeight_ * 0.5f, 0.0f});
  scroll_.SetRange(layout_.SheetHeight(contents_), windowHeight_);
}

void LevelMap::Input() {
  float rows = 0.0f;
  for (const engine::KeyPress& press : engine::Input::keyPresses()) {
    if (press.ctrl) continue;
    switch (press.key) {
      case engine::Key::Up: rows -= 1.0f; break;
      case engine::Key::Down: rows += 1.0f; break;
      // A page is one row less than the window, so a row seen before stays in view: a window of
      // 728 units moves by 624.
      case engine::Key::PageUp: scroll_.Nudge(-(windowHeight_ - layout_.pitch)); break;
      case engine::Key::PageDown: scroll_.Nudge(windowHeight_ - layout_.pitch); break;
      case engine::Key::Home: scroll_.JumpTo(0.0f); break;
      case engine::Key::End: scroll_.JumpTo(scroll_.maxOffset); break;
      default: break;
    }
  }
  // A notch of the wheel turned away from the player scrolls a row and a
  // half back towards the top.
  rows -= 1.5f * engine::Input::wheel();
  // The test for zero keeps flings alive: Nudge clears the velocity, so calling it on each frame
  // without input would stop a fling at once.
  if (rows != 0.0f) scroll_.Nudge(rows * layout_.pitch);
}

// Input comes before the fling's step, so a key or wheel turn cancels the fling in the same frame,
// and Lay comes last to show the final offset.
void LevelMap::Update() {
  if (!IsOpen()) {
    open_ = false;
    return;
  }
  Measure();
  Input();
  scroll_.Step(engine::Time::unscaledDeltaTime());
  Lay();
}

// Gives back the slot's object, or clones the prototype when the slot has lost its object or
// `index` equals the pool's size, which appends. The caller sets the slot's item afterwards.
engine::SceneObject* LevelMap::TakeSlot(std::vector<Slot>& pool, engine::SceneObject* proto, size_t index) {
  if (index < pool.size() && pool[index].go) return pool[index].go.Get();
  engine::SceneObject* o = engine::Instantiate(*proto, sheet_.Get());
  o->name = proto->name;
  // The listener captures the slot's index, not a level, because the slot will show many levels in
  // its life; Tapped looks up the current one. Slots must therefore never be reordered or erased.
  if (&pool == &cells_) {
    auto* button = o->AddComponent<engine::Button>();
    engine::Ref<LevelMap> self(this);
    button->AddListener([self, index] {
      if (self) self->Tapped(index);
    });
  }
  if (index < pool.size())
    pool[index] = {o, 0};
  else
    pool.push_back({o, 0});
  return o;
}

// The object may have shown another level before, so every part is set either way, blank text and
// hidden stars included.
void LevelMap::FillCell(engine::SceneObject* cell, const MapCell& c) {
  const bool locked = c.state == MapCell::State::Locked;
  SetText(cell, "number", std::to_string(c.level));
  SetText(cell, "drawn",
          c.drawnFile > 0 ? engine::Format(engine::Tr("from %d"), {std::to_string(c.drawnFile)}) : std::string());
  Show(cell, "ring", c.state == MapCell::State::Frontier);
  Show(cell, "lock", locked);
  for (int i = 0; i < kMaxStars; ++i) {
    const std::string name = "star" + std::to_string(i);
    Show(cell, name, c.state == MapCell::State::Passed);
    if (auto* img = Part<engine::Image>(cell, name)) img->color = i < c.stars ? kStarWon : kStarMissing;
  }
  if (auto* img = cell->GetComponent<engine::Image>())
    img->color = c.state == MapCell::State::Passed ? kCellPassed : locked ? kCellLocked : kCellFrontier;
}

// `chapter` is an index from 0 and is shown from 1: index 2 of full chapters reads as chapter 3,
// levels 101–150.
void LevelMap::FillChapter(engine::SceneObject* heading, int chapter) {
  const MapChapter& c = contents_.chapters[chapter];
  SetText(heading, "title",
          engine::Format(engine::Tr("chapter %1$d · %2$d–%3$d"),
                         {std::to_string(chapter + 1), std::to_string(c.first), std::to_string(c.last)}));
  SetText(heading, "stars", std::to_string(c.stars) + " / " + std::to_string(c.maxStars));
  SetText(heading, "brings", c.brings);
}

// Matches pool slots to the visible items in three passes: keep the slots whose item is still
// wanted, give the other items to free slots or new ones, then hide what is left over.
void LevelMap::Lay() {
  if (!page_ || !open_) return;
  const float top = scroll_.offset;
  VisibleItems(layout_, contents_, tops_, top, windowHeight_, window_);
  // Sheet y to the sheet object's local y (its middle is the window's middle).
  auto local = [&](float sheetY) { return windowHeight_ * 0.5f - (sheetY - top); };

  // A slot keeps the item it showed when that item is still in the window,
  // so scrolling refills only the cells that came into view.
  auto place = [&](std::vector<Slot>& pool, engine::SceneObject* proto, const std::vector<int>& items, auto&& fill,
                   auto&& position) {
    std::vector<char> placed(items.size(), 0);
    std::vector<size_t> free;
    for (size_t s = 0; s < pool.size(); ++s) {
      // Empty slots hold 0 for cells and -1 for chapters, values the window never lists, so they
      // always end up among the free ones.
      auto it = std::find(items.begin(), items.end(), pool[s].item);
      if (pool[s].go && it != items.end() && !placed[it - items.begin()]) {
        placed[it - items.begin()] = 1;
        pool[s].go->SetLocalPosition(position(pool[s].item));
      } else {
        free.push_back(s);
      }
    }
    size_t next = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      if (placed[i]) continue;
      // Free slots are used up first; the pool's size as the index makes TakeSlot append, the only
      // way the pool grows.
      const size_t s = next < free.size() ? free[next++] : pool.size();
      engine::SceneObject* o = TakeSlot(pool, proto, s);
      // The slot is indexed again after TakeSlot, whose push_back may have moved the vector's
      // storage.
      pool[s].item = items[i];
      fill(o, items[i]);
      o->SetLocalPosition(position(items[i]));
      if (!o->activeSelf()) o->SetActive(true);
    }
    // The item must be cleared along with hiding: the first pass only moves a matching slot and
    // does not activate it, so a level scrolled back into view would stay invisible.
    for (; next < free.size(); ++next) {
      Slot& s = pool[free[next]];
      s.item = &pool == &cells_ ? 0 : -1;
      if (s.go && s.go->activeSelf()) s.go->SetActive(false);
    }
  };
  place(cells_, cellProto_.Get(), window_.levels,
        [&](engine::SceneObject* o, int level) { FillCell(o, contents_.cells[level - 1]); },
        [&](int level) {
          // Levels count from 1, hence the subtraction: level 50 belongs to chapter index 0 and
          // level 51 to index 1.
          const int chapter = (level - 1) / kChapterLevels;
          return engine::Vec3(layout_.CellX(level), local(layout_.CellY(tops_[chapter], level)), 0.0f);
        });
  place(chapters_, chapterProto_.Get(), window_.chapters,
        [&](engine::SceneObject* o, int chapter) { FillChapter(o, chapter); },
        [&](int chapter) { return engine::Vec3(0.0f, local(tops_[chapter] + layout_.header * 0.5f), 0.0f); });
}

engine::SceneObject* LevelMap::CellOf(int level) const {
  for (const Slot& s : cells_)
    if (s.item == level && s.go && s.go->activeSelf()) return s.go.Get();
  return nullptr;
}

// The level is read from the slot at the moment of the tap. Taps during a drag are dropped, and so
// are those on an empty slot, whose item is 0.
void LevelMap::Tapped(size_t slot) {
  if (!IsOpen() || slot >= cells_.size() || scroll_.dragging) return;
  const int level = cells_[slot].item;
  if (level <= 0 || level > static_cast<int>(contents_.cells.size())) return;
  const MapCell& cell = contents_.cells[level - 1];
  Sound::Play(Sfx::Button);
  Game* g = game();
  if (!g) return;
  // A locked level only pulses its cell and leaves the map open.
  if (cell.state == MapCell::State::Locked) {
    SOE::Pulse(cells_[slot].go, 1.08f, 0.1f);
    return;
  }
  // Close leaves contents_ untouched, so `cell`, a reference into it, can still be read below.
  Close();
  if (cell.state == MapCell::State::Passed)
    g->StartReplay(level);
  else
    g->LeaveMap();
}

}  // namespace hoopsort
