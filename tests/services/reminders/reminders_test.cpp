// Reminders: the three texts a quit schedules, and their life in the desktop
// scheduler's store between one quit, `hoopsort --reminders` and the next
// start, driven through the headless frame loop with a settable clock.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/platform/desktop_notifier.h"
#include "engine/platform/notifications.h"
#include "engine/platform/stored_notifications.h"
#include "engine/prefs/sqlite_preferences.h"
#include "services/notification.h"
#include "services/reminders_command.h"
#include "tests/engine/prefs/temp_folder.h"
#include "tests/support/harness.h"

namespace hoopsort {
namespace {

using engine::LocalNotification;
using std::chrono::hours;

// UTF-8 to code points; an invalid sequence gives U+FFFD so it cannot match.
std::u32string CodePoints(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits tell how many bytes follow: 0xE2 >> 4 is 14, so two more; 0xF0 >>
    // 3 is 30, so three. A stray continuation byte such as 0x9F fits no pattern and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut short by the end of the string counts as invalid too, which keeps the s[i +
    // k] reads below in bounds. Only one byte is skipped, so decoding picks up again at the very
    // next one.
    if (extra < 0 || (extra > 0 && i + extra >= s.size())) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: for 0xF0 with three to follow it is 0x07. Each
    // further byte adds six bits, so F0 9F A7 A9 becomes U+1F9E9.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += cp;
    i += extra + 1;
  }
  return out;
}

// One run of the game: a scene with the Notification behaviour, started.
struct GameRun {
  // The scheduler becomes current before the component exists, so that the behaviour's start
  // already meets it; the frames then let that start run.
  explicit GameRun(engine::NotificationScheduler& scheduler) {
    engine::NotificationScheduler::SetCurrent(&scheduler);
    h.scene().CreateObject("Notification")->AddComponent<Notification>();
    h.Frames(3);
  }
  // This body runs before h is destroyed, so no scheduler is current while the scene is torn down,
  // and the global pointer does not outlive the one the test owns.
  ~GameRun() { engine::NotificationScheduler::SetCurrent(nullptr); }
  void Quit() { h.app().Quit(); }
  testing::Harness h;
};

TEST(Reminders, AQuitSchedulesTheThreeRemindersInOrderExactlyAsWritten) {
  engine::RecordingNotificationScheduler scheduler;
  {
    GameRun run(scheduler);
    EXPECT_EQ(scheduler.initializations, std::vector<bool>{true}) << "the start cancels what is pending";
    EXPECT_TRUE(scheduler.scheduled.empty());
    run.Quit();
    run.Quit();  // the quit event comes once
  }
  struct Expected {
    std::u32string title, text;
    hours delay;
  } expected[] = {
      {U"Beat new levels! \U0001F9E9", U"Play again and relax \U0001F3D6", hours(6)},
      {U"Find a lucky box! \U0001F381", U"Are you lucky enough to win a rare prize? \U0001F340", hours(24)},
      {U"It's game o'clock! \u23F0\U0001F3AE", U"Time to chill \U0001F60C", hours(48)},
  };
  // Asserted rather than expected, because the loop below indexes three entries.
  ASSERT_EQ(scheduler.scheduled.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const LocalNotification& n = scheduler.scheduled[i];
    EXPECT_EQ(CodePoints(n.title), expected[i].title) << i;
    EXPECT_EQ(CodePoints(n.text), expected[i].text) << i;
    EXPECT_EQ(n.delay, expected[i].delay) << i;
    // U+FE0F is the selector that asks for the emoji form of the character before it; the titles
    // must come without one.
    EXPECT_EQ(CodePoints(n.title).find(U'\uFE0F'), std::u32string::npos);
    EXPECT_TRUE(n.smallIcon.empty() && n.largeIcon.empty() && n.customData.empty()) << i;
  }
}

TEST(Reminders, ARunThatEndsWithoutTheQuitEventSchedulesNothing) {
  // Leaving the inner scope destroys the run without Quit(), so only the quit event can be what
  // schedules.
  engine::RecordingNotificationScheduler scheduler;
  { GameRun run(scheduler); }
  EXPECT_TRUE(scheduler.scheduled.empty());
}

// The desktop scheduler's store in a temporary data folder, with a clock the
// test moves.
class StoredReminders : public ::testing::Test {
 protected:
  static constexpr std::int64_t kQuitAt = 1'800'000'000;  // 2027-01-15 08:00:00 UTC
  // Each call opens another scheduler on the same file, so what a test reads through it comes from
  // the store and not from an earlier object. The clock reads `now` through the fixture, so moving
  // `now` also moves a scheduler that is already open.
  std::unique_ptr<engine::StoredNotificationScheduler> Open() {
    return std::make_unique<engine::StoredNotificationScheduler>(
        engine::StoredNotificationScheduler::FileIn(folder.path()), [this] { return now; });
  }
  // A run of the game that starts now and, when `quit`, quits an hour later.
  void PlayOnce(bool quit = true) {
    // The store is declared before the run so that it is destroyed after it; the run holds it as
    // the current scheduler.
    auto store = Open();
    GameRun run(*store);
    if (!quit) return;
    // The clock moves between start and quit, so due times counted from the start would come out
    // an hour early. With the initial `now`, the first quit falls exactly on kQuitAt.
    now += 3600;
    run.Quit();
  }
  // Runs the reminders command on the same folder and clock as the game. What it printed replaces
  // the contents of `output` when one is given.
  int Command(engine::DesktopNotifier& notifier, std::string* output = nullptr) {
    std::ostringstream out;
    RemindersCommandDef def{folder.path(), &notifier, [this] { return now; }, &out};
    int rc = RunRemindersCommand(def);
    if (output) *output = out.str();
    return rc;
  }
  std::vector<std::string> PendingTitles() {
    std::vector<std::string> titles;
    for (const auto& r : Open()->Pending()) titles.push_back(r.notification.title);
    return titles;
  }

  TempFolder folder;
  std::int64_t now = kQuitAt - 3600;
  // Shared by the Command() calls of one test, so `shown` adds up over them.
  engine::RecordingNotifier notifier;
};

TEST_F(StoredReminders, AQuitLeavesThemInTheStoreWithTheirDueTimes) {
  PlayOnce();
  auto pending = Open()->Pending();  // a fresh connection: they are on disk
  ASSERT_EQ(pending.size(), 3u);
  // Six hours after the quit is 1'800'000'000 + 21'600 = 1'800'021'600; the delays count from the
  // quit.
  const std::int64_t due[] = {kQuitAt + 6 * 3600, kQuitAt + 24 * 3600, kQuitAt + 48 * 3600};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(pending[i].dueAt, due[i]);
    EXPECT_EQ(pending[i].scheduledAt, kQuitAt);
    EXPECT_EQ(pending[i].notification, Notification::Reminders()[i]) << "stored and read back unchanged";
  }
}

TEST_F(StoredReminders, TheNextStartCancelsWhatHasNotFired) {
  PlayOnce();
  now = kQuitAt + 5 * 3600;  // back within six hours
  PlayOnce(false);
  EXPECT_TRUE(PendingTitles().empty());
  // Long past the last due time of 48 hours, so a reminder that had survived the second start
  // would be delivered here.
  now = kQuitAt + 100 * 3600;
  EXPECT_EQ(Command(notifier), 0);
  EXPECT_TRUE(notifier.shown.empty()) << "nothing left to deliver, ever";
}

TEST_F(StoredReminders, AReminderThatHasFiredIsNotTouchedByTheNextStart) {
  PlayOnce();
  now = kQuitAt + 7 * 3600;
  EXPECT_EQ(Command(notifier), 0);  // delivers the first
  ASSERT_EQ(notifier.shown.size(), 1u);
  EXPECT_EQ(notifier.shown[0].title, Notification::Reminders()[0].title);

  now = kQuitAt + 30 * 3600;  // the second is due too, but no one delivered it yet
  PlayOnce(false);
  EXPECT_EQ(PendingTitles(), std::vector<std::string>{Notification::Reminders()[1].title})
      << "the due one stays, the one not due yet is cancelled";
  // The clock still stands at 30 hours. The first reminder left the store when it was delivered,
  // so only the second is shown now.
  EXPECT_EQ(Command(notifier), 0);
  ASSERT_EQ(notifier.shown.size(), 2u);
  EXPECT_EQ(notifier.shown[1].title, Notification::Reminders()[1].title);
  EXPECT_TRUE(PendingTitles().empty());
}

TEST_F(StoredReminders, NotReturningDeliversTheThreeAtSixTwentyFourAndFortyEightHours) {
  PlayOnce();
  // Each pair is the seconds since the quit and the total shown by then. 6 * 3600 - 1 against 6 *
  // 3600 pins the edge: a reminder is due in its very second. The check at 47 hours finds two
  // still, so a delivered one is not repeated.
  const std::pair<int, size_t> checks[] = {{0, 0}, {6 * 3600 - 1, 0}, {6 * 3600, 1}, {24 * 3600, 2}, {47 * 3600, 2}, {48 * 3600, 3}};
  for (auto [after, shown] : checks) {
    now = kQuitAt + after;
    EXPECT_EQ(Command(notifier), 0);
    EXPECT_EQ(notifier.shown.size(), shown) << after << " s after the quit";
  }
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(notifier.shown[i].title, Notification::Reminders()[i].title);
    EXPECT_EQ(notifier.shown[i].text, Notification::Reminders()[i].text);
  }
  EXPECT_TRUE(PendingTitles().empty());
}

TEST_F(StoredReminders, TheCommandListsThemAndKeepsWhatCouldNotBeDelivered) {
  PlayOnce();
  now = kQuitAt + 6 * 3600;
  // A failed delivery must not lose the reminder: the command still returns 0 and leaves all three
  // pending.
  notifier.failing = true;
  std::string output;
  EXPECT_EQ(Command(notifier, &output), 0);
  EXPECT_NE(output.find("reminders in " + engine::StoredNotificationScheduler::FileIn(folder.path()).string() + ": 3"),
            std::string::npos) << output;
  // The quit was at 08:00, so six hours later is 14:00. Only this line carries the due mark, since
  // the other two lie one and two days after the quit.
  EXPECT_NE(output.find("2027-01-15 14:00:00 UTC (due)  Beat new levels! \U0001F9E9 \u2014 Play again and relax \U0001F3D6"),
            std::string::npos) << output;
  EXPECT_NE(output.find("2027-01-16 08:00:00 UTC  Find a lucky box!"), std::string::npos) << output;
  EXPECT_NE(output.find("2027-01-17 08:00:00 UTC  It's game o'clock!"), std::string::npos) << output;
  EXPECT_NE(output.find("delivered 0, still pending 3"), std::string::npos) << output;

  // The clock has not moved, so the one due reminder is tried again and the two later ones stay.
  notifier.failing = false;
  EXPECT_EQ(Command(notifier, &output), 0);
  EXPECT_NE(output.find("delivered 1, still pending 2"), std::string::npos) << output;
}

TEST_F(StoredReminders, TextsGoInAsParametersAndComeBackVerbatim) {
  // The fields hold quotes, a statement end, a printf conversion, a backslash, a newline and an
  // SQL parameter mark, each of which would change if the text were pasted into a statement or
  // used as a format.
  const LocalNotification odd{"it's'); DROP TABLE reminders;--", "\"%s\" \\ \n ?1", hours(1), "small.png",
                              "big'.png", "{\"k\": 'v'}"};
  Open()->Schedule(odd);
  auto pending = Open()->Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].notification, odd);
}

TEST_F(StoredReminders, ADamagedStoreIsSetAsideAndAFreshOneStarted) {
  {
    // The inner scope closes the stream, so the junk is written out before the game opens the
    // file.
    std::ofstream junk(engine::StoredNotificationScheduler::FileIn(folder.path()), std::ios::binary);
    junk << std::string(4096, 'x');
  }
  engine::LogCapture log;
  PlayOnce();
  EXPECT_TRUE(log.Contains("is damaged"));
  EXPECT_EQ(PendingTitles().size(), 3u);
  int asides = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    asides += entry.path().filename().string().starts_with("reminders.db.damaged-");
  EXPECT_EQ(asides, 1) << "the damaged file is kept beside the new one";
}

TEST_F(StoredReminders, ADatabaseThatIsNotOursIsSetAsideUntouched) {
  // The temporary store is gone at the end of the statement, so the file is closed before the run.
  // It is a sound SQLite database and can only be told apart by its contents.
  const auto file = engine::StoredNotificationScheduler::FileIn(folder.path());
  { engine::SqlitePreferences(file).SetInt("level", 12); }  // some other store under our name
  engine::LogCapture log;
  PlayOnce();
  EXPECT_TRUE(log.Contains("not a hoopsort reminder store"));
  EXPECT_EQ(PendingTitles().size(), 3u);
  int asides = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    // SQLite's write-ahead log and shared-memory files may lie beside the database under its name
    // plus a suffix; only the database itself is counted and opened.
    if (!name.starts_with("reminders.db.damaged-") || name.ends_with("-wal") || name.ends_with("-shm")) continue;
    ++asides;
    EXPECT_EQ(engine::SqlitePreferences(entry.path()).GetInt("level", 0), 12);
  }
  EXPECT_EQ(asides, 1);
}

TEST_F(StoredReminders, AStoreWithATriggerAddedIsSetAside) {
  const auto file = engine::StoredNotificationScheduler::FileIn(folder.path());
  // The first run makes a genuine store, so that the added trigger is its only difference.
  PlayOnce();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The trigger aborts every insert, so if this store were kept in use, the next quit could not
    // save a reminder.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER none BEFORE INSERT ON reminders BEGIN SELECT RAISE(ABORT, 'no'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  engine::LogCapture log;
  PlayOnce();
  EXPECT_TRUE(log.Contains("schema objects the game did not make: trigger 'none'"));
  EXPECT_EQ(PendingTitles().size(), 3u) << "the fresh store takes new reminders";
}

}  // namespace
}  // namespace hoopsort
