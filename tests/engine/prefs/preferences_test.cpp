/*
 * Runs one set of contract tests against both the in-memory and the SQLite store, then checks what
 * only the file brings: values kept over a reopening, writes seen by a second connection, the
 * commit listener and the fallback to memory. Each contract test gets a fresh folder and a fresh
 * store from a maker in the table, and works through the Preferences interface alone. The last
 * test swaps the process-wide current store, which, like the commit listener, must be put back
 * before its test ends.
 */
#include "engine/prefs/preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/log/log.h"
#include "engine/prefs/memory_preferences.h"
#include "engine/prefs/sqlite_file.h"
#include "engine/prefs/sqlite_preferences.h"
#include "tests/engine/prefs/temp_folder.h"

namespace engine {
namespace {

// The same contract holds for the store on disk and the one in memory.
struct StoreMaker {
  const char* name;
  std::unique_ptr<Preferences> (*make)(const std::filesystem::path& folder);
};

const StoreMaker kStores[] = {
    {"memory", [](const std::filesystem::path&) -> std::unique_ptr<Preferences> {
       return std::make_unique<MemoryPreferences>();
     }},
    {"sqlite", [](const std::filesystem::path& folder) -> std::unique_ptr<Preferences> {
       return std::make_unique<SqlitePreferences>(SqlitePreferences::FileIn(folder));
     }},
};

class PreferencesContract : public testing::TestWithParam<StoreMaker> {
 protected:
  // Declared before store_ because members are built in this order: the folder exists when the
  // maker runs, and on the way out the store closes before its folder is removed.
  TempFolder folder_;
  std::unique_ptr<Preferences> store_ = GetParam().make(folder_.path());
};

TEST_P(PreferencesContract, WritesTogetherApplyInOrderAndKeyNamesListWhatIsHeld) {
  Preferences& p = *store_;
  p.SetInt("gone", 1);
  p.SetString("kept", "old");
  // Entries apply from first to last, so level ends as 4 and not 3. A monostate deletes its key,
  // and deleting never, which was not held, does not make the batch fail.
  EXPECT_TRUE(p.WriteTogether({{"level", 3},
                               {"volume", 0.25f},
                               {"kept", std::string("new")},
                               {"gone", std::monostate{}},
                               {"level", 4},
                               {"never", std::monostate{}}}));
  EXPECT_EQ(p.GetInt("level", 0), 4);
  EXPECT_EQ(p.GetFloat("volume", 0), 0.25f);
  EXPECT_EQ(p.GetString("kept", ""), "new");
  EXPECT_FALSE(p.HasKey("gone"));
  EXPECT_EQ(p.KeyNames(), (std::vector<std::string>{"kept", "level", "volume"}));
  EXPECT_TRUE(p.WriteTogether({}));
}

TEST_P(PreferencesContract, AbsentKeyGivesTheDefaultAndWritesNothing) {
  Preferences& p = *store_;
  EXPECT_EQ(p.GetInt("level", 1), 1);
  EXPECT_EQ(p.GetFloat("volume", 0.25f), 0.25f);
  EXPECT_EQ(p.GetString("name", "anon"), "anon");
  EXPECT_FALSE(p.HasKey("level"));
  EXPECT_FALSE(p.HasKey("volume"));
  EXPECT_FALSE(p.HasKey("name"));
}

TEST_P(PreferencesContract, ValuesRoundTripExactly) {
  Preferences& p = *store_;
  // The length is given because the literal holds a nul, which would otherwise end the string
  // after three bytes. It counts UTF-8 bytes, with ü and ï two each, so it must change with the
  // text.
  const std::string awkward("nul\0inside 'quoted' \"twice\" ünï", 33);
  p.SetInt("max", INT32_MAX);
  p.SetInt("min", INT32_MIN);
  // Below the smallest normal float, about 1.18e-38, so a store that flushes subnormals to zero
  // fails here.
  p.SetFloat("tiny", 1.0e-38f);
  p.SetFloat("third", 1.0f / 3.0f);
  p.SetString("awkward", awkward);
  p.SetString("empty", "");
  EXPECT_EQ(p.GetInt("max", 0), INT32_MAX);
  EXPECT_EQ(p.GetInt("min", 0), INT32_MIN);
  EXPECT_EQ(p.GetFloat("tiny", 0), 1.0e-38f);
  EXPECT_EQ(p.GetFloat("third", 0), 1.0f / 3.0f);
  EXPECT_EQ(p.GetString("awkward", "x"), awkward);
  EXPECT_EQ(p.GetString("empty", "x"), "");
  EXPECT_TRUE(p.HasKey("empty"));
}

TEST_P(PreferencesContract, EachKeyHoldsOneTypeAndTheLastWriteWins) {
  Preferences& p = *store_;
  p.SetInt("gemcount", 300);
  // The held integer is not converted: a reader of another type gets its default, -1 here rather
  // than 300.
  EXPECT_EQ(p.GetFloat("gemcount", -1.0f), -1.0f);
  EXPECT_EQ(p.GetString("gemcount", "none"), "none");
  p.SetString("gemcount", "many");
  EXPECT_EQ(p.GetInt("gemcount", -1), -1);
  EXPECT_EQ(p.GetString("gemcount", ""), "many");
  p.SetInt("gemcount", 7);
  p.SetInt("gemcount", 8);
  EXPECT_EQ(p.GetInt("gemcount", 0), 8);
}

TEST_P(PreferencesContract, KeysAreDataNotCode) {
  Preferences& p = *store_;
  // Spliced into SQL text, this key would close its quote and empty the table, losing level; cut
  // at the quote, it would show up as x.
  const std::string hostile = "x'); DELETE FROM prefs; --";
  p.SetInt("level", 4);
  p.SetInt(hostile, 9);
  EXPECT_EQ(p.GetInt(hostile, 0), 9);
  EXPECT_EQ(p.GetInt("level", 0), 4);
  EXPECT_FALSE(p.HasKey("x"));
}

TEST_P(PreferencesContract, DeleteKeyAndDeleteAll) {
  Preferences& p = *store_;
  p.SetInt("a", 1);
  p.SetString("b", "two");
  p.DeleteKey("a");
  p.DeleteKey("never there");
  EXPECT_FALSE(p.HasKey("a"));
  EXPECT_TRUE(p.HasKey("b"));
  p.DeleteAll();
  EXPECT_FALSE(p.HasKey("b"));
}

INSTANTIATE_TEST_SUITE_P(Stores, PreferencesContract, testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqlitePreferences, ValuesSurviveReopening) {
  TempFolder folder;
  const auto file = SqlitePreferences::FileIn(folder.path());
  {
    SqlitePreferences p(file);
    ASSERT_TRUE(p.OnDisk());
    p.SetInt("level", 12);
    p.SetFloat("volume", 0.75f);
    p.SetString("name", "hoops");
    // SQLite turns a NaN bound as a real into NULL, so this value is easily lost; the default of 0
    // used when reading it back would expose that.
    p.SetFloat("nan", std::nanf(""));
  }
  SqlitePreferences p(file);
  EXPECT_EQ(p.GetInt("level", 1), 12);
  EXPECT_EQ(p.GetFloat("volume", 0), 0.75f);
  EXPECT_EQ(p.GetString("name", ""), "hoops");
  EXPECT_TRUE(std::isnan(p.GetFloat("nan", 0)));
  EXPECT_TRUE(p.SetAsideFile().empty());
}

TEST(SqlitePreferences, WritesAreVisibleToAnotherConnectionAtOnce) {
  TempFolder folder;
  const auto file = SqlitePreferences::FileIn(folder.path());
  SqlitePreferences writer(file);
  writer.SetInt("level", 3);
  // Stays open across the second write, so the last read shows that it does not answer from values
  // loaded at opening.
  SqlitePreferences reader(file);
  EXPECT_EQ(reader.GetInt("level", 1), 3);
  writer.SetInt("level", 4);
  EXPECT_EQ(reader.GetInt("level", 1), 4);
}

// The web build flushes the browser's storage after every commit; reads must
// not cost a flush, and every kind of write must give one.
int g_commits = 0;

TEST(SqlitePreferences, EveryWriteAndNoReadReachesTheCommitListener) {
  TempFolder folder;
  SqlitePreferences p(SqlitePreferences::FileIn(folder.path()));
  SetStoreCommitListener([] { ++g_commits; });
  struct Step {
    const char* what;
    void (*run)(Preferences&);
    int commits;
  };
  // Steps run in order on one store: DeleteKey finds the name written earlier, and DeleteAll comes
  // last. A batch of two writes counts as one commit, and the three reads together as none.
  const Step steps[] = {
      {"SetInt", [](Preferences& s) { s.SetInt("level", 2); }, 1},
      {"SetFloat", [](Preferences& s) { s.SetFloat("volume", 0.5f); }, 1},
      {"SetString", [](Preferences& s) { s.SetString("name", "hoops"); }, 1},
      {"SetIntsTogether", [](Preferences& s) { s.SetIntsTogether({{"gemcount", 9}, {"level", 4}}); }, 1},
      {"WriteTogether", [](Preferences& s) { s.WriteTogether({{"moves", std::string("0-1")}, {"gemcount", {}}}); }, 1},
      {"reads", [](Preferences& s) { (void)(s.GetInt("level", 1) + s.GetString("name", "").size() +
                                            s.HasKey("volume")); }, 0},
      {"DeleteKey", [](Preferences& s) { s.DeleteKey("name"); }, 1},
      {"DeleteAll", [](Preferences& s) { s.DeleteAll(); }, 1},
  };
  for (const Step& step : steps) {
    g_commits = 0;
    step.run(p);
    EXPECT_EQ(g_commits, step.commits) << step.what;
  }
  SetStoreCommitListener(nullptr);
  g_commits = 0;
  p.SetInt("level", 3);
  EXPECT_EQ(g_commits, 0) << "a removed listener still heard a commit";
}

TEST(SqlitePreferences, AnUnusableLocationFallsBackToMemory) {
  TempFolder folder;
  // A folder where the file should be: nothing can be opened there, and it
  // is not damage to move aside.
  const auto file = folder.path() / "taken";
  std::filesystem::create_directories(file / "inside");
  // Must exist before the store, which logs the fallback while it is being constructed.
  LogCapture log;
  SqlitePreferences p(file);
  EXPECT_FALSE(p.OnDisk());
  EXPECT_TRUE(log.Contains("keeping preferences in memory"));
  p.SetInt("level", 5);
  EXPECT_EQ(p.GetInt("level", 1), 5);
  EXPECT_TRUE(std::filesystem::exists(file / "inside"));
}

TEST(Preferences, CurrentIsBuiltInUntilAStoreIsInstalled) {
  MemoryPreferences mine;
  Preferences::SetCurrent(&mine);
  Preferences::Current().SetInt("level", 6);
  EXPECT_EQ(mine.GetInt("level", 0), 6);
  // Must happen before mine goes out of scope, or Current would go on referring to a destroyed
  // object.
  Preferences::SetCurrent(nullptr);
  EXPECT_NE(&Preferences::Current(), &mine);
  EXPECT_FALSE(Preferences::Current().HasKey("level"));
}

}  // namespace
}  // namespace engine
