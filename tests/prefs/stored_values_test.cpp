// Integers that the file holds in a form this store never writes (edited by
// hand or by another program) read as safely as possible, each said once.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <string>

#include "engine/log/log.h"
#include "engine/prefs/sqlite_preferences.h"
#include "tests/prefs/temp_folder.h"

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

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(StoredValues, WritesTogetherThatFailHalfWayLeaveEveryKeyAsItWas) {
  TempFolder folder;
  const auto file = SqlitePreferences::FileIn(folder.path());
  SqlitePreferences store(file);
  store.SetInt("level", 7);
  store.SetString("keptMoves", "0-1");
  // A write the file refuses, standing for a full disk in the middle of the
  // transaction.
  RunSql(file, "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'statMoves'"
               " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  LogCapture log;
  EXPECT_FALSE(store.WriteTogether({{"level", 8},
                                    {"keptMoves", std::monostate{}},
                                    {"statMoves", 1},
                                    {"gemcount", 5}}));
  EXPECT_EQ(store.GetInt("level", 0), 7);
  EXPECT_EQ(store.GetString("keptMoves", ""), "0-1");
  EXPECT_FALSE(store.HasKey("gemcount"));
  EXPECT_TRUE(log.Contains("refused"));
  // The store takes the next write.
  EXPECT_TRUE(store.WriteTogether({{"level", 9}}));
  EXPECT_EQ(SqlitePreferences(file).GetInt("level", 0), 9);
}

}  // namespace
}  // namespace engine
