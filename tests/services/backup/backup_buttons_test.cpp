// The settings page's backup buttons through the real game: "back up"
// writes the progress to the port's folder, "restore" replaces the progress
// from the latest file there and plays on at its level, and a changed file
// is refused with the progress and the level on the board as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "services/backup.h"
#include "services/backup_port.h"
#include "tests/core/game/play_helpers.h"
#include "tests/engine/prefs/temp_folder.h"

namespace hoopsort::testing {
namespace {

// Binary mode keeps the bytes as they are on disk, so writing them back changes nothing but the
// edit made in between. A file that cannot be opened reads as an empty string.
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BackupButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    BackupPort::SetCurrent(&port);
    // Stored before Begin, so the game starts from this progress and is not changed under way.
    s.h->prefs().SetInt("level", 7);
    s.h->prefs().SetInt("gemcount", 320);
    s.h->prefs().SetInt("best3", 12);
    s.Begin();
    ASSERT_TRUE(s.h->PressButton("burger"));
    s.h->Frames(25);
  }
  void TearDown() override { BackupPort::SetCurrent(nullptr); }

  TempFolder folder;
  // Built from the folder's path, so it has to stay declared after folder.
  FolderBackupPort port{folder.path()};
  Started s{1};
};

TEST_F(BackupButtons, BackUpThenRestoreGivesBackTheProgressAndItsLevel) {
  ASSERT_TRUE(s.h->PressButton("export"));
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(folder.path())) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  // The name carries the day of the real clock, so only the part up to the century can be
  // compared.
  EXPECT_TRUE(files[0].filename().string().starts_with("hoopsort-backup-20"));
  EXPECT_EQ(Shown(s.game(), "menunote"), "backed up: " + files[0].filename().string());

  // Played on past the backup, then restored.
  s.h->prefs().SetInt("level", 30);
  s.h->prefs().SetInt("gemcount", 0);
  // A best count the backup does not have. Restoring must remove it, which a plain merge of the
  // two would not do.
  s.h->prefs().SetInt("best20", 4);
  ASSERT_TRUE(s.h->PressButton("import"));
  EXPECT_EQ(s.h->prefs().GetInt("level", 0), 7);
  EXPECT_EQ(s.h->prefs().GetInt("gemcount", 0), 320);
  EXPECT_EQ(s.h->prefs().GetInt("best3", 0), 12);
  EXPECT_FALSE(s.h->prefs().HasKey("best20"));
  EXPECT_EQ(Shown(s.game(), "menunote"), "restored: level 7, 320 gems");
  EXPECT_EQ(Shown(s.game(), "level#"), "level 7");
  EXPECT_EQ(Shown(s.game(), "gemcount"), "320");
  // Restoring leaves the settings page open; the player goes back to the board with "resume".
  EXPECT_TRUE(s.game().page("settings")->activeSelf());
  ASSERT_TRUE(s.h->PressButton("resume"));
  s.h->Frames(5);
  // Checked first because the loop below would pass on an empty pool without looking at anything.
  EXPECT_FALSE(Post::pool.empty());
  for (const auto& post : Post::pool) EXPECT_TRUE(post->go->activeSelf());
}

TEST_F(BackupButtons, AChangedFileIsRefusedAndThePlayGoesOnAsItWas) {
  ASSERT_TRUE(s.h->PressButton("export"));
  const auto file = std::filesystem::directory_iterator(folder.path())->path();
  std::string text = Read(file);
  // The text searched for is 15 characters long, the count that replace takes out below. Writing
  // 9320 for 320 leaves valid JSON with a valid amount, so the checksum is the only thing that can
  // give the change away.
  const size_t at = text.find("\"gemcount\": 320");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 15, "\"gemcount\": 9320");
  // The stream is a temporary that closes at the end of the statement, so the changed file is
  // complete before "import" is pressed.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

  // 5 is neither the 320 of the backup nor the 9320 of the changed file, so taking over either
  // would show.
  s.h->prefs().SetInt("gemcount", 5);
  const engine::MemoryPreferences before = s.h->prefs();
  // A copy, not a reference; comparing the board with itself would prove nothing.
  const Board board = s.game().board;
  ASSERT_TRUE(s.h->PressButton("import"));
  EXPECT_EQ(Shown(s.game(), "menunote"),
            "not restored: the checksum does not match (the file was changed or damaged)");
  EXPECT_EQ(s.h->prefs().KeyNames(), before.KeyNames());
  EXPECT_EQ(s.h->prefs().GetInt("gemcount", 0), 5);
  EXPECT_EQ(s.game().board, board);
}

TEST_F(BackupButtons, TheStatisticsPageOpensFromTheSettingsAndClosesBackToThem) {
  ASSERT_TRUE(s.h->PressButton("statistics"));
  EXPECT_TRUE(s.game().page("statistics")->activeSelf());
  EXPECT_FALSE(s.game().page("settings")->activeSelf());
  EXPECT_EQ(Shown(s.game(), "statvalue0"), "1");  // best3
  s.h->Frames(25);
  // Escape goes back one page, to the settings, and not straight to the board.
  s.h->PressKey(engine::Key::Escape);
  s.h->Frames(2);
  EXPECT_FALSE(s.game().page("statistics")->activeSelf());
  EXPECT_TRUE(s.game().page("settings")->activeSelf());
}

}  // namespace
}  // namespace hoopsort::testing
