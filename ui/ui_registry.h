#pragma once
// UiRegistry: the canvas's elements, found once by their naming rules and
// reached afterwards only by key. An image named "X page" is page "X" (the
// words run together: "level map page" is "levelmap"); a text, rich text or
// image named "_key..." is found under "key" ("_gem icon alt" under "gem
// icon alt", "_grid_left" under "grid"); a button under its own name. Lines
// set through `text` that are too long for their box are set smaller.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"

namespace hoopsort {

class UiRegistry {
 public:
  template <class T>
  using Registry = std::map<std::string, std::vector<engine::Ref<T>>, std::less<>>;

  std::map<std::string, engine::Ref<engine::SceneObject>, std::less<>> pages;
  Registry<engine::Text> texts;
  Registry<engine::RichText> proTexts;
  Registry<engine::Button> buttons;
  Registry<engine::Image> images;

  // A line's width estimate, in font sizes a glyph, before it is drawn (the
  // text pass sets a line that still spills smaller by its drawn letters).
  static constexpr float kGlyphWidth = 0.5f;
  // Touches that begin this soon after a page appears or goes are dropped
  // whole, so a tap meant for one page never reaches the page after it.
  static constexpr float kPageChangeGuard = 0.35f;  // seconds

  // Forgets what it held and finds every element under `canvas` (null: an
  // empty interface); `pressed` hears every button's clicks.
  void Establish(engine::SceneObject* canvas, std::function<void(engine::SceneObject*)> pressed);

  // The page registered under `name`; null (with an error in the log) when
  // the canvas has none.
  engine::SceneObject* page(std::string_view name) const;
  void ShowPage(std::string_view name, bool visible);
  bool PageShown(std::string_view name) const;
  // Sets the text of every text of that key; a single line too long for its
  // box is set smaller to fit, never larger than the scene's size.
  void text(std::string_view name, std::string_view value);
  // (A literal would otherwise pick the switch below.)
  void text(std::string_view name, const char* value) { text(name, std::string_view(value)); }
  void text(std::string_view name, bool active);
  std::vector<engine::SceneObject*> image(std::string_view name) const;
  void button(std::string_view name, bool active);
  std::vector<engine::SceneObject*> button(std::string_view name) const;
  // The font size for `t`'s line: the scene's, or smaller where the line is
  // wider than its box. Texts not found by Establish are left as they are.
  void FitText(engine::Text& t) const;

 private:
  std::map<const engine::Text*, float> sceneSizes_;  // each text's font size in the scene
};

}  // namespace hoopsort
