// Writes to a level folder: a group of files goes in together or not at all.
#include "levels/folder_write.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "tests/engine/prefs/temp_folder.h"

namespace hoopsort {
namespace {

namespace fs = std::filesystem;

// Every regular file of the folder with its contents (temporaries included).
std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    // Folders are left out, so the ones that a case puts in the way do not appear in the
    // comparison.
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename().string()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return files;
}

// Each case starts from the same two files, spoils the folder, takes a snapshot and writes a
// group. A stored group must give the snapshot plus its files; a refused one must give the
// snapshot unchanged.
TEST(FolderWrite, AGroupGoesInWholeOrNotAtAll) {
  TempFolder root;
  const fs::path dir = root.path();
  const std::map<std::string, std::string> before{{"data1.bytes", "old level"}, {"manifest.json", "old manifest"}};
  auto reset = [&] {
    // Removes whole trees, because some cases leave folders behind.
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    for (const auto& [name, content] : before) std::ofstream(dir / name, std::ios::binary) << content;
  };
  struct Case {
    const char* what;
    // The third value of a file marks it as new: such a file must not replace an existing one,
    // which is why data1.bytes is refused with it and accepted without it.
    std::vector<FolderFile> files;
    std::function<void()> spoil;
    bool stored;
  };
  const Case cases[] = {
      {"a new level with the manifest",
       {{"data2.bytes", "new level", true}, {"manifest.json", "new manifest"}}, [] {}, true},
      {"a changed level with the manifest",
       {{"data1.bytes", "changed level"}, {"manifest.json", "new manifest"}}, [] {}, true},
      {"a new level whose name is taken", {{"data1.bytes", "new level", true}, {"manifest.json", "new manifest"}},
       [] {}, false},
      {"the manifest cannot be put in place after a new level",
       {{"data2.bytes", "new level", true}, {"manifest.json", "new manifest"}},
       [&] {
         // A folder with something in it cannot be replaced by renaming a file over it. The
         // manifest comes second in the group, so the level before it has to be undone.
         fs::remove(dir / "manifest.json");
         fs::create_directories(dir / "manifest.json" / "inside");
       },
       false},
      {"the manifest cannot be put in place after a changed level",
       {{"data1.bytes", "changed level"}, {"manifest.json", "new manifest"}},
       [&] {
         fs::remove(dir / "manifest.json");
         fs::create_directories(dir / "manifest.json" / "inside");
       },
       false},
      {"a temporary name of the old scheme taken by a folder",
       {{"data2.bytes", "new level", true}, {"manifest.json", "new manifest"}},
       [&] { fs::create_directories(dir / "manifest.json.tmp" / "inside"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    c.spoil();
    // Taken after spoiling, since that step may itself remove the manifest.
    const auto spoiled = Files(dir);
    // An empty optional means success; otherwise it holds the reason.
    const std::optional<std::string> error = WriteFolderFiles(dir, c.files);
    if (c.stored) {
      EXPECT_FALSE(error) << *error;
      std::map<std::string, std::string> expected = spoiled;
      for (const FolderFile& f : c.files) expected[f.name] = f.content;
      // The listing includes temporaries, so a leftover one would show as an extra entry.
      EXPECT_EQ(Files(dir), expected);
    } else {
      ASSERT_TRUE(error);
      EXPECT_FALSE(error->empty());
      EXPECT_EQ(Files(dir), spoiled) << "a refused group left the folder changed: " << *error;
    }
  }
}

}  // namespace
}  // namespace hoopsort
