#pragma once
// Fields: the typed reader a component loader (or a mesh generator) gets for
// its JSON fields in the scene file. Every read names its field, so a wrong
// value gives an error such as
//   main.scene: Canvas/store page/grid: Image: field 'color': expected an array of 3 or 4 numbers, got a
//   string "red"
// and a field that nothing read (usually a typo) is an error too.
//
// Reads never half-fail: a field that is absent leaves the target untouched
// (so a component's defaults stand), a field that is present and wrong throws
// LoadError, which the scene loader turns into its error result.
//
// Value types: bool, int, float, double, std::string, Vec2, Vec3, Vec4
// (= Color: [r, g, b], [r, g, b, a] or "#rrggbb" / "#rrggbbaa"), LayerField
// and std::vector of any of them. More types plug in with an overload
// `void FromField(const nlohmann::json&, T&)` that throws FieldTypeError.
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace engine {

class LoadContext;

// A scene-file error; the message says where and what.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value of the wrong shape; the message says what was expected and what
// came ("expected a number, got a string \"fast\""). Fields adds the place.
class FieldTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "a string \"fast\"", "an array [1,2]", "null": how a value is named in errors.
std::string DescribeJson(const nlohmann::json& value);
[[noreturn]] void ThrowExpected(std::string_view what, const nlohmann::json& got);

void FromField(const nlohmann::json& j, bool& out);
void FromField(const nlohmann::json& j, int& out);
void FromField(const nlohmann::json& j, float& out);
void FromField(const nlohmann::json& j, double& out);
void FromField(const nlohmann::json& j, std::string& out);
void FromField(const nlohmann::json& j, Vec2& out);
void FromField(const nlohmann::json& j, Vec3& out);
void FromField(const nlohmann::json& j, Vec4& out);

// An object layer, written as its number (0-31) or as a name the game gave
// it (engine/scene/layer_names.h).
struct LayerField {
  int value = 0;
};
void FromField(const nlohmann::json& j, LayerField& out);

template <class T>
void FromField(const nlohmann::json& j, std::vector<T>& out) {
  if (!j.is_array()) ThrowExpected("an array", j);
  std::vector<T> values(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    try {
      FromField(j[i], values[i]);
    } catch (const FieldTypeError& e) {
      throw FieldTypeError("[" + std::to_string(i) + "]: " + e.what());
    }
  }
  out = std::move(values);
}

// Readable name of a component type for messages: its registered scene name,
// else its C++ name.
std::string ComponentTypeName(const std::type_info& type);

class Fields {
 public:
  // `where` starts every message ("main.scene: Canvas/grid: Image");
  // `owner` is the object the component goes on (relative references start
  // there), null for meshes and materials. Keys in `ignored` (such as
  // "type") belong to the loader and count as read.
  Fields(const nlohmann::json& object, std::string where, LoadContext& ctx, SceneObject* owner,
         std::initializer_list<std::string_view> ignored = {});

  const std::string& where() const { return where_; }
  LoadContext& context() const { return ctx_; }
  SceneObject* owner() const { return owner_; }

  bool Has(std::string_view key) const { return object_.contains(key); }

  // Reads the field into `out` when present (true) and leaves `out` as it is
  // when absent (false).
  template <class T>
  bool Read(std::string_view key, T& out) const {
    const nlohmann::json* v = Find(key);
    if (!v) return false;
    try {
      FromField(*v, out);
    } catch (const FieldTypeError& e) {
      Fail(key, e.what());
    }
    return true;
  }
  template <class T>
  T Get(std::string_view key, T fallback) const {
    Read(key, fallback);
    return fallback;
  }
  // An error when the field is absent.
  template <class T>
  T Require(std::string_view key) const {
    T out{};
    if (!Read(key, out)) Fail(key, "required field is missing");
    return out;
  }
  // A string naming one of the given values; the error lists them.
  template <class E>
  bool ReadEnum(std::string_view key, E& out,
                std::initializer_list<std::pair<std::string_view, E>> names) const {
    std::string s;
    if (!Read(key, s)) return false;
    std::string known;
    for (const auto& [name, value] : names) {
      if (name == s) {
        out = value;
        return true;
      }
      known += (known.empty() ? "" : ", ") + std::string(name);
    }
    Fail(key, "unknown value \"" + s + "\" (one of: " + known + ")");
  }

  // Named resources of the scene file (the "meshes", "materials" and
  // "pictures" sections). A picture is a name from "pictures" or a .png/.jpg
  // path under the assets folder; `path` gets the path.
  bool ReadMesh(std::string_view key, MeshPtr& out) const;
  bool ReadMaterial(std::string_view key, MaterialPtr& out) const;
  bool ReadMaterials(std::string_view key, std::vector<MaterialPtr>& out) const;
  bool ReadPicture(std::string_view key, std::string& path) const;

  // Object references by path ("Canvas/store page/grid", or relative to the
  // owner: ".", "./outline", "../lock"), resolved once the whole scene
  // exists, before any Awake. `out` must outlive the load (a field of the
  // component). A Ref to a component type takes that component of the
  // object; a missing object or component fails the load. null leaves `out`
  // empty.
  template <class T>
  bool ReadRef(std::string_view key, Ref<T>& out) const {
    const nlohmann::json* v = Find(key);
    if (!v) return false;
    std::string at = Location(key);
    std::string path = RefPath(*v, at);
    if (!path.empty()) DeferRef(path, at, [&out, at, path](SceneObject& o) { Bind(out, o, at, path); });
    return true;
  }
  template <class T>
  bool ReadRefs(std::string_view key, std::vector<Ref<T>>& out) const {
    const nlohmann::json* v = Find(key);
    if (!v) return false;
    if (!v->is_array()) Fail(key, "expected an array of object paths, got " + DescribeJson(*v));
    // Bound by index: the loader sizes the list now and never resizes it.
    out.assign(v->size(), Ref<T>());
    for (size_t i = 0; i < v->size(); ++i) {
      std::string at = Location(key) + "[" + std::to_string(i) + "]";
      std::string path = RefPath((*v)[i], at);
      if (path.empty()) continue;
      DeferRef(path, at, [&out, i, at, path](SceneObject& o) {
        if (i < out.size()) Bind(out[i], o, at, path);
      });
    }
    return true;
  }

  [[noreturn]] void Fail(std::string_view key, std::string_view message) const;
  [[noreturn]] void Fail(std::string_view message) const;

  // Bounds of a value the loader read from `key`; outside them the load
  // fails, naming the value.
  void CheckPositive(std::string_view key, float value) const;
  void CheckNotNegative(std::string_view key, float value) const;
  void CheckRange(std::string_view key, int value, int lo, int hi) const;

  // The raw JSON, for loaders with needs of their own; every field then
  // counts as read.
  const nlohmann::json& Raw() const;
  // Fails on the first field that nothing read.
  void CheckAllRead() const;

 private:
  const nlohmann::json* Find(std::string_view key) const;
  std::string Location(std::string_view key) const;
  // The path of a reference value ("" for null); throws on other shapes.
  static std::string RefPath(const nlohmann::json& value, const std::string& at);
  void DeferRef(const std::string& path, const std::string& at, std::function<void(SceneObject&)> bind) const;
  template <class T>
  static void Bind(Ref<T>& out, SceneObject& o, const std::string& at, const std::string& path) {
    if constexpr (std::is_same_v<T, SceneObject>) {
      out = &o;
    } else {
      T* c = o.GetComponent<T>();
      if (!c) throw LoadError(at + ": object '" + path + "' has no " + ComponentTypeName(typeid(T)));
      out = c;
    }
  }

  const nlohmann::json& object_;
  std::string where_;
  LoadContext& ctx_;
  SceneObject* owner_;
  mutable std::vector<std::string> read_;  // the loader's own keys first
  size_t ownKeys_ = 0;
  mutable bool rawUsed_ = false;
};

}  // namespace engine
