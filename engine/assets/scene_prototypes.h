#pragma once
// Prototype expansion: turns a scene-file object that names a "prototype"
// (with its overrides) into a plain object tree, so the scene builder only
// ever sees concrete objects. Pure JSON in, JSON out; see scene_loader.h for
// the rules.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class PrototypeExpander {
 public:
  // `prototypes` is the file's "prototypes" section (an object, or null).
  PrototypeExpander(const nlohmann::json& prototypes, std::string source);

  // Expands every prototype once on its own, so a broken prototype fails the
  // load even when nothing uses it. Throws LoadError.
  void CheckAll();
  // The object with every prototype and override applied, all the way down.
  // `where` names it in messages ("main.scene: Canvas"). Throws LoadError.
  nlohmann::json Expand(const nlohmann::json& object, const std::string& where);

  // The key the expansion adds to objects made from a prototype (its name),
  // for messages.
  static constexpr const char* kFromPrototype = "$prototype";

 private:
  void Apply(nlohmann::json& base, const nlohmann::json& overlay, const std::string& where, bool isOverride);
  void MergeComponents(nlohmann::json& base, const nlohmann::json& list, const std::string& where);
  void ApplyOverrides(nlohmann::json& base, const nlohmann::json& overrides, const std::string& where);

  const nlohmann::json& prototypes_;
  std::string source_;
  std::vector<std::string> chain_;  // prototypes being expanded, outermost first
};

// How an object is named in messages before it is built: its "name", else
// its "prototype", else its place in the list ("children[2]").
std::string ObjectLabel(const nlohmann::json& object, const char* list, size_t index);

}  // namespace engine
