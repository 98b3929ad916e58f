/*
 * Finds the canvas's elements by name once, then serves the game's lookups by key. Establish fills
 * the maps and sends each button click to the callback it is given, which Game::EstablishUI points
 * at OnButton. The maps hold Refs, which are checked on use, so elements that have gone are passed
 * over. Establish also records each plain text's font size, which FitText needs later as its upper
 * limit. The Game methods here build the gem counter and the dialog check on those lookups.
 */
#include "ui/ui_registry.h"

#include <algorithm>
#include <sstream>

#include "core/game.h"
#include "engine/input/input.h"
#include "engine/locale/locale.h"
#include "engine/log/log.h"
#include "engine/scene/scene.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "services/util.h"
#include "ui/settings_page.h"

namespace hoopsort {
namespace {

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> pieces;
  std::string piece;
  std::istringstream in(s);
  while (std::getline(in, piece, sep)) pieces.push_back(piece);
  // std::getline yields no piece after a final separator, so it is added here: "a_" gives "a" and
  // "". An empty string gives no pieces at all.
  if (!s.empty() && s.back() == sep) pieces.emplace_back();
  return pieces;
}

// "_gem icon alt" -> "gem icon alt", "_grid_left" -> "grid"; others: none.
bool UnderscoreKey(const std::string& name, std::string& key) {
  std::vector<std::string> pieces = Split(name, '_');
  // A leading underscore makes the first piece empty: "_grid_left" splits into "", "grid" and
  // "left".
  if (pieces.size() < 2 || !pieces[0].empty()) return false;
  key = pieces[1];
  return true;
}

// Several elements may share a key; they are kept in the order found. Names that don't follow the
// rule are left out.
template <class T>
void RegisterByUnderscore(UiRegistry::Registry<T>& registry, const std::vector<T*>& found) {
  registry.clear();
  for (T* element : found) {
    std::string key;
    if (UnderscoreKey(element->sceneObject()->name, key)) registry[key].push_back(element);
  }
}

// An unknown key gives an empty list, so callers can loop over the result without a check.
template <class T>
std::vector<engine::SceneObject*> Objects(const UiRegistry::Registry<T>& registry, std::string_view name) {
  std::vector<engine::SceneObject*> out;
  auto it = registry.find(name);
  if (it == registry.end()) return out;
  for (const auto& ref : it->second)
    if (T* element = ref.Get()) out.push_back(element->sceneObject());
  return out;
}

}  // namespace

void UiRegistry::Establish(engine::SceneObject* canvas, std::function<void(engine::SceneObject*)> pressed) {
  pages.clear();
  texts.clear();
  proTexts.clear();
  buttons.clear();
  images.clear();
  sceneSizes_.clear();
  if (!canvas) return;

  for (engine::Button* b : canvas->GetComponentsInChildren<engine::Button>(true)) {
    engine::Ref<engine::SceneObject> go = b->go();
    // The listener keeps its own copies of the callback and the Ref, since it outlives this call;
    // a click on an object that has gone is dropped.
    b->AddListener([pressed, go] {
      if (go) pressed(go.Get());
    });
    buttons[go->name].push_back(b);
  }

  std::vector<engine::Image*> allImages = canvas->GetComponentsInChildren<engine::Image>(true);
  RegisterByUnderscore(images, allImages);
  for (engine::Image* img : allImages) {
    std::vector<std::string> pieces = Split(img->sceneObject()->name, ' ');
    // The last word must be exactly "page" with at least one word before it, so an image named
    // just "page" is not registered.
    if (pieces.size() < 2 || pieces.back() != "page") continue;
    std::string key;
    for (size_t i = 0; i + 1 < pieces.size(); ++i) key += pieces[i];
    pages[key] = img->go();
  }

  RegisterByUnderscore(proTexts, canvas->GetComponentsInChildren<engine::RichText>(true));
  RegisterByUnderscore(texts, canvas->GetComponentsInChildren<engine::Text>(true));
  // Must run before any FitText call, which overwrites fontSize. Rich texts are not recorded, so
  // they are never resized here.
  for (const auto& [key, list] : texts)
    for (const auto& t : list)
      if (t) sceneSizes_[t.Get()] = t->fontSize;
}

void Game::EstablishUI() {
  engine::LogDebug("establish ui");
  engine::SceneObject* canvas = engine::Find("Canvas");
  if (!canvas) engine::LogError("establish ui: the scene has no object named Canvas; the interface stays empty");
  engine::Ref<Game> self(this);
  ui.Establish(canvas, [self](engine::SceneObject* go) {
    if (self) self->OnButton(go);
  });
  // Comes after Establish because ShowSwitches looks its buttons up in the registry.
  if (canvas) ShowSwitches(*this);
}

// Only an unknown name is logged; a registered page whose object has gone gives null silently.
engine::SceneObject* UiRegistry::page(std::string_view name) const {
  auto it = pages.find(name);
  if (it == pages.end()) {
    engine::LogError("the canvas has no page \"" + std::string(name) + "\"");
    return nullptr;
  }
  return it->second.Get();
}

void UiRegistry::ShowPage(std::string_view name, bool visible) {
  engine::SceneObject* p = page(name);
  if (!p) return;
  // The finger that changed the page may already be on its way down again
  // (a double tap): what it meant for the old page must not land on the new.
  if (p->activeSelf() != visible) engine::Input::GuardNewTouches(kPageChangeGuard);
  // The comparison above needs the old state, so the page is switched last; showing a page already
  // shown starts no guard.
  p->SetActive(visible);
}

void UiRegistry::FitText(engine::Text& t) const {
  // A line longer than its box ("level 12345", six-digit gems) is set
  // smaller until it fits, never larger than the scene's size.
  auto it = sceneSizes_.find(&t);
  if (it == sceneSizes_.end()) return;
  // Lines broken by hand keep the scene's size (a shorter line set before
  // may have made it smaller).
  if (t.text.find('\n') != std::string::npos) {
    t.fontSize = it->second;
    return;
  }
  size_t glyphs = 0;
  for (unsigned char c : t.text) glyphs += (c & 0xC0) != 0x80;  // UTF-8 lead bytes
  // Example: "level 12345" has 11 glyphs, so it is 5.5 font sizes wide. In a box 220 wide that
  // allows size 40, or about 37.7 in bold; a scene size of 32 would stay 32. An empty text has
  // width 0 and takes the scene's size, avoiding a division by zero.
  const float wide = static_cast<float>(glyphs) * kGlyphWidth * (t.bold ? 1.06f : 1.0f);
  t.fontSize = wide > 0 ? std::min(it->second, t.size.x / wide) : it->second;
}

// Looks at the page's own switch, not its parents', and unlike page() logs nothing for an unknown
// name.
bool UiRegistry::PageShown(std::string_view name) const {
  auto it = pages.find(name);
  return it != pages.end() && it->second && it->second->activeSelf();
}



// One key may name both plain and rich texts; both are set, but only the plain ones are fitted.
void UiRegistry::text(std::string_view name, std::string_view value) {
  if (auto it = texts.find(name); it != texts.end())
    for (auto& t : it->second)
      if (t) {
        t->text = value;
        FitText(*t);
      }
  if (auto it = proTexts.find(name); it != proTexts.end())
    for (auto& t : it->second)
      if (t) t->text = value;
}

void UiRegistry::text(std::string_view name, bool active) {
  for (engine::SceneObject* o : Objects(texts, name)) o->SetActive(active);
  for (engine::SceneObject* o : Objects(proTexts, name)) o->SetActive(active);
}

std::vector<engine::SceneObject*> UiRegistry::image(std::string_view name) const { return Objects(images, name); }

void UiRegistry::button(std::string_view name, bool active) {
  for (engine::SceneObject* o : Objects(buttons, name)) o->SetActive(active);
}

std::vector<engine::SceneObject*> UiRegistry::button(std::string_view name) const { return Objects(buttons, name); }

// The count the counter shows, worked out by the wallet from the stored one; UnlockRandom checks
// the price against this.
int Game::Gems() const { return wallet.Shown(Util::Get(Keys::gemcount)); }

void Game::UpdateGems() {
  text("gemcount", engine::LocalNumber(Gems()));
  // The unlock buttons depend on the gem count, but are restyled here only while the store is
  // showing.
  if (ui.PageShown("store")) UpdateUnlockButtons();
}

bool Game::DialogOpen() const { return PageShown("settings") || PageShown("restart"); }

}  // namespace hoopsort
