/*
 * Builds plain JSON trees out of scene objects that may start from a prototype. Expand gets the
 * prototype's finished body by calling itself, then Apply lays the object's own keys over that
 * copy, passing components and overrides to helpers and sending new children back through Expand.
 * All of these work on the copy, so the prototypes section stays unchanged. The recursion shares
 * chain_, which must hold the names being expanded for cycles to be found. Bad input ends in a
 * thrown LoadError.
 */
#include "engine/assets/scene_prototypes.h"

#include <algorithm>

#include "engine/assets/fields.h"

namespace engine {
namespace {

using nlohmann::json;

constexpr const char* kObjectKeys =
    "name, active, layer, position, rotation, scale, components, children, prototype, overrides";

// Keys whose value simply replaces the inherited one. Their shapes are not checked here, so a name
// may still be a non-string further on.
bool IsPlainKey(const std::string& key) {
  return key == "name" || key == "active" || key == "layer" || key == "position" || key == "rotation" ||
         key == "scale";
}

// Objects merge key by key, all the way down; anything else replaces.
void DeepMerge(json& base, const json& overlay) {
  // Arrays count as "anything else": {"a": {"x": 1}, "c": [1, 2]} overlaid with {"a": {"y": 2},
  // "c": [3]} gives {"a": {"x": 1, "y": 2}, "c": [3]}.
  if (!base.is_object() || !overlay.is_object()) {
    base = overlay;
    return;
  }
  // For a key the base lacks, base[key] inserts null, which the branch above then replaces with
  // the whole value.
  for (const auto& [key, value] : overlay.items()) DeepMerge(base[key], value);
}

// Returns the first match among direct children. The pointer goes into the object's own array, so
// it must not be kept across a change to that array.
json* ChildNamed(json& object, const std::string& name) {
  auto children = object.find("children");
  if (children == object.end()) return nullptr;
  for (json& child : *children) {
    auto n = child.find("name");
    if (n != child.end() && n->is_string() && *n == name) return &child;
  }
  return nullptr;
}

std::string ChildNames(const json& object) {
  std::string out;
  if (auto children = object.find("children"); children != object.end())
    for (const json& child : *children)
      if (auto n = child.find("name"); n != child.end() && n->is_string())
        out += (out.empty() ? "\"" : ", \"") + n->get<std::string>() + "\"";
  return out.empty() ? "none" : out;
}

}  // namespace

std::string ObjectLabel(const json& object, const char* list, size_t index) {
  if (object.is_object()) {
    // Empty strings are passed over, so {"name": "", "prototype": "lock"} is labelled "lock".
    for (const char* key : {"name", "prototype"})
      if (auto it = object.find(key);
          it != object.end() && it->is_string() && !it->get<std::string>().empty())
        return it->get<std::string>();
  }
  return std::string(list) + "[" + std::to_string(index) + "]";
}

// The section is held by reference, so the caller's JSON must outlive the expander.
PrototypeExpander::PrototypeExpander(const json& prototypes, std::string source)
    : prototypes_(prototypes), source_(std::move(source)) {
  if (!prototypes_.is_null() && !prototypes_.is_object())
    throw LoadError(source_ + ": \"prototypes\" must map names to objects, got " + DescribeJson(prototypes_));
}

void PrototypeExpander::CheckAll() {
  if (prototypes_.is_null()) return;
  // An object holding nothing but the prototype's name takes the same lookup and cycle test as
  // real use; the result is dropped.
  for (const auto& [name, body] : prototypes_.items())
    Expand(json{{"prototype", name}}, source_ + ": prototypes/" + name);
}

json PrototypeExpander::Expand(const json& object, const std::string& where) {
  if (!object.is_object()) throw LoadError(where + ": expected an object, got " + DescribeJson(object));
  json base = json::object();
  if (auto proto = object.find("prototype"); proto != object.end()) {
    if (!proto->is_string())
      throw LoadError(where + ": field 'prototype': expected a prototype name, got " + DescribeJson(*proto));
    std::string name = proto->get<std::string>();
    // If A starts from B and B from A, the chain is A, B when A turns up again, and the message
    // reads "A -> B -> A".
    if (std::find(chain_.begin(), chain_.end(), name) != chain_.end()) {
      std::string cycle;
      for (const std::string& p : chain_) cycle += p + " -> ";
      throw LoadError(where + ": prototype cycle: " + cycle + name);
    }
    auto body = prototypes_.is_object() ? prototypes_.find(name) : prototypes_.end();
    if (!prototypes_.is_object() || body == prototypes_.end()) {
      std::string known;
      if (prototypes_.is_object())
        for (const auto& [key, value] : prototypes_.items()) known += (known.empty() ? "" : ", ") + key;
      throw LoadError(where + ": unknown prototype \"" + name +
                      "\" (prototypes: " + (known.empty() ? "none" : known) + ")");
    }
    // The name stays on the chain while the body and its children expand, so a prototype that
    // contains itself as a descendant is caught too. It comes off before the object's own keys are
    // applied, so the object's own children may use the same prototype.
    chain_.push_back(name);
    base = Expand(*body, where + " (prototype '" + name + "')");
    chain_.pop_back();
    // If P has no name and starts from Q, the inner call has already set "Q", and that name stays.
    // The marker below is overwritten at each level, so it ends up as "P".
    if (!base.contains("name")) base["name"] = name;
    base[kFromPrototype] = name;
  }
  // Runs last so the object's own keys win. An object without a prototype is laid over an empty
  // base and so gets the same key checks.
  Apply(base, object, where, false);
  return base;
}

void PrototypeExpander::Apply(json& base, const json& overlay, const std::string& where, bool isOverride) {
  // The json type iterates its keys in sorted order, so "children" is handled before "overrides"
  // whatever the file's order. An override path can therefore reach a child that this same object
  // adds.
  for (const auto& [key, value] : overlay.items()) {
    if (key == "prototype") {
      // Outside an override the key needs no work here, because Expand has already used it to
      // build the base.
      if (isOverride) throw LoadError(where + ": an override cannot change the prototype");
    } else if (IsPlainKey(key)) {
      base[key] = value;
    } else if (key == "components") {
      MergeComponents(base, value, where);
    } else if (key == "children") {
      if (!value.is_array())
        throw LoadError(where + ": field 'children': expected an array of objects, got " +
                        DescribeJson(value));
      json& children = base["children"];
      if (children.is_null()) children = json::array();
      for (size_t i = 0; i < value.size(); ++i)
        children.push_back(Expand(value[i], where + "/" + ObjectLabel(value[i], "children", i)));
    } else if (key == "overrides") {
      ApplyOverrides(base, value, where);
    } else {
      throw LoadError(where + ": unknown key '" + key + "' (object keys: " + kObjectKeys + ")");
    }
  }
}

void PrototypeExpander::MergeComponents(json& base, const json& list, const std::string& where) {
  if (!list.is_array())
    throw LoadError(where + ": field 'components': expected an array of components, got " +
                    DescribeJson(list));
  json& components = base["components"];
  if (components.is_null()) components = json::array();
  // Each entry merges into the first unmatched inherited component of its
  // type; entries of a type the base lacks (or lacks enough of) are added.
  std::vector<bool> taken(components.size(), false);
  for (size_t i = 0; i < list.size(); ++i) {
    const json& entry = list[i];
    auto type = entry.is_object() ? entry.find("type") : entry.end();
    if (!entry.is_object() || type == entry.end() || !type->is_string())
      throw LoadError(where + ": components[" + std::to_string(i) +
                      "]: expected an object with a \"type\", got " + DescribeJson(entry));
    bool merged = false;
    // The bound is the inherited count, so entries added by this loop are never merge targets.
    // With base Image, Pulsar and list Pulsar, Image, Image, the first two entries merge and the
    // second Image is appended.
    for (size_t j = 0; j < taken.size() && !merged; ++j) {
      if (taken[j] || components[j]["type"] != *type) continue;
      DeepMerge(components[j], entry);
      taken[j] = merged = true;
    }
    if (!merged) components.push_back(entry);
  }
}

void PrototypeExpander::ApplyOverrides(json& base, const json& overrides, const std::string& where) {
  if (!overrides.is_object())
    throw LoadError(where + ": field 'overrides': expected an object of child paths, got " +
                    DescribeJson(overrides));
  // Paths come in sorted order, so "lock" is applied before "lock/rod", and each is looked up by
  // the names as they stand at that moment.
  for (const auto& [path, overlay] : overrides.items()) {
    json* target = &base;
    std::string reached = where;
    // The <= lets an empty path or a trailing slash produce an empty part, which is reported as an
    // error. "obj/rod3" yields "obj", then "rod3", and stops with begin at 9.
    for (size_t begin = 0; begin <= path.size();) {
      size_t slash = std::min(path.find('/', begin), path.size());
      std::string part = path.substr(begin, slash - begin);
      json* child = part.empty() ? nullptr : ChildNamed(*target, part);
      if (!child)
        throw LoadError(reached + ": overrides \"" + path + "\": no child \"" + part +
                        "\" (children: " + ChildNames(*target) + ")");
      target = child;
      reached += "/" + part;
      begin = slash + 1;
    }
    if (!overlay.is_object())
      throw LoadError(reached + ": override: expected an object, got " + DescribeJson(overlay));
    Apply(*target, overlay, reached, true);
  }
}

}  // namespace engine
