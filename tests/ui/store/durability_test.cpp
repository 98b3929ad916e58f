// A purchase is one durable step: an app killed during the roll has paid
// for the prize and owns it, selected, on its next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/log/log.h"
#include "engine/prefs/sqlite_preferences.h"
#include "tests/engine/prefs/temp_folder.h"
#include "tests/ui/store/store_view.h"
#include "tests/support/game_harness.h"

namespace hoopsort::testing {
namespace {

namespace fs = std::filesystem;

// The child buys, runs half a second of the roll and is killed; any other
// end is an exit code saying where it stopped.
[[noreturn]] void BuyAndDieMidRoll(const fs::path& file) {
  engine::SqlitePreferences store(file);
  store.SetInt("gemcount", 350);
  GameHarness h;
  engine::Preferences::SetCurrent(&store);
  if (!h.loaded()) _exit(2);
  h.Frames(2);
  if (!h.PressButton("store") || !h.PressButton("unlock random")) _exit(3);
  h.Frames(30);
  if (!h.game().image("darkpanel").at(0)->activeSelf()) _exit(4);  // the roll is still running
  kill(getpid(), SIGKILL);
  _exit(5);
}

TEST(PurchaseDurability, AKillDuringTheRollKeepsThePaymentThePrizeAndTheSelection) {
  engine::SetLogEcho(false);
  TempFolder dir;
  ASSERT_FALSE(dir.path().empty());
  fs::path file = engine::SqlitePreferences::FileIn(dir.path());

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) BuyAndDieMidRoll(file);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the child stopped early, code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

  int prize = 0;
  {
    engine::SqlitePreferences store(file);
    EXPECT_EQ(store.GetInt("gemcount", -1), 50);
    prize = store.GetInt("paperIndex", 0);
    ASSERT_GE(prize, 1);
    ASSERT_LE(prize, 8);
    EXPECT_EQ(store.GetInt("unlock" + std::to_string(prize), 0), 1);
    int owned = 0;
    for (int i = 1; i <= 8; ++i) owned += store.GetInt("unlock" + std::to_string(i), 0);
    EXPECT_EQ(owned, 1);
  }

  // The next start shows the prize owned and selected.
  {
    engine::SqlitePreferences store(file);
    GameHarness h;
    engine::Preferences::SetCurrent(&store);
    ASSERT_TRUE(h.loaded()) << h.error();
    h.Frames(2);
    ASSERT_TRUE(h.PressButton("store"));
    EXPECT_TRUE(h.game().IsUnlocked(prize));
    EXPECT_EQ(Framed(h.game()), std::vector<int>{prize});
    EXPECT_TRUE(ChildShown(StoreItem(h.game(), prize), "item"));
  }
}

}  // namespace
}  // namespace hoopsort::testing
