// A preferences file that can be read but not written: the run plays on with
// the stored progress, in memory, and says that nothing will be saved. An
// empty file is reported like a damaged one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/log/log.h"
#include "engine/prefs/sqlite_preferences.h"
#include "tests/engine/prefs/temp_folder.h"
#include "tests/support/bound_by_permissions.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using hoopsort::testing::AsUserBoundByPermissions;

// Fills a store while its folder is still writable. That store closes at the end of SetUp, so the
// tests lock a finished file that this fixture no longer holds open.
class ReadOnlyStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp creates the folder for its owner alone, so without this another user could not even
    // reach data.
    fs::permissions(root.path(), fs::perms::all);  // others may enter and, until locked, write
    folder = root.path() / "data";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::all);
    file = SqlitePreferences::FileIn(folder);
    SqlitePreferences store(file);
    store.SetInt("level", 7);
    store.SetInt("gemcount", 120);
    store.SetFloat("volume", 0.25f);
    store.SetString("name", "Kim");
  }
  // Removing a file needs write access to its folder, so a test that stopped early with the folder
  // locked would leave root unable to clear itself.
  void TearDown() override { fs::permissions(folder, fs::perms::all); }

  TempFolder root;
  fs::path folder, file;
};

TEST_F(ReadOnlyStore, PlaysOnWithTheStoredProgressAndSaysNothingWillBeSaved) {
  struct Case {
    const char* what;
    fs::perms file, folder;
    const char* reason;
  };
  // The second case leaves the file itself writable: SQLite has to create a journal beside the
  // database, so a folder closed to writing is enough to stop a commit. The execute bits stay set,
  // as without them the file could not be reached at all.
  const Case cases[] = {
      {"read-only file", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, fs::perms::all,
       "the file is read-only"},
      {"read-only folder", fs::perms::all, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
       "is read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::permissions(file, c.file);
    fs::permissions(folder, c.folder);
    // The outcome comes back as one string and is checked outside: values read, values after the
    // writes, the reason, each ended by a bar, then the log. It starts 7 120 0.250000 Kim|8 125|,
    // since to_string gives a float six decimals and 120 + 5 is 125.
    const std::string said = AsUserBoundByPermissions([&] {
      LogCapture log;
      SqlitePreferences store(file);
      std::string r = std::to_string(store.GetInt("level", 1)) + " " + std::to_string(store.GetInt("gemcount", 0)) +
                      " " + std::to_string(store.GetFloat("volume", 1)) + " " + store.GetString("name", "") + "|";
      store.SetInt("level", 8);  // played on in memory
      store.SetInt("gemcount", store.GetInt("gemcount", 0) + 5);
      r += std::to_string(store.GetInt("level", 1)) + " " + std::to_string(store.GetInt("gemcount", 0)) + "|";
      r += store.WhyNotSaved() + "|";
      for (const std::string& line : log.Lines()) r += line + "\n";
      return r;
    });
    fs::permissions(folder, fs::perms::all);
    fs::permissions(file, fs::perms::all);
    EXPECT_EQ(said.substr(0, said.find('|')), "7 120 0.250000 Kim") << said;
    EXPECT_NE(said.find("|8 125|"), std::string::npos) << said;
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    EXPECT_NE(said.find("progress cannot be saved to " + file.string()), std::string::npos) << said;
    // Nothing reached the file.
    SqlitePreferences after(file);
    EXPECT_EQ(after.GetInt("level", 1), 7);
    EXPECT_EQ(after.GetInt("gemcount", 0), 120);
    EXPECT_EQ(after.WhyNotSaved(), "");
  }
}

// SQLite by itself accepts a file of zero bytes as a new, empty database, so the report has to
// come from the store's own check.
TEST(EmptyStoreFile, IsReportedLikeADamagedOne) {
  TempFolder folder;
  const fs::path file = SqlitePreferences::FileIn(folder.path());
  { std::ofstream touch(file); }
  LogCapture log;
  SqlitePreferences store(file);
  EXPECT_TRUE(store.OnDisk());
  EXPECT_TRUE(log.Contains(file.string() + " is damaged (the file is empty); started a fresh store"))
      << (log.Lines().empty() ? "" : log.Lines()[0]);
  store.SetInt("level", 2);
  // A second connection reads the value while the first is still open, which shows that it went to
  // the file and not only to memory.
  EXPECT_EQ(SqlitePreferences(file).GetInt("level", 1), 2);

  // A brand-new store, with no file yet, is not reported.
  TempFolder other;
  LogCapture quiet;
  SqlitePreferences fresh(SqlitePreferences::FileIn(other.path()));
  EXPECT_TRUE(quiet.Lines().empty());
}

}  // namespace
}  // namespace engine
