// A damaged preferences file is set aside and a fresh store takes its place.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "engine/log/log.h"
#include "engine/prefs/sqlite_file.h"
#include "engine/prefs/sqlite_preferences.h"
#include "tests/engine/prefs/temp_folder.h"

namespace engine {
namespace {

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// caller goes on.
void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Creates the database if there is none, then runs the statements in order. A failed ASSERT
// returns from this helper only, not from the test that called it.
void RunSql(const std::filesystem::path& p, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A real store with enough rows to span several pages, closed cleanly.
void WriteFullStore(const std::filesystem::path& p) {
  SqlitePreferences store(p);
  // The values alone come to 400 * 40 = 16,000 bytes, so offset 4096, used by the damage below,
  // lies well inside the file.
  for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(40, 'x'));
}

struct Damage {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // A plain function pointer, so the lambdas below cannot capture anything. It has to create the
  // file itself, as the folder starts without one.
  void (*make)(const std::filesystem::path& file);
};

const Damage kDamages[] = {
    {"Garbage",
     [](const std::filesystem::path& f) {
       std::string bytes;
       // Gives 0, 138, 25 and so on, which does not match the text a SQLite file begins with. The
       // largest product, 8191 * 7919, still fits a 32-bit int.
       for (int i = 0; i < 8192; ++i) bytes.push_back(static_cast<char>((i * 7919) % 251));
       WriteAll(f, bytes);
     }},
    {"PlainText", [](const std::filesystem::path& f) { WriteAll(f, "level=12\ngemcount=300\n"); }},
    {"Truncated",
     [](const std::filesystem::path& f) {
       WriteFullStore(f);
       std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
     }},
    {"HeaderOnly",
     [](const std::filesystem::path& f) {
       WriteFullStore(f);
       // SQLite's file header takes 100 bytes, so this cuts through the header itself.
       std::filesystem::resize_file(f, 60);
     }},
    {"OverwrittenPages",
     [](const std::filesystem::path& f) {
       WriteFullStore(f);
       std::string bytes = ReadAll(f);
       // The first 4096 bytes stay intact, so the header still looks right and the damage shows
       // only further in.
       for (size_t i = 4096; i < bytes.size(); i += 3) bytes[i] = static_cast<char>(0xA5);
       WriteAll(f, bytes);
     }},
    {"SomeoneElsesDatabase",
     [](const std::filesystem::path& f) {
       // A sound SQLite file without a prefs table: an integrity check alone would accept it.
       RunSql(f, "CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
     }},
    {"WrongColumns",
     [](const std::filesystem::path& f) {
       // The id and version are the same as in AConstraintInTheTable, but the columns are name and
       // data, so those two numbers must not be enough to accept a file.
       RunSql(f, "CREATE TABLE prefs(name TEXT, data BLOB); PRAGMA application_id = 1752133488;"
                 " PRAGMA user_version = 1;");
     }},
    // Our own store with something added that would act on the game's writes.
    {"ATriggerThatRewritesTheLevel",
     [](const std::filesystem::path& f) {
       WriteFullStore(f);
       RunSql(f, "CREATE TRIGGER bump AFTER UPDATE ON prefs WHEN new.key = 'level'"
                 " BEGIN UPDATE prefs SET value = 6007 WHERE key = 'level'; END;");
     }},
    {"ATriggerThatAbortsEveryWrite",
     [](const std::filesystem::path& f) {
       WriteFullStore(f);
       // While this trigger is there, a row for a new key cannot be inserted.
       RunSql(f, "CREATE TRIGGER no BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;");
     }},
    {"AUniqueIndexOnTheValues",
     [](const std::filesystem::path& f) {
       WriteFullStore(f);
       // The rows must go first: all 400 hold the same value, so the unique index could not be
       // built over them. Once built, it would refuse a second key with a value already in use.
       RunSql(f, "DELETE FROM prefs; CREATE UNIQUE INDEX one_each ON prefs(value);");
     }},
    {"AConstraintInTheTable",
     [](const std::filesystem::path& f) {
       // The check lets 1 through but refuses 2, the very level the test stores afterwards.
       RunSql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                 " value CHECK (value < 2)) WITHOUT ROWID; PRAGMA application_id = 1752133488;"
                 " PRAGMA user_version = 1;");
     }},
};

class DamagedStore : public testing::TestWithParam<Damage> {};

TEST_P(DamagedStore, IsSetAsideAndAFreshStoreStarts) {
  TempFolder folder;
  const auto file = SqlitePreferences::FileIn(folder.path());
  GetParam().make(file);
  // Read before the store opens, because opening moves the file away.
  const std::string damagedBytes = ReadAll(file);

  // Must exist before the store, whose constructor writes the lines checked below.
  LogCapture log;
  SqlitePreferences store(file);
  ASSERT_TRUE(store.OnDisk());
  ASSERT_FALSE(store.SetAsideFile().empty());
  EXPECT_TRUE(ReadAll(store.SetAsideFile()) == damagedBytes) << "the set-aside file differs";
  EXPECT_EQ(store.SetAsideFile().parent_path(), folder.path());
  EXPECT_TRUE(log.Contains("is damaged")) << (log.Lines().empty() ? "" : log.Lines().back());
  EXPECT_TRUE(log.Contains("moved it aside to " + store.SetAsideFile().string()));

  // WriteFullStore wrote key1, so its absence shows that the new store starts empty and takes over
  // no old rows.
  EXPECT_FALSE(store.HasKey("key1"));
  store.SetInt("level", 2);
  // Opened while the first store is still alive. Reading 2 and not the default 1 shows the write
  // reached the file, and the empty set-aside path shows the replacement is not itself taken for
  // damaged.
  SqlitePreferences reopened(file);
  EXPECT_EQ(reopened.GetInt("level", 1), 2);
  EXPECT_TRUE(reopened.SetAsideFile().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStore, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever the checks at opening miss, a connection of ours runs no trigger.
TEST(DamagedStore, NoTriggerRunsOnTheGamesConnection) {
  TempFolder folder;
  const auto file = folder.path() / "store.db";
  RunSql(file, "CREATE TABLE t(v INTEGER);"
               " CREATE TRIGGER bump AFTER INSERT ON t BEGIN UPDATE t SET v = 6007; END;");
  sqlite3* db = nullptr;
  std::string why;
  ASSERT_TRUE(detail::OpenSqlite(file, &db, &why)) << why;
  // The trigger's UPDATE has no WHERE, so if it ran, the row just inserted would read 6007 and not
  // 2.
  EXPECT_EQ(sqlite3_exec(db, "INSERT INTO t VALUES(2)", nullptr, nullptr, nullptr), SQLITE_OK);
  std::string value;
  EXPECT_EQ(detail::QueryText(db, "SELECT v FROM t", &value, &why), SQLITE_OK);
  EXPECT_EQ(value, "2");
  sqlite3_close(db);
}

TEST(DamagedStore, AnEmptyFileIsAFreshStoreNotDamage) {
  TempFolder folder;
  const auto file = SqlitePreferences::FileIn(folder.path());
  // SQLite takes a zero-length file for an empty database, so there is nothing here to preserve.
  WriteAll(file, "");
  SqlitePreferences store(file);
  EXPECT_TRUE(store.OnDisk());
  EXPECT_TRUE(store.SetAsideFile().empty());
  store.SetInt("level", 3);
  EXPECT_EQ(store.GetInt("level", 1), 3);
}

TEST(DamagedStore, RandomByteDamageAlwaysEndsInAWorkingStore) {
  TempFolder folder;
  const auto pristine = folder.path() / "pristine.db";
  WriteFullStore(pristine);
  const std::string good = ReadAll(pristine);
  // The fixed seed repeats the same damage on each run, so a round number in a failure can be
  // reproduced.
  std::mt19937 rng(1234);
  engine::SetLogEcho(false);
  int setAside = 0;
  for (int round = 0; round < 150; ++round) {
    // Starts from the good bytes again, so damage does not pile up over the rounds.
    std::string bytes = good;
    // An upper bound on the bytes changed: two draws may hit the same offset, or write the value
    // already there.
    const int flips = std::uniform_int_distribution<int>(1, 12)(rng);
    for (int f = 0; f < flips; ++f) {
      size_t at = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(rng);
      bytes[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
    }
    const auto file = folder.path() / ("round" + std::to_string(round) + ".db");
    WriteAll(file, bytes);
    SqlitePreferences store(file);
    ASSERT_TRUE(store.OnDisk()) << "round " << round;
    store.SetInt("level", round);
    ASSERT_EQ(store.GetInt("level", -1), round) << "round " << round;
    setAside += !store.SetAsideFile().empty();
  }
  // The damage is real often enough to exercise both paths.
  EXPECT_GT(setAside, 10);
  // Fewer than 150 means that some damaged files were opened in place.
  EXPECT_LT(setAside, 150);
  engine::SetLogEcho(true);
}

}  // namespace
}  // namespace engine
