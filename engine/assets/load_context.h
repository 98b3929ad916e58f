#pragma once
// LoadContext: what a component loader can reach while a scene file is being
// built — the scene, the file's named meshes, materials and pictures, object
// paths, and fix-ups that run once the whole scene exists (before Awake).
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Scene;
class SceneObject;

struct LoadOptions {
  // Shown at the start of every error message; LoadScene uses the file name
  // when this is empty.
  std::string source;
  // Picture paths are checked to exist under this folder; empty: not
  // checked. LoadScene uses the scene file's folder when this is empty.
  std::filesystem::path assetsRoot;
  // Meshes are made with their "lowDetail" fields in place of the ones
  // those name (fewer segments where every triangle costs, as under a
  // software rasteriser); otherwise "lowDetail" is only checked.
  bool lowDetail = false;
};

class LoadContext {
 public:
  LoadContext(Scene& scene, LoadOptions options);

  Scene& scene() const { return scene_; }
  const LoadOptions& options() const { return options_; }

  // Named resources of the file; null (or empty) when the name is unknown.
  MeshPtr FindMesh(std::string_view name) const;
  MaterialPtr FindMaterial(std::string_view name) const;
  const std::string* FindPicture(std::string_view name) const;
  // Every name of a section, for "known: ..." lists in messages.
  std::string MeshNames() const;
  std::string MaterialNames() const;

  // Why `path` cannot be a picture ("" when it can): it must be relative,
  // stay inside the assets folder and, when the folder is known, exist.
  std::string CheckPicturePath(const std::string& path) const;

  // The object at `path`: absolute from the scene roots ("Canvas/store
  // page/grid"), or relative to `from` when the path starts with "." or
  // ".." ("./outline", "../lock", "."). Inactive objects count; among
  // siblings of the same name the first wins. Null when there is none.
  SceneObject* Resolve(std::string_view path, SceneObject* from) const;

  // Runs `fixUp` once the whole scene is built, in the order added, before
  // any behaviour wakes. A fix-up throws LoadError to fail the load.
  void Defer(std::function<void()> fixUp) { fixUps_.push_back(std::move(fixUp)); }

  // Used by the loader.
  void AddMesh(std::string name, MeshPtr mesh) { meshes_[std::move(name)] = std::move(mesh); }
  void AddMaterial(std::string name, MaterialPtr m) { materials_[std::move(name)] = std::move(m); }
  void AddPicture(std::string name, std::string path) { pictures_[std::move(name)] = std::move(path); }
  void RunFixUps();

 private:
  Scene& scene_;
  LoadOptions options_;
  std::map<std::string, MeshPtr, std::less<>> meshes_;
  std::map<std::string, MaterialPtr, std::less<>> materials_;
  std::map<std::string, std::string, std::less<>> pictures_;
  std::vector<std::function<void()>> fixUps_;
};

}  // namespace engine
