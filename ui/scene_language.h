#pragma once
// The scene file's texts in the language shown. The scene writes every text
// in English; each one is the message looked up in the catalogue, once when
// the interface is built and again at every change of language. A text the
// code has set since (a count, a level's title) is the code's to write and
// is left alone.
#include <string>
#include <vector>

#include "engine/scene/ref.h"

namespace engine {
class RichText;
class SceneObject;
class Text;
}  // namespace engine

namespace hoopsort {

class SceneLanguage {
 public:
  // Takes every text under `root` (inactive ones too) as written in the
  // scene, and shows it in the language shown now.
  void Adopt(engine::SceneObject* root);
  // Every adopted text still showing its scene message, in the language
  // shown now.
  void Relabel();

 private:
  struct Entry {
    engine::Ref<engine::Text> text;
    engine::Ref<engine::RichText> rich;
    std::string msgid;
    std::string shown;  // what the entry last wrote
  };
  std::vector<Entry> entries_;
};

// True when a scene text is a message: it holds a letter (not "+", "<" or
// "300"). The message extractor applies the same rule.
bool IsSceneMessage(const std::string& text);

}  // namespace hoopsort
