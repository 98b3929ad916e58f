/*
 * Finds the program's asset folder and serves the text assets in it by name or by path prefix.
 * LoadAll, Names and Load first go through Index, which lists the folder once without opening
 * files; LoadAll and Load then pass the entries they pick to Read, which loads the bytes and keeps
 * them in the entry. Results are shared pointers, so callers and the cache hold the same asset
 * until UnloadUnusedAssets drops the cache's share. Nothing here takes a lock.
 */
#include "engine/assets/resource_store.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/log/log.h"

namespace engine {
namespace {

// The extension is lowercased first, so "A.PNG" is excluded too. Dot files need their own test
// because ".name" counts as having no extension.
bool IsTextAsset(const std::filesystem::path& p) {
  static const char* kNotText[] = {".png", ".jpg", ".svg", ".ttf", ".otf", ".scene", ".wav", ".ogg"};
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* n : kNotText)
    if (ext == n) return false;
  return p.filename().string().front() != '.';
}

ResourceStore* g_override = nullptr;

}  // namespace

std::filesystem::path InstalledRoot(const std::filesystem::path& program) {
  std::error_code ec;
  // Two steps up and down again: /usr/bin/game gives /usr/share/hoopsort.
  const std::filesystem::path root = program.parent_path().parent_path() / "share" / "hoopsort";
  return std::filesystem::is_directory(root / "assets", ec) ? root : std::filesystem::path();
}

std::filesystem::path ProgramRoot() {
  // An installed program runs from PREFIX/bin and finds its files under
  // PREFIX/share/hoopsort, wherever the prefix is; a program of a build tree
  // finds none there and plays from the checkout it was built from.
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && !program.empty()) {
    if (std::filesystem::path installed = InstalledRoot(program); !installed.empty()) return installed;
  }
  return HOOPSORT_SOURCE_DIR;
}

std::filesystem::path DefaultAssetsRoot() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("HOOPSORT_ASSETS"); env && *env) return env;
  return ProgramRoot() / "assets";
}

ResourceStore::ResourceStore(std::filesystem::path root) : root_(std::move(root)), textRoot_(root_) {}

ResourceStore::ResourceStore(std::filesystem::path root, std::filesystem::path textRoot)
    : root_(std::move(root)), textRoot_(std::move(textRoot)) {}

ResourceStore& ResourceStore::Default() {
  if (g_override) return *g_override;
  // Built on the first call that finds no override, so the environment is read once and later
  // changes to it have no effect.
  static ResourceStore store(DefaultAssetsRoot());
  return store;
}

void ResourceStore::SetDefault(ResourceStore* store) { g_override = store; }

void ResourceStore::Index() {
  if (indexed_) return;
  // Set before the scan, so a folder that could not be read is not tried again, and files added
  // later stay unlisted.
  indexed_ = true;
  std::error_code ec;
  std::filesystem::recursive_directory_iterator it(textRoot_, ec), end;
  if (ec) {
    LogWarning("asset folder not readable: " + textRoot_.string());
    return;
  }
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file(ec) || !IsTextAsset(it->path())) continue;
    entries_.push_back(Entry{it->path().stem().string(),
                             std::filesystem::relative(it->path(), textRoot_, ec).generic_string(), nullptr});
  }
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return a.relative < b.relative; });
  // emplace keeps the first key, so this must follow the sort: with a/x.txt at 0 and b/x.txt at 1,
  // "x" maps to 0. The stored indices also rely on entries_ keeping its order.
  for (size_t i = 0; i < entries_.size(); ++i) byName_.emplace(entries_[i].name, i);
}

std::shared_ptr<const TextAsset> ResourceStore::Read(Entry& e) {
  if (e.cached) return e.cached;
  auto asset = std::make_shared<TextAsset>();
  asset->name = e.name;
  asset->path = textRoot_ / e.relative;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(asset->path, ec);
  if (!ec && size > kMaxTextAssetBytes) {
    LogWarning("asset not read: " + asset->path.string() + " holds " + std::to_string(size) +
               " bytes, more than the " + std::to_string(kMaxTextAssetBytes >> 20) + " MiB an asset may have");
    return nullptr;
  }
  std::ifstream in(asset->path, std::ios::binary);
  if (!in) {
    LogWarning("asset not readable: " + asset->path.string());
    return nullptr;
  }
  // Sized from the file, so the bytes take one block rather than a vector
  // grown a byte at a time (every level start reads one of these).
  if (!ec) {
    asset->bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(asset->bytes.data()), static_cast<std::streamsize>(size));
    // Trims the zero-filled tail if the file shrank after it was measured.
    asset->bytes.resize(static_cast<size_t>(in.gcount()));
  }
  // Whatever the size said, the file ends where reading ends.
  if (ec || in.peek() != std::char_traits<char>::eof()) {
    in.clear();
    asset->bytes.insert(asset->bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Only a successful read is cached; after a failure the next request tries, and logs, again.
  e.cached = asset;
  return asset;
}

std::vector<std::shared_ptr<const TextAsset>> ResourceStore::LoadAll(std::string_view path) {
  Index();
  std::vector<std::shared_ptr<const TextAsset>> out;
  for (Entry& e : entries_) {
    // A plain string prefix, not a folder match: "levels/data1" also takes "levels/data12.bytes".
    if (!path.empty() && e.relative.compare(0, path.size(), path) != 0) continue;
    // Unreadable assets are skipped, so this list can be shorter than the one from Names.
    if (auto a = Read(e)) out.push_back(std::move(a));
  }
  return out;
}

std::vector<std::string> ResourceStore::Names(std::string_view path) {
  Index();
  std::vector<std::string> out;
  for (const Entry& e : entries_)
    if (path.empty() || e.relative.compare(0, path.size(), path) == 0) out.push_back(e.name);
  return out;
}

std::shared_ptr<const TextAsset> ResourceStore::Load(std::string_view name) {
  Index();
  auto it = byName_.find(name);
  if (it == byName_.end()) return nullptr;
  return Read(entries_[it->second]);
}

void ResourceStore::UnloadUnusedAssets() {
  // A count of 1 means only the cache holds the asset. The entry itself stays, so a later Load
  // reads the file again.
  for (Entry& e : entries_)
    if (e.cached && e.cached.use_count() == 1) e.cached.reset();
}

}  // namespace engine
