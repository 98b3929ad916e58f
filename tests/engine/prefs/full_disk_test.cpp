// A store whose disk fails during play keeps playing in memory from what it
// held, says why once in plain words, and loses nothing already on file.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <string>

#include "engine/log/log.h"
#include "engine/prefs/sqlite_preferences.h"
#include "tests/engine/prefs/temp_folder.h"
#include "tests/support/failing_disk.h"

namespace engine {
namespace {

using hoopsort::testing::FailingDisk;

int LinesWith(const LogCapture& log, const std::string& needle) {
  return static_cast<int>(std::count_if(log.Lines().begin(), log.Lines().end(),
                                        [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
}

TEST(FullDisk, TheRewardIsKeptInMemoryAndWhatWasSavedStays) {
  FailingDisk disk;
  TempFolder folder;
  const auto file = SqlitePreferences::FileIn(folder.path());
  {
    SqlitePreferences store(file);
    store.SetIntsTogether({{"gemcount", 30}, {"level", 6}});
    store.SetString("name", "kept");
    ASSERT_TRUE(store.WhyNotSaved().empty());

    disk.Fail();
    LogCapture log;
    store.SetIntsTogether({{"gemcount", 36}, {"level", 7}});
    EXPECT_GT(disk.refused(), 0) << "the write never reached the disk";
    EXPECT_EQ(store.WhyNotSaved(), "the disk is full");
    EXPECT_EQ(store.GetInt("gemcount", 0), 36);
    EXPECT_EQ(store.GetInt("level", 0), 7);
    EXPECT_EQ(store.GetString("name", ""), "kept") << "the stored values carry on in memory";

    // Play goes on in memory, and the failure is told once.
    store.SetInt("level", 8);
    store.DeleteKey("name");
    EXPECT_EQ(store.GetInt("level", 0), 8);
    EXPECT_FALSE(store.HasKey("name"));
    EXPECT_EQ(LinesWith(log, "cannot be saved"), 1);
    EXPECT_TRUE(log.Contains("the disk is full"));
  }
  disk.Heal();
  SqlitePreferences reopened(file);
  EXPECT_EQ(reopened.GetInt("gemcount", 0), 30);
  EXPECT_EQ(reopened.GetInt("level", 0), 6) << "the combined write is all or nothing";
  EXPECT_EQ(reopened.GetString("name", ""), "kept");
  EXPECT_TRUE(reopened.WhyNotSaved().empty());
}

// Every kind of write falls back the same way, each failure named in words a
// player knows rather than SQLite's.
TEST(FullDisk, EveryWriteFallsBackAndNamesTheCause) {
  struct Case {
    const char* what;
    int rc;
    int systemErrno;
    std::function<void(Preferences&)> write;
    std::function<bool(const Preferences&)> applied;
    const char* why;
  };
  const Case cases[] = {
      {"SetInt", SQLITE_FULL, ENOSPC, [](Preferences& p) { p.SetInt("level", 9); },
       [](const Preferences& p) { return p.GetInt("level", 0) == 9; }, "the disk is full"},
      {"SetFloat", SQLITE_IOERR_WRITE, ENOSPC, [](Preferences& p) { p.SetFloat("volume", 0.5f); },
       [](const Preferences& p) { return p.GetFloat("volume", 0) == 0.5f; }, "the disk is full"},
      {"SetString", SQLITE_IOERR_WRITE, EIO, [](Preferences& p) { p.SetString("name", "new"); },
       [](const Preferences& p) { return p.GetString("name", "") == "new"; },
       "the disk could not be written (an input/output error)"},
      {"DeleteKey", SQLITE_IOERR_WRITE, EDQUOT, [](Preferences& p) { p.DeleteKey("name"); },
       [](const Preferences& p) { return !p.HasKey("name"); }, "the disk quota is used up"},
      {"DeleteAll", SQLITE_FULL, 0, [](Preferences& p) { p.DeleteAll(); },
       [](const Preferences& p) { return !p.HasKey("level") && !p.HasKey("name"); }, "the disk is full"},
  };
  SetLogEcho(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FailingDisk disk;
    TempFolder folder;
    SqlitePreferences store(SqlitePreferences::FileIn(folder.path()));
    store.SetInt("level", 4);
    store.SetString("name", "old");
    disk.Fail(c.rc, c.systemErrno);
    c.write(store);
    EXPECT_GT(disk.refused(), 0);
    EXPECT_EQ(store.WhyNotSaved(), c.why);
    EXPECT_TRUE(c.applied(store));
    EXPECT_FALSE(store.OnDisk());
  }
  SetLogEcho(true);
}

// A 96 KiB file system of the test's own, mounted while it lives (as root);
// mounted() is false where none can be mounted.
class SmallDisk {
 public:
  SmallDisk() : path_(folder_.path() / "disk") {
    std::filesystem::create_directory(path_);
    mounted_ = geteuid() == 0 && mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=96k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  TempFolder folder_;
  std::filesystem::path path_;
  bool mounted_ = false;
};

// The same on a real file system that fills: a small one of its own, where
// the test may mount one (as root); elsewhere the fault-injecting disk above
// stands in for it.
TEST(FullDisk, OnARealSmallFileSystem) {
  SmallDisk small;
  if (!small.mounted()) GTEST_SKIP() << "no small file system can be mounted here";
  const std::filesystem::path& disk = small.path();
  const auto file = SqlitePreferences::FileIn(disk);
  int stored = 0;
  {
    SetLogEcho(false);
    LogCapture log;
    SqlitePreferences store(file);
    ASSERT_TRUE(store.WhyNotSaved().empty()) << store.WhyNotSaved();
    // Until the disk is full, and a few writes past it.
    for (int k = 0; k < 200 && store.WhyNotSaved().empty(); ++k, ++stored)
      store.SetString("key" + std::to_string(k), std::string(2000, 'a' + k % 26));
    for (int k = stored; k < stored + 5; ++k) store.SetString("key" + std::to_string(k), "late");
    SetLogEcho(true);
    EXPECT_EQ(store.WhyNotSaved(), "the disk is full");
    EXPECT_EQ(LinesWith(log, "cannot be saved"), 1);
    EXPECT_GT(stored, 3);
    EXPECT_EQ(store.GetString("key" + std::to_string(stored + 4), ""), "late") << "play goes on in memory";
    EXPECT_EQ(store.GetString("key0", ""), std::string(2000, 'a'));
  }
  // Every write before the one that failed is on the disk.
  SetLogEcho(false);
  SqlitePreferences reopened(file);
  SetLogEcho(true);
  for (int k = 0; k + 1 < stored; ++k)
    EXPECT_EQ(reopened.GetString("key" + std::to_string(k), ""), std::string(2000, 'a' + k % 26)) << k;
}

// A store opened on a disk that is full already, whether it holds the
// player's progress or none yet, says so in the same plain words.
TEST(FullDisk, AStoreOpenedOnAFullDiskSaysSo) {
  SmallDisk small;
  if (!small.mounted()) GTEST_SKIP() << "no small file system can be mounted here";
  const std::filesystem::path& disk = small.path();
  const std::filesystem::path kept = disk / "kept", fresh = disk / "fresh";
  std::filesystem::create_directory(kept);
  std::filesystem::create_directory(fresh);
  SetLogEcho(false);
  {
    SqlitePreferences store(SqlitePreferences::FileIn(kept));
    store.SetInt("level", 9);
    ASSERT_TRUE(store.WhyNotSaved().empty()) << store.WhyNotSaved();
  }
  // Whatever room is left goes to a file of its own.
  {
    std::ofstream filler(disk / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i) {
    }
  }
  SqlitePreferences reopened(SqlitePreferences::FileIn(kept));
  SqlitePreferences started(SqlitePreferences::FileIn(fresh));
  reopened.SetInt("level", 10);
  started.SetInt("level", 2);
  SetLogEcho(true);
  EXPECT_EQ(reopened.WhyNotSaved(), "the disk is full");
  EXPECT_EQ(started.WhyNotSaved(), "the disk is full");
  EXPECT_EQ(reopened.GetInt("level", 0), 10) << "play goes on in memory";
  EXPECT_EQ(started.GetInt("level", 0), 2);
}

}  // namespace
}  // namespace engine
