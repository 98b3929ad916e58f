/*
 * Keeps scheduled reminders as rows of a SQLite table that a later process can read. The
 * constructor settles where the rows live: the given file, a fresh file once a damaged one has
 * been moved away, or an in-memory database. Schedule turns a delay into an absolute due time;
 * Initialize and DeliverDue compare that time with the same injected clock, so they agree on which
 * rows are still pending. DeliverDue walks the ordered list from Pending and deletes a row only
 * after the notifier reports it shown.
 */
#include "engine/platform/stored_notifications.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <system_error>

#include "engine/log/log.h"
#include "engine/platform/desktop_notifier.h"
#include "engine/prefs/sqlite_file.h"

namespace engine {
namespace {

// "rmnd" in ASCII: marks the file as the game's reminder store.
constexpr int kApplicationId = 0x726d6e64;
// TryOpen accepts this exact number and has no migration, so raising it turns down existing files.
constexpr int kSchemaVersion = 1;

// Used both to create a fresh store and to check the objects in an existing one. Inserts leave out
// the id, so SQLite assigns it; the index matches the order Pending reads in.
constexpr const char* kSchema =
    "CREATE TABLE reminders("
    " id INTEGER PRIMARY KEY,"
    " title TEXT NOT NULL, text TEXT NOT NULL,"
    " small_icon TEXT NOT NULL, large_icon TEXT NOT NULL, custom_data TEXT NOT NULL,"
    " delay INTEGER NOT NULL, scheduled_at INTEGER NOT NULL, due_at INTEGER NOT NULL);"
    "CREATE INDEX reminders_due ON reminders(due_at, id);";

using detail::SqliteMessage;
using detail::Statement;

}  // namespace

// Wall-clock time rather than a steady clock, because stored due times must mean the same after a
// restart.
std::int64_t SystemUnixTime() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::filesystem::path StoredNotificationScheduler::FileIn(const std::filesystem::path& dataFolder) {
  return dataFolder / "reminders.db";
}

StoredNotificationScheduler::StoredNotificationScheduler(std::filesystem::path file, UnixClock clock)
    : file_(std::move(file)), clock_(std::move(clock)) {
  std::error_code ec;
  // A bare file name has no folder to make. The error is not examined here: a folder that could
  // not be made shows up when the open fails.
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  std::string why;
  bool damaged = false;
  if (TryOpen(file_, &why, &damaged)) {
    onDisk_ = true;
    return;
  }
  // A failed TryOpen can leave the connection open, and it must be gone before the file is moved
  // or db_ is filled again.
  Close();
  if (damaged) {
    const std::filesystem::path aside = detail::SetAsideDamaged(file_, &ec);
    if (aside.empty()) {
      why += "; cannot move it aside: " + ec.message();
    } else {
      LogError("reminders: " + file_.string() + " is damaged (" + why + "); moved it aside to " +
               aside.string() + " and started a fresh store");
      if (TryOpen(file_, &why, &damaged)) {
        onDisk_ = true;
        return;
      }
      Close();
    }
  }
  LogError("reminders: cannot use " + file_.string() + " (" + why + "); keeping reminders in memory for this run");
  // onDisk_ stays false on this path, which is how callers learn that nothing outlasts the
  // process.
  TryOpen(":memory:", &why, &damaged);
}

StoredNotificationScheduler::~StoredNotificationScheduler() { Close(); }

void StoredNotificationScheduler::Close() {
  // sqlite3_close refuses while a statement is unfinalised, so no Statement may outlive the method
  // that made it.
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

// Opens and checks one candidate database, leaving the result in db_. When the open itself fails,
// *damaged stays false, so the constructor goes to memory without moving the file.
bool StoredNotificationScheduler::TryOpen(const std::filesystem::path& file, std::string* why, bool* damaged) {
  *damaged = false;
  if (!detail::OpenSqlite(file, &db_, why)) return false;
  auto fail = [&](int code, std::string reason) {
    *damaged = detail::IsDamage(code);
    *why = std::move(reason);
    return false;
  };
  detail::StoreMarks marks;
  if (int rc = detail::ReadMarks(db_, &marks, why); rc != SQLITE_OK) return fail(rc, *why);
  if (marks.Fresh()) {
    int rc = detail::CreateStore(db_, kSchema, kApplicationId, kSchemaVersion, why);
    if (rc != SQLITE_OK) return fail(rc, *why);
  } else if (marks.applicationId != kApplicationId || marks.version != kSchemaVersion) {
    return fail(SQLITE_FORMAT, "not a hoopsort reminder store (application id " +
                                   std::to_string(marks.applicationId) + ", version " +
                                   std::to_string(marks.version) + ")");
  } else {
    std::string foreign;
    if (int rc = detail::ForeignSchemaObjects(db_, kSchema, &foreign, why); rc != SQLITE_OK) return fail(rc, *why);
    if (!foreign.empty()) return fail(SQLITE_FORMAT, "it holds schema objects the game did not make: " + foreign);
  }
  if (file != ":memory:") {
    Exec("PRAGMA journal_mode = WAL", "switching to WAL");
    Exec("PRAGMA synchronous = FULL", "asking for durable writes");
  }
  return true;
}

bool StoredNotificationScheduler::Exec(const char* sql, const char* what) {
  char* err = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) LogError(std::string("reminders: ") + what + " failed: " + (err ? err : SqliteMessage(db_)));
  sqlite3_free(err);
  return rc == SQLITE_OK;
}

void StoredNotificationScheduler::Initialize(bool cancelPending) {
  if (!cancelPending) return;
  // Strictly later than now, the complement of DeliverDue's test: at 1000 a reminder due at 1001
  // goes, while one due at 1000 stays to be delivered.
  Statement cancel(db_, "DELETE FROM reminders WHERE due_at > ?1");
  cancel.Bind(1, clock_());
  if (cancel.Step() != SQLITE_DONE) {
    LogError("reminders: cancelling the pending ones failed: " + SqliteMessage(db_));
    return;
  }
  // Read before any other write on this connection, which would replace the count.
  const int cancelled = sqlite3_changes(db_);
  if (cancelled > 0) Log("reminders: cancelled " + std::to_string(cancelled) + " pending");
}

void StoredNotificationScheduler::Schedule(const LocalNotification& n) {
  const std::int64_t now = clock_();
  // A negative delay means now: -5 at time 1000 is stored as delay 0, due at 1000.
  const std::int64_t delay = std::max<std::int64_t>(0, n.delay.count());
  Statement insert(db_,
                   "INSERT INTO reminders(title, text, small_icon, large_icon, custom_data, delay,"
                   " scheduled_at, due_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  insert.Bind(1, n.title);
  insert.Bind(2, n.text);
  insert.Bind(3, n.smallIcon);
  insert.Bind(4, n.largeIcon);
  insert.Bind(5, n.customData);
  insert.Bind(6, delay);
  insert.Bind(7, now);
  insert.Bind(8, now + delay);
  if (insert.Step() != SQLITE_DONE) LogError("reminders: scheduling \"" + n.title + "\" failed: " + SqliteMessage(db_));
}

std::vector<StoredReminder> StoredNotificationScheduler::Pending() const {
  std::vector<StoredReminder> out;
  Statement select(db_,
                   "SELECT id, title, text, small_icon, large_icon, custom_data, delay, scheduled_at, due_at"
                   " FROM reminders ORDER BY due_at, id");
  int rc;
  // Any result but a row ends the loop; after an error the rows read so far are still returned.
  while ((rc = select.Step()) == SQLITE_ROW) {
    StoredReminder r;
    r.id = select.Int(0);
    // The delay is column 6 but the third member of the notification, so the indexes are out of
    // sequence here.
    r.notification = {select.Text(1), select.Text(2), std::chrono::seconds(select.Int(6)),
                      select.Text(3), select.Text(4), select.Text(5)};
    r.scheduledAt = select.Int(7);
    r.dueAt = select.Int(8);
    out.push_back(std::move(r));
  }
  if (rc != SQLITE_DONE) LogError("reminders: reading them failed: " + SqliteMessage(db_));
  return out;
}

int StoredNotificationScheduler::DeliverDue(DesktopNotifier& notifier) {
  const std::int64_t now = clock_();
  int delivered = 0;
  // Pending has read everything into a vector, so deleting rows inside the loop cannot disturb the
  // query.
  for (const StoredReminder& r : Pending()) {
    if (r.dueAt > now) break;  // by due time: the rest are later
    // Moving on instead of stopping lets later due reminders through when one cannot be shown.
    if (!notifier.Show(r.notification.title, r.notification.text)) continue;  // kept for the next time
    Statement remove(db_, "DELETE FROM reminders WHERE id = ?1");
    remove.Bind(1, r.id);
    if (remove.Step() != SQLITE_DONE) LogError("reminders: removing a delivered one failed: " + SqliteMessage(db_));
    ++delivered;
  }
  return delivered;
}

}  // namespace engine
