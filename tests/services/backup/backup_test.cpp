// Progress backups: an export imports into a fresh store as the same
// progress, and a file that is damaged, foreign or holds anything out of
// place is refused with the progress left exactly as it was.
#include "services/backup.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/prefs/memory_preferences.h"
#include "engine/prefs/sqlite_preferences.h"
#include "tests/engine/prefs/temp_folder.h"
#include "tests/support/failing_disk.h"

namespace hoopsort {
namespace {

using nlohmann::json;

// A fixed time, because it is part of the export: two exports of the same progress are equal as
// text only when given the same one.
constexpr const char* kWhen = "2027-01-04T02:30:00Z";

// A player some way in: settings, skins, best counts, the files levels past
// the last one drew, statistics and a level left in the middle; and one
// preference that is not progress.
void FillProgress(engine::Preferences& p) {
  p.SetInt("level", 57);
  p.SetInt("gemcount", 1234);
  // Has to be an item unlocked below. An import refuses a chosen skin the player does not own, as
  // the case with index 2 shows.
  p.SetInt("paperIndex", 3);
  p.SetInt("unlock1", 1);
  p.SetInt("unlock3", 1);
  // A stored 0 means not owned. The export lists only owned items, so this key does not come back
  // from an import.
  p.SetInt("unlock4", 0);
  // Levels 1 to 56, each with 3 to 9 moves; level 12 gets 3 + 5 = 8.
  for (int level = 1; level < 57; ++level) p.SetInt("best" + std::to_string(level), 3 + level % 7);
  p.SetInt("drawn1001", 17);
  p.SetInt("drawn1002", 640);
  p.SetInt("sound", 0);
  p.SetInt("symbols", 1);
  p.SetInt("keptLevel", 57);
  p.SetInt("keptFile", 57);
  p.SetString("keptStart", "0123456789abcdef");
  p.SetString("keptMoves", "0-2 1-0 3-1");
  p.SetInt("keptHints", 1);
  p.SetInt("statMoves", 912);
  p.SetInt("statSeconds", 3600);
  p.SetInt("statGemsSpent", 600);
  p.SetInt("daily20822", 13);  // three stars on the day
  p.SetInt("daily20820", 2);   // two, played later
  p.SetInt("dailyLongest", 4);
  // The one key here that is not progress: an export leaves it out and an import leaves it alone.
  p.SetInt("windowWidth", 700);
}

// Every key and value a store holds, as text.
std::string Contents(const engine::Preferences& p) {
  // Each key is read both as a number and as text, with -7 and "-" as fallbacks, so two stores are
  // equal only if both getters answer alike. Lines follow KeyNames, so comparing different kinds
  // of store relies on both listing their keys in the same order.
  std::string out;
  for (const std::string& key : p.KeyNames())
    out += key + "=" + std::to_string(p.GetInt(key, -7)) + "/" + p.GetString(key, "-") + "\n";
  return out;
}

TEST(Backup, AnExportImportsIntoAFreshStoreAsTheSameProgress) {
  engine::MemoryPreferences player;
  FillProgress(player);
  const std::string text = ExportBackup(player, kWhen);

  TempFolder fresh;
  {
    // Closed at the end of the block and opened again below, so what is compared has been through
    // the file and not just through memory.
    engine::SqlitePreferences store(engine::SqlitePreferences::FileIn(fresh.path()));
    std::string why;
    ASSERT_TRUE(ImportBackup(store, text, &why)) << why;
  }
  engine::SqlitePreferences reopened(engine::SqlitePreferences::FileIn(fresh.path()));
  engine::MemoryPreferences expected = player;
  expected.DeleteKey("windowWidth");  // not progress
  expected.DeleteKey("unlock4");      // an item not owned is not written
  EXPECT_EQ(Contents(reopened), Contents(expected));
  // Holds because the export depends on the progress and the given time alone, not on the kind of
  // store or the order in which keys were set.
  EXPECT_EQ(ExportBackup(reopened, kWhen), text) << "a second export is the same file";

  const json file = json::parse(text);
  EXPECT_EQ(file["format"], "hoopsort progress");
  EXPECT_EQ(file["version"], 1);
  EXPECT_EQ(file["progress"]["unlock"], json::array({1, 3}));
  EXPECT_EQ(file["progress"]["best"]["12"], 3 + 12 % 7);
  EXPECT_EQ(file["progress"]["drawn"]["1002"], 640);
  // The checksum covers the compact dump of the progress object, not the file's text. The JSON
  // library keeps object keys sorted, so the layout of the file has no effect on the sum.
  EXPECT_EQ(file["sha256"], Sha256Hex(file["progress"].dump()));
}

TEST(Backup, AnImportReplacesTheProgressWholeAndLeavesOtherPreferences) {
  engine::MemoryPreferences small;
  small.SetInt("level", 4);
  small.SetInt("best2", 9);
  const std::string text = ExportBackup(small, kWhen);

  engine::MemoryPreferences player;
  FillProgress(player);
  std::string why;
  ASSERT_TRUE(ImportBackup(player, text, &why)) << why;
  // All that FillProgress stored is gone except windowWidth. The gem count, which the small store
  // never had, is removed and not written as a zero.
  EXPECT_EQ(player.KeyNames(), (std::vector<std::string>{"best2", "level", "windowWidth"}));
  EXPECT_EQ(player.GetInt("level", 0), 4);
  EXPECT_EQ(player.GetInt("windowWidth", 0), 700);
}

TEST(Backup, SHA256IsTheStandardOne) {
  // Known digests are needed here because the other tests call Sha256Hex on both sides, and a
  // wrong hash would agree with itself.
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// The file with `change` made to its progress, the checksum made to match.
std::string Resealed(const std::string& text, const std::function<void(json&)>& change) {
  // Without a new checksum every change would be refused for the mismatch, and the rule a case is
  // about would never be reached.
  json file = json::parse(text);
  change(file["progress"]);
  file["sha256"] = Sha256Hex(file["progress"].dump());
  return file.dump();
}

TEST(Backup, ADamagedForeignOrOutOfPlaceFileIsRefusedAndNothingChanges) {
  engine::MemoryPreferences player;
  FillProgress(player);
  const std::string good = ExportBackup(player, kWhen);
  engine::MemoryPreferences other;
  // Differs from the backup in level and gems, so even a partly applied import would show in the
  // comparison below.
  other.SetInt("level", 900);
  other.SetInt("gemcount", 99999);
  json edited = json::parse(good);
  // Left with the old checksum on purpose, unlike the cases that go through Resealed.
  edited["progress"]["gemcount"] = 999999;
  json later = json::parse(good);
  // The version lies outside the progress object, so the checksum still matches and only the
  // version can be the reason for refusal.
  later["version"] = 2;
  json unsealed = json::parse(good);
  unsealed.erase("sha256");

  struct Case {
    const char* what;
    // A std::string and not a character pointer, because one case contains zero bytes, at which a
    // pointer's text would end.
    std::string text;
    // A part of the expected message, looked up with find. It ties each case to its own rule, so
    // being refused for some other reason fails.
    const char* said;
  } cases[] = {
      {"a value changed by hand", edited.dump(), "checksum does not match"},
      {"cut short", good.substr(0, good.size() / 2), "cut short"},
      {"empty", "", "cut short"},
      {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "cut short"},
      {"other JSON", R"({"level": 3})", "not a hoopsort backup"},
      {"a list", "[1, 2]", "not a hoopsort backup"},
      {"a later version", later.dump(), "version 2 is not one this game reads"},
      {"no checksum", unsealed.dump(), "no checksum"},
      {"level 0", Resealed(good, [](json& p) { p["level"] = 0; }), "'level' is out of range"},
      {"negative gems", Resealed(good, [](json& p) { p["gemcount"] = -5; }), "'gemcount' is out of range"},
      {"gems as text", Resealed(good, [](json& p) { p["gemcount"] = "12"; }), "'gemcount' is not a whole number"},
      {"a fraction", Resealed(good, [](json& p) { p["level"] = 1.5; }), "'level' is not a whole number"},
      {"past the integers", Resealed(good, [](json& p) { p["level"] = 99999999999LL; }), "out of range"},
      {"huge unsigned", Resealed(good, [](json& p) { p["gemcount"] = 18446744073709551615ULL; }), "out of range"},
      {"an unknown entry", Resealed(good, [](json& p) { p["cheat"] = 1; }), "unknown entry 'cheat'"},
      {"no level", Resealed(good, [](json& p) { p.erase("level"); }), "no 'level'"},
      {"best of no level", Resealed(good, [](json& p) { p["best"]["x1"] = 3; }), "'best' names no level"},
      {"best of level 0", Resealed(good, [](json& p) { p["best"]["0"] = 3; }), "'best' names no level"},
      {"best of zero moves", Resealed(good, [](json& p) { p["best"]["5"] = 0; }), "out of range"},
      {"best not an object", Resealed(good, [](json& p) { p["best"] = 5; }), "'best' is not an object"},
      {"a drawn file 0", Resealed(good, [](json& p) { p["drawn"]["1001"] = 0; }), "out of range"},
      {"drawn of no level", Resealed(good, [](json& p) { p["drawn"]["01"] = 4; }), "'drawn' names no level"},
      {"drawn not an object", Resealed(good, [](json& p) { p["drawn"] = {3}; }), "'drawn' is not an object"},
      {"a daily record that is none", Resealed(good, [](json& p) { p["daily"]["20822"] = 7; }), "is not one"},
      {"a daily of no day", Resealed(good, [](json& p) { p["daily"]["-3"] = 3; }), "'daily' names no day"},
      {"item 0 unlocked", Resealed(good, [](json& p) { p["unlock"] = {0}; }), "out of range"},
      {"an item twice", Resealed(good, [](json& p) { p["unlock"] = {1, 3, 3}; }), "twice"},
      {"an item past the store", Resealed(good, [](json& p) { p["unlock"] = {99}; }), "out of range"},
      {"a skin not owned", Resealed(good, [](json& p) { p["paperIndex"] = 2; }), "does not own"},
      {"a switch as a number", Resealed(good, [](json& p) { p["sound"] = 1; }), "'sound' is not true or false"},
      {"moves of no form", Resealed(good, [](json& p) { p["keptMoves"] = "0>2"; }), "'keptMoves' is not of its form"},
      {"a print of no form", Resealed(good, [](json& p) { p["keptStart"] = "xyz"; }), "'keptStart' is not of its form"},
      {"moves past any level", Resealed(good, [](json& p) {
         std::string moves = "0-1";
         // Every move is well formed, so only the length can be wrong: 3 + 300,000 * 4 = 1,200,003
         // characters. The file must still fit within kBackupMaxBytes, or the message would be the
         // one about its size.
         for (int i = 0; i < 300'000; ++i) moves += " 0-1";
         p["keptMoves"] = moves;
       }), "'keptMoves' is too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new copy for each case, so one that wrongly changes the store does not spoil those after
    // it.
    engine::MemoryPreferences store = other;
    const std::string before = Contents(store);
    std::string why;
    EXPECT_FALSE(ImportBackup(store, c.text, &why));
    EXPECT_NE(why.find(c.said), std::string::npos) << why;
    EXPECT_NE(why.find("the progress is unchanged"), std::string::npos) << why;
    EXPECT_EQ(Contents(store), before);
  }
  std::string why;
  // One byte over the limit and nothing but spaces. The size has to be looked at before parsing,
  // since blank text would otherwise be reported as cut short.
  EXPECT_FALSE(ImportBackup(player, std::string(kBackupMaxBytes + 1, ' '), &why));
  EXPECT_NE(why.find("larger than a backup"), std::string::npos) << why;
}

TEST(Backup, AStoreThatCannotTakeTheImportKeepsItsProgress) {
  hoopsort::testing::FailingDisk disk;
  TempFolder folder;
  const auto file = engine::SqlitePreferences::FileIn(folder.path());
  engine::SqlitePreferences store(file);
  // Written while the disk still works, so there is progress on file for the failed import to
  // endanger.
  store.SetInt("level", 8);
  store.SetInt("best3", 5);
  disk.Fail();  // the disk is full
  engine::MemoryPreferences small;
  small.SetInt("level", 4);
  small.SetInt("gemcount", 40);
  std::string why;
  EXPECT_FALSE(ImportBackup(store, ExportBackup(small, kWhen), &why));
  EXPECT_NE(why.find("could not be stored"), std::string::npos) << why;
  // Read from the same store that failed: its answers must not run ahead of what it managed to
  // write.
  EXPECT_EQ(store.GetInt("level", 0), 8);
  EXPECT_EQ(store.GetInt("best3", 0), 5);
  // Only the date part of the time goes into the name.
  EXPECT_EQ(BackupFileName(kWhen), "hoopsort-backup-2027-01-04.json");
  disk.Heal();
  // A second store on the same file shows what is really on disk, independent of anything the
  // first one holds in memory.
  EXPECT_EQ(engine::SqlitePreferences(file).GetInt("level", 0), 8);
}

}  // namespace
}  // namespace hoopsort
