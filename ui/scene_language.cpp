/*
 * Keeps for each scene text its message and the string last written. Adopt starts both equal and
 * calls Relabel, which translates from the message and rewrites the text.
 */
#include "ui/scene_language.h"

#include <cctype>

#include "engine/locale/locale.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"

namespace hoopsort {

bool IsSceneMessage(const std::string& text) {
  for (unsigned char c : text)
    if (std::isalpha(c) || c >= 0x80) return true;
  return false;
}

void SceneLanguage::Adopt(engine::SceneObject* root) {
  entries_.clear();
  if (!root) return;
  for (engine::Text* t : root->GetComponentsInChildren<engine::Text>(true))
    if (IsSceneMessage(t->text)) entries_.push_back({t, nullptr, t->text, t->text});
  for (engine::RichText* t : root->GetComponentsInChildren<engine::RichText>(true))
    if (IsSceneMessage(t->text)) entries_.push_back({nullptr, t, t->text, t->text});
  Relabel();
}

void SceneLanguage::Relabel() {
  for (Entry& e : entries_) {
    std::string* text = e.text ? &e.text->text : e.rich ? &e.rich->text : nullptr;
    // Compared with the last translation, not the message, which is gone from the text after the
    // first change. An entry with neither text is skipped.
    if (!text || *text != e.shown) continue;
    e.shown = engine::Tr(e.msgid);
    *text = e.shown;
  }
}

}  // namespace hoopsort
