#include "engine/platform/stored_notifications.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <system_error>

#include "engine/log/log.h"
#include "engine/platform/desktop_notifier.h"

namespace engine {
namespace {

// "rmnd" in ASCII: marks the file as the game's reminder store.
constexpr int kApplicationId = 0x726d6e64;
constexpr int kSchemaVersion = 1;

constexpr const char* kSchema =
    "CREATE TABLE reminders("
    " id INTEGER PRIMARY KEY,"
    " title TEXT NOT NULL, text TEXT NOT NULL,"
    " small_icon TEXT NOT NULL, large_icon TEXT NOT NULL, custom_data TEXT NOT NULL,"
    " delay INTEGER NOT NULL, scheduled_at INTEGER NOT NULL, due_at INTEGER NOT NULL);"
    "CREATE INDEX reminders_due ON reminders(due_at, id);";

std::string Message(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// One prepared statement, finalised when it goes.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (db_ && sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  explicit operator bool() const { return stmt_ != nullptr; }
  void Bind(int i, std::int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
  void Bind(int i, const std::string& s) {
    sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  // SQLITE_ROW, SQLITE_DONE or the error.
  int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  std::int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  std::string Text(int col) const {
    const unsigned char* t = sqlite3_column_text(stmt_, col);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

int QueryInt(sqlite3* db, const char* sql, std::int64_t* out) {
  Statement s(db, sql);
  if (!s) return sqlite3_errcode(db);
  int rc = s.Step();
  if (rc == SQLITE_ROW) {
    *out = s.Int(0);
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

}  // namespace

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
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  std::string why;
  bool damaged = false;
  if (TryOpen(file_, &why, &damaged)) {
    onDisk_ = true;
    return;
  }
  Close();
  if (damaged) {
    std::filesystem::path aside = file_.string() + ".damaged-" + UtcStamp();
    for (int n = 2; std::filesystem::exists(aside, ec) && n < 1000; ++n)
      aside = file_.string() + ".damaged-" + UtcStamp() + "-" + std::to_string(n);
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
      why += "; cannot move it aside: " + ec.message();
    } else {
      // The write-ahead log belongs to the file set aside; the index is rebuilt.
      std::error_code ignored;
      if (std::filesystem::exists(file_.string() + "-wal", ignored))
        std::filesystem::rename(file_.string() + "-wal", aside.string() + "-wal", ignored);
      std::filesystem::remove(file_.string() + "-shm", ignored);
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
  TryOpen(":memory:", &why, &damaged);
}

StoredNotificationScheduler::~StoredNotificationScheduler() { Close(); }

void StoredNotificationScheduler::Close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool StoredNotificationScheduler::TryOpen(const std::filesystem::path& file, std::string* why, bool* damaged) {
  *damaged = false;
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    *why = Message(db_);
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  auto fail = [&](int code, std::string reason) {
    *damaged = IsDamage(code);
    *why = std::move(reason);
    return false;
  };
  std::int64_t appId = 0, version = 0, tables = 0;
  if ((rc = QueryInt(db_, "PRAGMA application_id", &appId)) != SQLITE_OK ||
      (rc = QueryInt(db_, "PRAGMA user_version", &version)) != SQLITE_OK ||
      (rc = QueryInt(db_, "SELECT count(*) FROM sqlite_schema", &tables)) != SQLITE_OK)
    return fail(rc, Message(db_));
  if (tables == 0 && appId == 0) {
    std::string create = std::string("BEGIN;") + kSchema + "PRAGMA application_id = " +
                         std::to_string(kApplicationId) + ";PRAGMA user_version = " +
                         std::to_string(kSchemaVersion) + ";COMMIT;";
    char* err = nullptr;
    rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, &err);
    std::string reason = err ? err : Message(db_);
    sqlite3_free(err);
    if (rc != SQLITE_OK) return fail(rc, "creating the store: " + reason);
  } else if (appId != kApplicationId || version != kSchemaVersion) {
    return fail(SQLITE_FORMAT, "not a hoopsort reminder store (application id " + std::to_string(appId) +
                                   ", version " + std::to_string(version) + ")");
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
  if (rc != SQLITE_OK) LogError(std::string("reminders: ") + what + " failed: " + (err ? err : Message(db_)));
  sqlite3_free(err);
  return rc == SQLITE_OK;
}

void StoredNotificationScheduler::Initialize(bool cancelPending) {
  if (!cancelPending) return;
  Statement cancel(db_, "DELETE FROM reminders WHERE due_at > ?1");
  cancel.Bind(1, clock_());
  if (cancel.Step() != SQLITE_DONE) {
    LogError("reminders: cancelling the pending ones failed: " + Message(db_));
    return;
  }
  const int cancelled = sqlite3_changes(db_);
  if (cancelled > 0) Log("reminders: cancelled " + std::to_string(cancelled) + " pending");
}

void StoredNotificationScheduler::Schedule(const LocalNotification& n) {
  const std::int64_t now = clock_();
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
  if (insert.Step() != SQLITE_DONE) LogError("reminders: scheduling \"" + n.title + "\" failed: " + Message(db_));
}

std::vector<StoredReminder> StoredNotificationScheduler::Pending() const {
  std::vector<StoredReminder> out;
  Statement select(db_,
                   "SELECT id, title, text, small_icon, large_icon, custom_data, delay, scheduled_at, due_at"
                   " FROM reminders ORDER BY due_at, id");
  int rc;
  while ((rc = select.Step()) == SQLITE_ROW) {
    StoredReminder r;
    r.id = select.Int(0);
    r.notification = {select.Text(1), select.Text(2), std::chrono::seconds(select.Int(6)),
                      select.Text(3), select.Text(4), select.Text(5)};
    r.scheduledAt = select.Int(7);
    r.dueAt = select.Int(8);
    out.push_back(std::move(r));
  }
  if (rc != SQLITE_DONE) LogError("reminders: reading them failed: " + Message(db_));
  return out;
}

int StoredNotificationScheduler::DeliverDue(DesktopNotifier& notifier) {
  const std::int64_t now = clock_();
  int delivered = 0;
  for (const StoredReminder& r : Pending()) {
    if (r.dueAt > now) break;  // by due time: the rest are later
    if (!notifier.Show(r.notification.title, r.notification.text)) continue;  // kept for the next time
    Statement remove(db_, "DELETE FROM reminders WHERE id = ?1");
    remove.Bind(1, r.id);
    if (remove.Step() != SQLITE_DONE) LogError("reminders: removing a delivered one failed: " + Message(db_));
    ++delivered;
  }
  return delivered;
}

}  // namespace engine
