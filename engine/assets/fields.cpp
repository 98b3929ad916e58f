/*
 * Turns JSON values of the scene file into typed C++ values and reports those that don't fit. The
 * FromField overloads check the shape and throw FieldTypeError without a place; Fields::Read
 * catches it and adds the field's location. Typed reads go through Find, which records the key,
 * and CheckAllRead compares that record with the object, so it has to run after the reads. Mesh,
 * material and picture names are looked up at once in the LoadContext, while object paths are
 * handed to it by DeferRef to be resolved later.
 */
#include "engine/assets/fields.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/assets/component_registry.h"
#include "engine/assets/load_context.h"
#include "engine/scene/layer_names.h"

namespace engine {
namespace {

// Takes from minCount to N numbers; components the array does not give stay 0.
template <int N>
glm::vec<N, float> Floats(const nlohmann::json& j, int minCount, const char* what) {
  if (!j.is_array() || static_cast<int>(j.size()) < minCount || j.size() > N) ThrowExpected(what, j);
  glm::vec<N, float> v(0.0f);
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) ThrowExpected(what, j);
    v[static_cast<int>(i)] = j[i].get<float>();
  }
  return v;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Starting from 1 in all four components leaves the alpha opaque when only six digits are given:
// "#ff8000" becomes (1, 0.502, 0, 1), the 0.502 being 128 / 255. `out` is written only once every
// digit has parsed.
bool ParseHexColor(const std::string& s, Vec4& out) {
  if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
  Vec4 c(1.0f);
  for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
    int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    c[static_cast<int>(k)] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = c;
  return true;
}

bool IsPicturePath(std::string_view s) {
  std::string ext = std::filesystem::path(s).extension().string();
  // Taken as unsigned char because tolower is undefined for negative values, which bytes of a
  // non-ASCII name may have.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

}  // namespace

std::string DescribeJson(const nlohmann::json& value) {
  std::string text = value.dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "a boolean " + text;
    case nlohmann::json::value_t::string:
      return "a string " + text;
    case nlohmann::json::value_t::array:
      return "an array " + text;
    case nlohmann::json::value_t::object:
      return "an object " + text;
    default:
      return "a number " + text;
  }
}

void ThrowExpected(std::string_view what, const nlohmann::json& got) {
  throw FieldTypeError("expected " + std::string(what) + ", got " + DescribeJson(got));
}

void FromField(const nlohmann::json& j, bool& out) {
  if (!j.is_boolean()) ThrowExpected("true or false", j);
  out = j.get<bool>();
}

// Goes through double so that 2.0 is accepted as 2 while 2.5 is refused. The range is checked
// before the cast, since converting a double that does not fit an int is undefined.
void FromField(const nlohmann::json& j, int& out) {
  double d = j.is_number() ? j.get<double>() : 0.5;
  if (!j.is_number() || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
      d > std::numeric_limits<int>::max())
    ThrowExpected("a whole number", j);
  out = static_cast<int>(d);
}

void FromField(const nlohmann::json& j, LayerField& out) {
  if (j.is_string()) {
    const std::string name = j.get<std::string>();
    const int layer = LayerNamed(name);
    if (layer < 0) {
      const std::string known = LayerNames();
      throw FieldTypeError("no layer is named \"" + name + "\" (named layers: " +
                           (known.empty() ? "none" : known) + ")");
    }
    out.value = layer;
    return;
  }
  // Checked ahead of the int overload, whose message would ask for a whole number and not mention
  // that a name will do.
  if (!j.is_number()) ThrowExpected("a layer number or name", j);
  int layer = 0;
  FromField(j, layer);
  if (layer < 0 || layer >= kLayerCount)
    throw FieldTypeError("must be 0 to " + std::to_string(kLayerCount - 1) + ", got " + std::to_string(layer));
  out.value = layer;
}

void FromField(const nlohmann::json& j, float& out) {
  if (!j.is_number()) ThrowExpected("a number", j);
  out = j.get<float>();
}

void FromField(const nlohmann::json& j, double& out) {
  if (!j.is_number()) ThrowExpected("a number", j);
  out = j.get<double>();
}

void FromField(const nlohmann::json& j, std::string& out) {
  if (!j.is_string()) ThrowExpected("a string", j);
  out = j.get<std::string>();
}

void FromField(const nlohmann::json& j, Vec2& out) { out = Floats<2>(j, 2, "an array of 2 numbers"); }
void FromField(const nlohmann::json& j, Vec3& out) { out = Floats<3>(j, 3, "an array of 3 numbers"); }

void FromField(const nlohmann::json& j, Vec4& out) {
  const char* what = "an array of 3 or 4 numbers or a \"#rrggbb[aa]\" colour";
  if (j.is_string()) {
    if (!ParseHexColor(j.get<std::string>(), out)) ThrowExpected(what, j);
    return;
  }
  Vec4 v = Floats<4>(j, 3, what);
  // Floats left w at 0, which would make a three-number colour fully transparent; [1, 0.5, 0]
  // becomes (1, 0.5, 0, 1).
  if (j.size() == 3) v.w = 1.0f;
  out = v;
}

std::string ComponentTypeName(const std::type_info& type) {
  std::string registered = ComponentRegistry::NameOf(type);
  if (!registered.empty()) return registered;
  int status = 0;
  // The demangled name is a malloc'ed buffer that the caller has to free; on failure it is null
  // and the raw type name is used.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return name;
}

// Keeps references to the JSON object and the context, so both must outlive this reader. ownKeys_
// marks where the loader's own keys end in read_, so that error messages can leave them out.
Fields::Fields(const nlohmann::json& object, std::string where, LoadContext& ctx, SceneObject* owner,
               std::initializer_list<std::string_view> ignored)
    : object_(object), where_(std::move(where)), ctx_(ctx), owner_(owner) {
  if (!object_.is_object())
    throw LoadError(where_ + ": expected an object of fields, got " + DescribeJson(object_));
  for (std::string_view key : ignored) read_.emplace_back(key);
  ownKeys_ = read_.size();
}

// Records the key even when the object lacks it, because read_ also serves as the list of known
// fields in error messages. A field that a loader reads only under some condition is reported as
// unknown when that read is skipped.
const nlohmann::json* Fields::Find(std::string_view key) const {
  if (std::find(read_.begin(), read_.end(), key) == read_.end()) read_.emplace_back(key);
  auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

std::string Fields::Location(std::string_view key) const {
  return where_ + ": field '" + std::string(key) + "'";
}

void Fields::Fail(std::string_view key, std::string_view message) const {
  throw LoadError(Location(key) + ": " + std::string(message));
}

void Fields::Fail(std::string_view message) const { throw LoadError(where_ + ": " + std::string(message)); }

// Written as a negated comparison so that NaN fails too; CheckNotNegative does the same.
void Fields::CheckPositive(std::string_view key, float value) const {
  if (!(value > 0.0f)) Fail(key, "must be greater than 0, got " + std::to_string(value));
}

void Fields::CheckNotNegative(std::string_view key, float value) const {
  if (!(value >= 0.0f)) Fail(key, "must be 0 or more, got " + std::to_string(value));
}

void Fields::CheckRange(std::string_view key, int value, int lo, int hi) const {
  if (value < lo || value > hi)
    Fail(key, "must be " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " + std::to_string(value));
}

const nlohmann::json& Fields::Raw() const {
  rawUsed_ = true;
  return object_;
}

// If a loader read "mesh" and "color" and the object holds "colour", this fails on "colour" and
// lists "mesh, color" as the known fields. Keys passed as ignored are accepted but not listed.
void Fields::CheckAllRead() const {
  if (rawUsed_) return;
  for (const auto& [key, value] : object_.items()) {
    if (std::find(read_.begin(), read_.end(), key) != read_.end()) continue;
    std::string known;
    for (size_t i = ownKeys_; i < read_.size(); ++i) known += (known.empty() ? "" : ", ") + read_[i];
    Fail(key, "unknown field (known fields: " + (known.empty() ? std::string("none") : known) + ")");
  }
}

bool Fields::ReadMesh(std::string_view key, MeshPtr& out) const {
  std::string name;
  if (!Read(key, name)) return false;
  MeshPtr mesh = ctx_.FindMesh(name);
  if (!mesh) Fail(key, "unknown mesh \"" + name + "\" (meshes: " + ctx_.MeshNames() + ")");
  out = std::move(mesh);
  return true;
}

bool Fields::ReadMaterial(std::string_view key, MaterialPtr& out) const {
  std::string name;
  if (!Read(key, name)) return false;
  MaterialPtr m = ctx_.FindMaterial(name);
  if (!m) Fail(key, "unknown material \"" + name + "\" (materials: " + ctx_.MaterialNames() + ")");
  out = std::move(m);
  return true;
}

bool Fields::ReadMaterials(std::string_view key, std::vector<MaterialPtr>& out) const {
  std::vector<std::string> names;
  if (!Read(key, names)) return false;
  // Collected apart from `out`, so an unknown name further on leaves the component's list as it
  // was.
  std::vector<MaterialPtr> list;
  for (size_t i = 0; i < names.size(); ++i) {
    MaterialPtr m = ctx_.FindMaterial(names[i]);
    if (!m)
      Fail(key, "[" + std::to_string(i) + "]: unknown material \"" + names[i] +
                    "\" (materials: " + ctx_.MaterialNames() + ")");
    list.push_back(std::move(m));
  }
  out = std::move(list);
  return true;
}

// A name from "pictures" wins over reading the value as a path, and only an unnamed value needs a
// picture extension. Either way the resulting path must pass the context's check.
bool Fields::ReadPicture(std::string_view key, std::string& path) const {
  std::string value;
  if (!Read(key, value)) return false;
  if (value.empty()) {  // no picture
    path.clear();
    return true;
  }
  const std::string* named = ctx_.FindPicture(value);
  if (!named && !IsPicturePath(value))
    Fail(key, "unknown picture \"" + value + "\" (not in \"pictures\" and not a .png or .jpg path)");
  std::string resolved = named ? *named : value;
  if (std::string why = ctx_.CheckPicturePath(resolved); !why.empty()) Fail(key, why);
  path = std::move(resolved);
  return true;
}

// Returns "" for null alone, since an empty string in the file throws; callers can therefore take
// "" as "no reference" and defer nothing.
std::string Fields::RefPath(const nlohmann::json& value, const std::string& at) {
  if (value.is_null()) return "";
  if (!value.is_string() || value.get<std::string>().empty())
    throw LoadError(at + ": expected an object path such as \"Canvas/store page\" or null, got " +
                    DescribeJson(value));
  return value.get<std::string>();
}

void Fields::DeferRef(const std::string& path, const std::string& at,
                      std::function<void(SceneObject&)> bind) const {
  Ref<SceneObject> from(owner_);
  LoadContext& ctx = ctx_;
  // The task runs later, when this reader may be gone, so it captures copies of the path, the
  // location and the owner's Ref. The local ctx stands in for ctx_, which would capture `this`;
  // the context itself is held by reference.
  ctx_.Defer([&ctx, from, path, at, bind = std::move(bind)] {
    SceneObject* target = ctx.Resolve(path, from.Get());
    if (!target) throw LoadError(at + ": no object at \"" + path + "\"");
    bind(*target);
  });
}

}  // namespace engine
