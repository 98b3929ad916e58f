// Integers that the file holds in a form this store never writes (edited by
// hand or by another program) read as safely as possible, each said once.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <string>

#include "engine/log/log.h"
#include "engine/prefs/sqlite_preferences.h"
#include "tests/engine/prefs/temp_folder.h"
#include "tests/support/failing_disk.h"

namespace engine {
namespace {

void RunSql(const std::filesystem::path& p, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST(StoredValues, AnIntegerKeyHoldingSomethingElseReadsSafely) {
  struct Case {
    const char* stored;  // an SQL literal put in place of the stored integer
    int reads;           // with the default 7
    bool logged;
  };
  const Case cases[] = {
      {"12", 12, false},
      {"2147483647", INT_MAX, false},
      {"-2147483648", INT_MIN, false},
      {"'abc'", 7, true},
      {"'12'", 7, true},
      {"3.5", 7, true},
      {"x'0102'", 7, true},
      {"NULL", 7, true},
      {"9999999999", INT_MAX, true},
      {"2147483648", INT_MAX, true},
      {"-9999999999", INT_MIN, true},
  };
  SetLogEcho(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    TempFolder dir;
    const auto file = dir.path() / "preferences.db";
    { SqlitePreferences(file).SetInt("level", 1); }
    RunSql(file, std::string("UPDATE prefs SET value = ") + c.stored + " WHERE key = 'level';");

    LogCapture log;
    SqlitePreferences store(file);
    ASSERT_TRUE(store.OnDisk());
    EXPECT_EQ(store.GetInt("level", 7), c.reads);
    EXPECT_EQ(store.GetInt("level", 7), c.reads);
    EXPECT_EQ(log.Lines().size(), c.logged ? 1u : 0u) << "said once, and only when the value is off";
    if (c.logged && !log.Lines().empty()) EXPECT_NE(log.Lines()[0].find("'level'"), std::string::npos);

    store.SetInt("level", 3);
    EXPECT_EQ(store.GetInt("level", 7), 3) << "a write replaces the odd value";
  }
  SetLogEcho(true);
}

// A value far longer than any the game writes (a key is found by comparing
// it with its neighbours, and an overlong one is read whole each time) is
// removed as the store opens; the keys around it keep their values.
TEST(StoredValues, AValueLongerThanAnyTheGameWritesIsRemovedAtOpening) {
  TempFolder dir;
  const auto file = dir.path() / "preferences.db";
  {
    SqlitePreferences store(file);
    store.SetInt("level", 5);
    store.SetInt("paperIndex", 2);
    store.SetString("name", "short");
  }
  const std::string huge = "'" + std::string(SqlitePreferences::kMaxValueBytes + 1, 'x') + "'";
  RunSql(file, "UPDATE prefs SET value = " + huge + " WHERE key IN ('paperIndex', 'name');");

  SetLogEcho(false);
  LogCapture log;
  {
    SqlitePreferences store(file);
    EXPECT_TRUE(store.OnDisk());
    EXPECT_FALSE(store.HasKey("paperIndex"));
    EXPECT_FALSE(store.HasKey("name"));
    EXPECT_EQ(store.GetInt("paperIndex", 0), 0);
    EXPECT_EQ(store.GetInt("level", 1), 5);
  }
  SetLogEcho(true);
  EXPECT_TRUE(log.Contains("'paperIndex' holds " + std::to_string(SqlitePreferences::kMaxValueBytes + 1) + " bytes"));
  EXPECT_TRUE(log.Contains("'name' holds"));
  log.Clear();
  SqlitePreferences reopened(file);
  EXPECT_EQ(reopened.GetInt("level", 1), 5);
  EXPECT_TRUE(log.Lines().empty()) << "removed from the file, not only from this run";
}

TEST(StoredValues, AValueTooLongIsNotStored) {
  TempFolder dir;
  SqlitePreferences store(dir.path() / "preferences.db");
  store.SetString("name", "short");
  SetLogEcho(false);
  LogCapture log;
  store.SetString("name", std::string(SqlitePreferences::kMaxValueBytes + 1, 'x'));
  SetLogEcho(true);
  EXPECT_EQ(store.GetString("name", ""), "short");
  EXPECT_TRUE(log.Contains("not storing 'name'"));
}

// A batch the disk refuses (it filled) leaves every key as it was, on file
// and in the memory the run goes on with; written again, it is kept there.
TEST(StoredValues, WritesTogetherThatFailLeaveEveryKeyOnFileAsItWas) {
  hoopsort::testing::FailingDisk disk;
  TempFolder folder;
  const auto file = SqlitePreferences::FileIn(folder.path());
  {
    SqlitePreferences store(file);
    store.SetInt("level", 7);
    store.SetString("keptMoves", "0-1");
    disk.Fail();
    SetLogEcho(false);
    LogCapture log;
    const std::vector<PreferenceWrite> batch = {
        {"level", 8}, {"keptMoves", std::monostate{}}, {"statMoves", 1}, {"gemcount", 5}};
    EXPECT_FALSE(store.WriteTogether(batch));
    SetLogEcho(true);
    EXPECT_GT(disk.refused(), 0);
    EXPECT_TRUE(log.Contains("the disk is full"));
    EXPECT_EQ(store.GetInt("level", 0), 7);
    EXPECT_EQ(store.GetString("keptMoves", ""), "0-1");
    EXPECT_FALSE(store.HasKey("gemcount"));
    EXPECT_TRUE(store.WriteTogether(batch));
    EXPECT_EQ(store.GetInt("level", 0), 8);
    EXPECT_FALSE(store.HasKey("keptMoves"));
    EXPECT_EQ(store.GetInt("statMoves", 0), 1);
    EXPECT_EQ(store.GetInt("gemcount", 0), 5);
  }
  disk.Heal();
  SqlitePreferences reopened(file);
  EXPECT_EQ(reopened.GetInt("level", 0), 7);
  EXPECT_EQ(reopened.GetString("keptMoves", ""), "0-1");
  EXPECT_FALSE(reopened.HasKey("statMoves"));
  EXPECT_FALSE(reopened.HasKey("gemcount"));
}

}  // namespace
}  // namespace engine
