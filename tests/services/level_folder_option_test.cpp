#include "services/level_folder_option.h"

#include <gtest/gtest.h>

#include <fstream>

#include "levels/level_folder.h"
#include "tests/engine/prefs/temp_folder.h"
#include "tests/support/bound_by_permissions.h"

namespace hoopsort {
namespace {

namespace fs = std::filesystem;

TEST(LevelFolderOption, EachFolderKeepsItsProgressApart) {
  TempFolder root;
  fs::create_directories(root.path() / "a" / "set");
  fs::create_directories(root.path() / "b" / "set");
  const fs::path base = root.path() / "data";
  const fs::path a = LevelFolderDataDir(base, root.path() / "a" / "set");
  EXPECT_EQ(a.parent_path(), base);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(a.filename().string().rfind("levels-set-", 0), 0u) << a;
  // One folder, however it is spelled, keeps one progress.
  EXPECT_EQ(LevelFolderDataDir(base, root.path() / "a" / "set" / ""), a);
  // The detour through \"..\" has to be resolved before the name is derived.
  EXPECT_EQ(LevelFolderDataDir(base, root.path() / "a" / ".." / "a" / "set"), a);
  // Another folder of the same name keeps its own.
  EXPECT_NE(LevelFolderDataDir(base, root.path() / "b" / "set"), a);
  // Whatever the folder's name, the progress folder's name is a plain one.
  const fs::path odd = LevelFolderDataDir(base, root.path() / "lev els;$(x)");
  EXPECT_EQ(odd.parent_path(), base);
  // Finds the first character outside the list; npos means there is none.
  EXPECT_EQ(odd.filename().string().find_first_not_of(
                "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_"),
            std::string::npos)
      << odd;
}

TEST(LevelFolderOption, AFolderMustHoldLevelFiles) {
  TempFolder root;
  std::string error;
  EXPECT_FALSE(HoldsLevelFiles(root.path() / "missing", error));
  EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
  EXPECT_FALSE(HoldsLevelFiles(root.path(), error));
  EXPECT_NE(error.find("no level files"), std::string::npos) << error;
  // A manifest alone is not enough: the folder passes only once a file like data1.bytes is there.
  std::ofstream(root.path() / "manifest.json") << "{}";
  EXPECT_FALSE(HoldsLevelFiles(root.path(), error));
  std::ofstream(root.path() / "data1.bytes") << "x";
  EXPECT_TRUE(HoldsLevelFiles(root.path(), error));
}

// A folder of levels the player may not list is said to be unreadable, and
// why, by the game's option and by the folder check alike.
TEST(LevelFolderOption, AFolderThatCannotBeReadSaysSo) {
  TempFolder root;
  fs::permissions(root.path(), fs::perms::all);
  const fs::path levels = root.path() / "levels";
  fs::create_directory(levels);
  std::ofstream(levels / "data1.bytes") << "x";
  fs::permissions(levels, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::others_exec);
  const std::string said = testing::AsUserBoundByPermissions([&] {
    std::string error, problem;
    const bool holds = HoldsLevelFiles(levels, error);
    const bool listed = ListLevelFolder(levels, problem).has_value();
    return std::string(holds ? "holds" : "refused") + "\n" + error + "\n" + (listed ? "listed" : "refused") + "\n" +
           problem;
  });
  fs::permissions(levels, fs::perms::owner_all);
  EXPECT_EQ(said, "refused\n" + levels.string() + ": the folder cannot be read (Permission denied)\nrefused\n" +
                      levels.string() + ": the folder cannot be read (Permission denied)");
}

}  // namespace
}  // namespace hoopsort
