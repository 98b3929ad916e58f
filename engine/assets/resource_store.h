#pragma once
// ResourceStore: the named assets under the assets folder. A text asset is any
// file that is not a picture, font or scene file; its name is the file name
// without its extension ("levels/data12.bytes" is "data12"). Loaded assets
// stay cached while something holds them; UnloadUnusedAssets drops the rest.
// A file larger than kMaxTextAssetBytes is not read: it is logged and loads
// as missing (a stray video in a designer's level folder must not fill the
// memory).
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextAsset {
  std::string name;                // file name without extension
  std::filesystem::path path;      // where it was read from
  std::vector<unsigned char> bytes;
  std::string_view text() const {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }
};

inline constexpr std::uintmax_t kMaxTextAssetBytes = 16u << 20;

class ResourceStore {
 public:
  explicit ResourceStore(std::filesystem::path root);
  // Text assets from `textRoot` only; files named by path (pictures, fonts,
  // scene files) still from `root`.
  ResourceStore(std::filesystem::path root, std::filesystem::path textRoot);

  // Every text asset whose path relative to the root starts with `path`
  // (all of them for an empty path), ordered by relative path.
  std::vector<std::shared_ptr<const TextAsset>> LoadAll(std::string_view path = "");
  // The names of those assets, in the same order, without reading them.
  std::vector<std::string> Names(std::string_view path = "");
  // The text asset with that name, or null when there is none (the first by
  // relative path when several share a name).
  std::shared_ptr<const TextAsset> Load(std::string_view name);
  // Forgets cached assets that nobody holds any more.
  void UnloadUnusedAssets();

  const std::filesystem::path& Root() const { return root_; }
  // Absolute path of a file under the root (pictures, fonts, the scene file).
  std::filesystem::path PathOf(std::string_view relative) const { return root_ / relative; }

  // The store the game uses; tests may install their own.
  static ResourceStore& Default();
  static void SetDefault(ResourceStore* store);  // null restores the built-in one

 private:
  struct Entry {
    std::string name;
    std::string relative;
    std::shared_ptr<const TextAsset> cached;
  };
  void Index();
  std::shared_ptr<const TextAsset> Read(Entry& e);

  std::filesystem::path root_;
  std::filesystem::path textRoot_;
  bool indexed_ = false;
  std::vector<Entry> entries_;                 // sorted by relative path
  std::map<std::string, size_t, std::less<>> byName_;  // first entry of a name
};

// Where the program's own files are: PREFIX/share/hoopsort for a program
// installed as PREFIX/bin/NAME (the installed layout holds an assets folder
// there), the checkout it was built from otherwise. `InstalledRoot` is that
// test for one program path: the folder, or empty when it is not installed.
std::filesystem::path ProgramRoot();
std::filesystem::path InstalledRoot(const std::filesystem::path& program);

// The assets folder: $HOOPSORT_ASSETS when set, else ProgramRoot()/assets.
std::filesystem::path DefaultAssetsRoot();

}  // namespace engine
