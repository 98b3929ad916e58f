/*
 * Picks the language of the game's texts and changes it while the game runs. StartLanguage loads
 * the catalogue for the code StartingLanguage gives and then takes in the scene's Canvas. A press
 * on a language choice stores its code, and UseLanguage loads that catalogue before ShowInLanguage
 * rewrites the texts. The load has to come first, because the rewriting looks texts up in the
 * catalogue then in use.
 */
#include "ui/language_page.h"

#include <algorithm>
#include <memory>

#include "core/game.h"
#include "engine/assets/resource_store.h"
#include "engine/locale/languages.h"
#include "engine/locale/locale.h"
#include "engine/log/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "motion/scene_object_extension.h"
#include "services/util.h"

namespace hoopsort {
namespace {

constexpr std::string_view kCatalogueFolder = "locale/";
constexpr engine::Color kChosenColor{0.373f, 0.796f, 0.267f, 1.0f};  // #5fcb44, the menu's green
constexpr engine::Color kOtherColor{1.0f, 0.698f, 0.22f, 1.0f};      // #ffb238, the pills' orange

bool Shipped(std::string_view code) {
  const auto all = engine::Languages();
  return std::any_of(all.begin(), all.end(), [&](const engine::LanguageInfo& l) { return l.code == code; });
}

// A label's font size so its line fits its box (at UiRegistry::kGlyphWidth font
// sizes a glyph), never above `most`.
void FitLabel(engine::Text& t, float most) {
  size_t glyphs = 0;
  // Counts UTF-8 characters, not bytes: continuation bytes (10xxxxxx) are skipped, so a two-byte
  // accented letter adds one glyph.
  for (unsigned char c : t.text) glyphs += (c & 0xC0) != 0x80;
  const float wide = static_cast<float>(glyphs) * UiRegistry::kGlyphWidth * (t.bold ? 1.06f : 1.0f);
  // wide is the line's width at font size 1, so a box 120 wide over a line of 6 gives size 20, if
  // most allows it; an empty text would divide by zero and takes most.
  t.fontSize = wide > 0 ? std::min(most, t.size.x / wide) : most;
}

void Label(engine::SceneObject* button, std::string_view text, float most) {
  engine::SceneObject* label = button ? SceneObjectExtension::Child(button, "label") : nullptr;
  auto* t = label ? label->GetComponent<engine::Text>() : nullptr;
  if (!t) return;
  t->text = std::string(text);
  FitLabel(*t, most);
}

}  // namespace

// A stored code that is not among the languages is passed over but not erased, so it counts again
// if that language is added.
std::string StartingLanguage() {
  const std::string chosen = Util::Get(Keys::language);
  if (!chosen.empty() && Shipped(chosen)) return chosen;
  if (!chosen.empty()) engine::Log("the stored language \"" + chosen + "\" is not one of the game's; the system's is used");
  return engine::MatchLanguage(engine::SystemLanguageTags());
}

void LoadLanguage(std::string_view code) {
  if (code == "en" || !Shipped(code)) {
    engine::UseCatalog(nullptr, "en");
    return;
  }
  for (const auto& asset : engine::ResourceStore::Default().LoadAll(kCatalogueFolder)) {
    if (asset->name != code) continue;
    std::string error;
    std::optional<engine::Catalog> catalog = engine::Catalog::FromPo(asset->text(), &error);
    if (!catalog) {
      engine::LogError("the catalogue " + asset->path.string() + " cannot be read (" + error + "); texts show in English");
      // Leaves the loop for the English line at the end, where a code with no matching asset also
      // arrives.
      break;
    }
    engine::UseCatalog(std::make_shared<const engine::Catalog>(std::move(*catalog)), std::string(code));
    return;
  }
  engine::UseCatalog(nullptr, "en");
}

std::string LocalDateText(const CivilDate& day) { return engine::LocalDate(day.year, day.month, day.day); }

void Game::StartLanguage() {
  const std::string code = StartingLanguage();
  LoadLanguage(code);
  // English, the language the game is written in, says nothing.
  if (engine::ShownLanguage() != "en") engine::Log("language: " + engine::ShownLanguage());
  sceneLanguage_.Adopt(engine::Find("Canvas"));
  ShowLanguageButtons();
}

void Game::UseLanguage(std::string_view code) {
  LoadLanguage(code);
  engine::Log("language: " + engine::ShownLanguage());
  ShowInLanguage();
}

void Game::ShowInLanguage() {
  sceneLanguage_.Relabel();
  ShowLanguageButtons();
  // The texts the code writes, in the new language where they show.
  UpdateGems();
  UpdateMoveTexts();
  ShowLevelTitle();
  if (PageShown("statistics")) ShowStatistics();
  // ShowCalendar redraws the open page in place; ShowDaily would also hide the board and switch
  // pages.
  if (PageShown("daily")) ShowCalendar();
  // Lines said for a moment stay in the language they were said in; they go.
  text("said", false);
  text("notice", false);
}

void Game::ShowLanguageButtons() {
  const std::string& shown = engine::ShownLanguage();
  for (engine::SceneObject* b : button(kLanguageButton)) Label(b, engine::LanguageOf(shown).shortName, 22.0f);
  for (const engine::LanguageInfo& l : engine::Languages())
    for (engine::SceneObject* b : button(std::string(kLanguageChoicePrefix) + std::string(l.code))) {
      Label(b, l.ownName, 28.0f);
      // Compared with the language in use, not the stored choice, so after a fallback to English
      // the English button is the green one.
      if (auto* image = b->GetComponent<engine::Image>()) image->color = l.code == shown ? kChosenColor : kOtherColor;
    }
}

bool Game::OnLanguageButton(const std::string& name) {
  if (name == kLanguageButton) {
    ShowPage("language", true);
    return true;
  }
  if (name == kCloseLanguage) {
    ShowPage("language", false);
    return true;
  }
  if (!name.starts_with(kLanguageChoicePrefix)) return false;
  const std::string code = name.substr(kLanguageChoicePrefix.size());
  // False passes the press on: OnButton then hands the name to PressSwitch.
  if (!Shipped(code)) return false;
  Util::Set(Keys::language, code);
  UseLanguage(code);
  ShowPage("language", false);
  return true;
}

}  // namespace hoopsort
