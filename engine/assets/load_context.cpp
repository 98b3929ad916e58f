/*
 * Holds what one scene load has named so far (meshes, materials, picture paths) and turns names
 * and object paths into the things they stand for. The loader fills the maps section by section,
 * component loaders look names up and defer work, and the deferred work runs last, when the whole
 * tree can be searched. A lookup that finds nothing gives null, which leaves the error message to
 * the caller.
 */
#include "engine/assets/load_context.h"

#include "engine/scene/scene.h"

namespace engine {
namespace {

template <class Map>
std::string Names(const Map& map) {
  std::string out;
  for (const auto& [name, value] : map) out += (out.empty() ? "" : ", ") + name;
  return out.empty() ? "none" : out;
}

SceneObject* ChildNamed(const std::vector<SceneObject*>& list, std::string_view name) {
  for (SceneObject* o : list)
    if (o->Alive() && o->name == name) return o;
  return nullptr;
}

}  // namespace

LoadContext::LoadContext(Scene& scene, LoadOptions options) : scene_(scene), options_(std::move(options)) {}

MeshPtr LoadContext::FindMesh(std::string_view name) const {
  auto it = meshes_.find(name);
  return it == meshes_.end() ? nullptr : it->second;
}

MaterialPtr LoadContext::FindMaterial(std::string_view name) const {
  auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : it->second;
}

const std::string* LoadContext::FindPicture(std::string_view name) const {
  auto it = pictures_.find(name);
  return it == pictures_.end() ? nullptr : &it->second;
}

std::string LoadContext::MeshNames() const { return Names(meshes_); }
std::string LoadContext::MaterialNames() const { return Names(materials_); }

// The ".." test goes by path part, so "a/../b.png" is refused while "a..b.png" passes.
// has_root_name also catches "C:b.png" on Windows, which has a drive but is not absolute.
std::string LoadContext::CheckPicturePath(const std::string& path) const {
  std::filesystem::path p(path);
  if (path.empty() || p.is_absolute() || p.has_root_name())
    return "picture path \"" + path + "\" must be relative to the assets folder";
  for (const auto& part : p)
    if (part == "..") return "picture path \"" + path + "\" leaves the assets folder";
  std::error_code ec;
  if (!options_.assetsRoot.empty() && !std::filesystem::is_regular_file(options_.assetsRoot / p, ec))
    return "picture file \"" + path + "\" not found in " + options_.assetsRoot.string();
  return "";
}

// From object A/B, "../C" steps up to A and then takes A's live child C. Stepping above a root
// gives null, and in an absolute path "." is looked up as an ordinary name.
SceneObject* LoadContext::Resolve(std::string_view path, SceneObject* from) const {
  if (path.empty()) return nullptr;
  bool relative = path == "." || path == ".." || path.starts_with("./") || path.starts_with("../");
  if (relative && !from) return nullptr;
  SceneObject* at = relative ? from : nullptr;  // null: the scene root
  for (size_t begin = 0;;) {
    size_t slash = path.find('/', begin);
    std::string_view part = path.substr(begin, slash == std::string_view::npos ? slash : slash - begin);
    if (part.empty()) return nullptr;  // "a//b" or a trailing "/"
    if (part == "..") {
      at = at ? at->parent() : nullptr;
      if (!at) return nullptr;
    } else if (part != "." || !relative) {
      at = ChildNamed(at ? at->children() : scene_.roots(), part);
      if (!at) return nullptr;
    }
    if (slash == std::string_view::npos) return at;
    begin = slash + 1;
  }
}

void LoadContext::RunFixUps() {
  // A fix-up may add further fix-ups.
  for (size_t i = 0; i < fixUps_.size(); ++i) {
    // Moved out before the call, because a fix-up that defers another grows fixUps_ and may
    // relocate the function that is running.
    auto fixUp = std::move(fixUps_[i]);
    fixUp();
  }
  fixUps_.clear();
}

}  // namespace engine
