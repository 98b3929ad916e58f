#include "engine/assets/resource_store.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/log/log.h"

#include "tests/engine/prefs/temp_folder.h"

namespace engine {
namespace {

class ResourceStoreTest : public ::testing::Test {
 protected:
  void Write(const std::string& relative, const std::string& text) {
    auto path = folder.path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::vector<std::string> Names(const std::vector<std::shared_ptr<const TextAsset>>& assets) {
    std::vector<std::string> out;
    for (const auto& a : assets) out.push_back(a->name);
    return out;
  }

  TempFolder folder;
};

TEST_F(ResourceStoreTest, TextAssetsAreFoundByFileNameWithoutExtension) {
  Write("levels/data1.bytes", "one");
  Write("levels/data2.bytes", "two");
  Write("notes.txt", "notes");
  Write("main.scene", "{}");           // the scene file is not a text asset
  Write("pictures/paper.png", "png");  // nor are pictures
  Write("levels/.hidden", "hidden");
  ResourceStore store(folder.path());

  auto one = store.Load("data1");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->name, "data1");
  EXPECT_EQ(one->text(), "one");
  EXPECT_EQ(one->path, folder.path() / "levels/data1.bytes");
  EXPECT_EQ(store.Load("data1.bytes"), nullptr);
  EXPECT_EQ(store.Load("main"), nullptr);
  EXPECT_EQ(store.Load("paper"), nullptr);
  EXPECT_EQ(store.Load("data3"), nullptr);

  EXPECT_EQ(Names(store.LoadAll()), (std::vector<std::string>{"data1", "data2", "notes"}));
  EXPECT_EQ(Names(store.LoadAll("levels")), (std::vector<std::string>{"data1", "data2"}));
  EXPECT_TRUE(store.LoadAll("sounds").empty());
}

TEST_F(ResourceStoreTest, TheFirstByPathWinsWhenNamesRepeat) {
  Write("b/data1.bytes", "from b");
  Write("a/data1.txt", "from a");
  ResourceStore store(folder.path());
  EXPECT_EQ(store.Load("data1")->text(), "from a");
  EXPECT_EQ(store.LoadAll().size(), 2u);
}

TEST_F(ResourceStoreTest, HeldAssetsStayCachedAndUnusedOnesAreDropped) {
  Write("data1.bytes", "old");
  Write("data2.bytes", "old");
  ResourceStore store(folder.path());
  auto held = store.Load("data1");
  store.Load("data2");                   // let go at once
  EXPECT_EQ(store.Load("data1"), held);  // the cached copy

  Write("data1.bytes", "new");
  Write("data2.bytes", "new");
  store.UnloadUnusedAssets();
  EXPECT_EQ(store.Load("data1")->text(), "old");  // still held, still cached
  EXPECT_EQ(store.Load("data2")->text(), "new");  // dropped, read again

  held.reset();
  store.UnloadUnusedAssets();
  EXPECT_EQ(store.Load("data1")->text(), "new");
}

TEST_F(ResourceStoreTest, AMissingFolderHasNoAssets) {
  ResourceStore store(folder.path() / "absent");
  EXPECT_TRUE(store.LoadAll().empty());
  EXPECT_EQ(store.Load("data1"), nullptr);
}

// A file past the size an asset may have is listed by name but never read:
// it loads as missing, with a line that says why.
TEST_F(ResourceStoreTest, AFileTooLargeForAnAssetIsListedButNotRead) {
  Write("levels/data1.bytes", "one");
  Write("levels/data2.bytes", "");
  std::filesystem::resize_file(folder.path() / "levels/data2.bytes", kMaxTextAssetBytes + 1);  // sparse
  ResourceStore store(folder.path());
  EXPECT_EQ(store.Names(), (std::vector<std::string>{"data1", "data2"}));
  LogCapture log;
  EXPECT_EQ(store.Load("data2"), nullptr);
  EXPECT_TRUE(log.Contains("asset not read: " + (folder.path() / "levels/data2.bytes").string() + " holds " +
                           std::to_string(kMaxTextAssetBytes + 1) + " bytes"))
      << (log.Lines().empty() ? "" : log.Lines().front());
  EXPECT_EQ(Names(store.LoadAll()), (std::vector<std::string>{"data1"}));
  EXPECT_EQ(store.Load("data1")->text(), "one");
}

TEST_F(ResourceStoreTest, AnInstalledProgramFindsItsFilesUnderItsPrefix) {
  // PREFIX/bin/hoopsort with PREFIX/share/hoopsort/assets: installed there.
  Write("usr/share/hoopsort/assets/data1.bytes", "x");
  EXPECT_EQ(InstalledRoot(folder.path() / "usr/bin/hoopsort"), folder.path() / "usr/share/hoopsort");
  // A build tree's program has no such folder beside it, nor has a prefix
  // whose share/hoopsort lacks the assets.
  Write("build/bin/.keep", "");
  Write("opt/share/hoopsort/levels/editor/index.html", "");
  EXPECT_TRUE(InstalledRoot(folder.path() / "build/bin/hoopsort").empty());
  EXPECT_TRUE(InstalledRoot(folder.path() / "opt/bin/hoopsort").empty());
  // This test runs from the build tree: its files are the checkout's.
  EXPECT_EQ(ProgramRoot(), std::filesystem::path(HOOPSORT_SOURCE_DIR));
}

}  // namespace
}  // namespace engine
