#include "services/desktop_services.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/platform/ads.h"
#include "engine/platform/notifications.h"
#include "engine/prefs/data_folder.h"
#include "services/util.h"
#include "tests/engine/prefs/temp_folder.h"
#include "tests/services/reminders/stand_in_path.h"
#include "tests/support/stored_prefs.h"

namespace hoopsort {
namespace {

TEST(DesktopServices, ProgressGoesToTheChosenDataFolderAndSurvivesTheRun) {
  TempFolder folder;
  // Neither folder exists yet, so the services have to create both levels before they can store
  // anything.
  const auto dataDir = folder.path() / "nested" / "data";
  {
    DesktopServices services({dataDir, "studio-mac.local"});
    // Goes through whatever preferences are installed; no handle to the services is passed.
    stored::SetInt("level", 8);
    stored::SetBool("unlock2", true);
    EXPECT_EQ(Util::BridgeEndpoint(), "http://studio-mac.local:3000/level");
    engine::LogCapture log(engine::DebugLines::kKeep);
    Util::Haptic(HapticStrength::Medium);
    EXPECT_TRUE(log.Contains("haptic pulse: 30 ms, amplitude 60"));
  }
  EXPECT_FALSE(engine::Preferences::Current().HasKey("level")) << "uninstalled with the services";
  engine::SqlitePreferences stored(engine::SqlitePreferences::FileIn(dataDir));
  // The fallback 1 differs from the stored 8, so a missing key cannot pass for a saved one.
  EXPECT_EQ(stored.GetInt("level", 1), 8);
  EXPECT_EQ(stored.GetInt("unlock2", 0), 1);
  engine::SetDataFolder({});
  Util::SetBridgeHost({});
}

TEST(DesktopServices, InstallTheAdSimulatorAndTheReminderStoreOfTheDataFolder) {
  TempFolder folder;
  {
    DesktopServices services({folder.path(), ""});
    EXPECT_EQ(&engine::AdService::Current(), &services.ads());
    EXPECT_EQ(&engine::NotificationScheduler::Current(), &services.reminders());
    // Without service timers the scheduler is the reminder store itself. With them it is another
    // object, which still puts each reminder into the store.
    EXPECT_EQ(&services.scheduler(), &services.reminders());
    engine::NotificationScheduler::Current().Schedule({"title", "text", std::chrono::hours(6), "", "", ""});
  }
  // Current still answers after the uninstall, with a service that has no video to offer.
  EXPECT_FALSE(engine::AdService::Current().IsRewardedVideoAvailable()) << "uninstalled with the services";
  engine::StoredNotificationScheduler stored(engine::StoredNotificationScheduler::FileIn(folder.path()));
  ASSERT_EQ(stored.Pending().size(), 1u);
  EXPECT_EQ(stored.Pending()[0].notification.title, "title");
  engine::SetDataFolder({});
}

TEST(DesktopServices, WithServiceTimersAReminderRunsThisProgramOnItsDataFolderWhenDue) {
  engine::testing::StandInPath path;
  path.Add("systemctl", 0);
  path.Add("systemd-run", 0);
  TempFolder folder;
  // The space shows that the path travels as one argument and is not split.
  const auto dataDir = folder.path() / "my data";
  {
    DesktopServicesDef def;
    def.dataDir = dataDir;
    def.serviceTimers = true;
    DesktopServices services(def);
    EXPECT_EQ(&engine::NotificationScheduler::Current(), &services.scheduler());
    EXPECT_NE(&services.scheduler(), &services.reminders());
    engine::NotificationScheduler::Current().Initialize(true);
    engine::NotificationScheduler::Current().Schedule({"title", "text", std::chrono::hours(6), "", "", ""});
    EXPECT_EQ(services.reminders().Pending().size(), 1u);
  }
  const std::string recorded = path.Recorded();
  // Linux's link to the running program, here the test itself; the timer must start that same
  // program again.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_NE(recorded.find("stop\nhoopsort-reminder-"), std::string::npos) << recorded;
  // Arguments are recorded one to a line, so the line breaks around the text make it match whole
  // arguments. The leading "--" ends the options of systemd-run, and what follows is the command
  // to run.
  EXPECT_NE(recorded.find("\n--\n" + self + "\n--reminders\n--data-dir\n" + dataDir.string() + "\n"),
            std::string::npos)
      << recorded;
  engine::SetDataFolder({});
}

// The timer runs elsewhere: a data folder given relative to this one (or
// looking like an option) reaches it as the absolute path of the same folder.
TEST(DesktopServices, AReminderTimerGetsTheDataFolderAsAnAbsolutePath) {
  // A relative name with a space, one that could be taken for an option, and one to be tidied:
  // "./a/../b" has to arrive as the folder's path followed by "/b".
  for (const char* given : {"rel dir", "-leadingdash", "./a/../b"}) {
    SCOPED_TRACE(given);
    engine::testing::StandInPath path;
    path.Add("systemctl", 0);
    path.Add("systemd-run", 0);
    TempFolder folder;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    // Asked of the system after the change, since the path it reports may differ from the one
    // given, for example through a symbolic link.
    const std::filesystem::path expected = (std::filesystem::current_path() / given).lexically_normal();
    {
      DesktopServicesDef def;
      def.dataDir = given;
      def.serviceTimers = true;
      DesktopServices services(def);
      engine::NotificationScheduler::Current().Initialize(true);
      engine::NotificationScheduler::Current().Schedule({"title", "text", std::chrono::hours(6), "", "", ""});
    }
    // The working directory belongs to the whole process, so it is put back before the temporary
    // folder goes away.
    std::filesystem::current_path(before);
    engine::SetDataFolder({});
    const std::string recorded = path.Recorded();
    EXPECT_NE(recorded.find("\n--reminders\n--data-dir\n" + expected.string() + "\n"), std::string::npos)
        << recorded;
    EXPECT_TRUE(std::filesystem::is_directory(expected));
  }
}

}  // namespace
}  // namespace hoopsort
