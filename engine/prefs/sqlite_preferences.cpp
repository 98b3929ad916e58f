#include "engine/prefs/sqlite_preferences.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include <unistd.h>

#include <cstdio>

#include "engine/log/log.h"
#include "engine/prefs/sqlite_file.h"

namespace engine {
namespace {

// Marks the file as ours ("hoop" in ASCII), so a database that some other
// program left under our name is recognised as not ours.
constexpr int kApplicationId = 0x686f6f70;
// TryOpen treats another version as a foreign file and has it moved aside, so raising this number
// alone would set existing stores aside.
constexpr int kSchemaVersion = 1;

// TryOpen compares the column names and their order with "key,kind,value", so a change here must
// be matched there. `value` has no declared type, so SQLite keeps what is bound without converting
// it.
constexpr const char* kSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
    " WITHOUT ROWID;";

using detail::SqliteMessage;

// A failed write's cause in the words a player would use: SQLite's own
// ("disk I/O error") says little; the system's error behind it says more.
std::string PlainCause(int rc, int systemErrno, const std::string& message) {
  switch (rc & 0xff) {
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_READONLY: return "the file became read-only";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "another program holds the file";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return "the file is damaged";
    case SQLITE_NOMEM: return "there is not enough memory";
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
      switch (systemErrno) {
        case ENOSPC: return "the disk is full";
        case EDQUOT: return "the disk quota is used up";
        case EROFS: return "the disk became read-only";
        case EACCES:
        case EPERM: return "writing the file is no longer allowed";
        case EIO: return "the disk could not be written (an input/output error)";
        case 0: break;
        default: return "the disk could not be written (" + std::string(std::strerror(systemErrno)) + ")";
      }
      return "the disk could not be written (" + message + ")";
  }
  return message;
}

}  // namespace

// One stored value as Read finds it. `i` and `f` are SQLite's conversions of the same column, so
// `type` has to tell which one is genuine; `s` is filled for string reads alone.
struct SqlitePreferences::Row {
  int kind = 0;
  sqlite3_int64 i = 0;
  double f = 0;
  bool null = false;
  int type = SQLITE_NULL;  // the storage class of the value
  std::string s;
};

std::filesystem::path SqlitePreferences::FileIn(const std::filesystem::path& dataFolder) {
  return dataFolder / "preferences.db";
}

SqlitePreferences::SqlitePreferences(std::filesystem::path file) : file_(std::move(file)) {
  Open();
}

SqlitePreferences::~SqlitePreferences() { Close(); }

void SqlitePreferences::Open() {
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  std::string why;
  bool damaged = false;
  // SQLite takes an empty file for a new database without a word. A store
  // that was ever written is never empty, so this one was emptied, or its
  // creation was cut short: said like a damaged file, though with nothing in
  // it to keep it is not moved aside.
  const std::filesystem::path wal = file_.string() + "-wal";
  if (std::filesystem::is_regular_file(file_, ec) && std::filesystem::file_size(file_, ec) == 0 &&
      (!std::filesystem::exists(wal, ec) || std::filesystem::file_size(wal, ec) == 0)) {
    LogError("preferences: " + file_.string() + " is damaged (the file is empty); started a fresh store");
  }
  if (TryOpen(&why, &damaged)) return DropOversizedValues();
  Close();
  if (damaged) {
    SetAside(why);
    if (TryOpen(&why, &damaged)) return DropOversizedValues();
    Close();
  }
  const std::string readOnly = ReadOnlyReason();
  std::string readWhy;
  if (std::filesystem::exists(file_, ec) && ReadIntoMemory(&readWhy)) {
    whyNotSaved_ = readOnly.empty() ? OpenCause(why) : readOnly;
    LogError("preferences: progress cannot be saved to " + file_.string() + " (" + whyNotSaved_ +
             "); playing on with the stored progress, kept in memory for this run only");
    return;
  }
  fallback_.DeleteAll();
  whyNotSaved_ = readOnly.empty() ? OpenCause(why) : readOnly;
  LogError("preferences: cannot use " + file_.string() + " (" + why +
           "); keeping preferences in memory for this run");
}

// An empty result means that permissions do not explain the failure. A missing file is no reason
// by itself, since a writable folder lets it be created.
std::string SqlitePreferences::ReadOnlyReason() const {
  const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : ".";
  if (access(folder.c_str(), W_OK) != 0) return "the folder " + folder.string() + " is read-only";
  if (access(file_.c_str(), F_OK) == 0 && access(file_.c_str(), W_OK) != 0) return "the file is read-only";
  return {};
}

bool SqlitePreferences::ReadIntoMemory(std::string* why) {
  // As the path of a URI: the characters a URI gives a meaning to, escaped.
  std::string path;
  for (char c : std::filesystem::absolute(file_).string()) {
    if (c == '?' || c == '#' || c == '%') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      path += escaped;
    } else {
      path += c;
    }
  }
  // Read-only first, which sees a write-ahead log's commits; a folder where
  // not even the log's index can be made allows only reading the file as it
  // stands.
  for (const char* mode : {"mode=ro", "immutable=1"}) {
    sqlite3* db = nullptr;
    const std::string uri = "file:" + path + "?" + mode;
    bool ok = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
    detail::StoreMarks marks;
    ok = ok && detail::ReadMarks(db, &marks, why) == SQLITE_OK && marks.applicationId == kApplicationId &&
         marks.version == kSchemaVersion;
    ok = ok && CopyRows(db);
    if (!ok && why->empty()) *why = SqliteMessage(db);
    sqlite3_close(db);
    if (ok) return true;
  }
  return false;
}

bool SqlitePreferences::CopyRows(sqlite3* db) {
  detail::Statement rows(db,
                         "SELECT key, kind, value FROM prefs"
                         " WHERE value IS NULL OR length(CAST(value AS BLOB)) <= ?1");
  rows.Bind(1, static_cast<std::int64_t>(kMaxValueBytes));
  fallback_.DeleteAll();
  int rc = rows ? rows.Step() : SQLITE_ERROR;
  for (; rc == SQLITE_ROW; rc = rows.Step()) {
    const std::string key = rows.Text(0);
    switch (rows.Int(1)) {
      case kInt:
        fallback_.SetInt(key, static_cast<int>(std::clamp<std::int64_t>(
                                  rows.Int(2), std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
        break;
      case kFloat:  // SQLite keeps a NaN as NULL
        fallback_.SetFloat(key, rows.Null(2) ? std::numeric_limits<float>::quiet_NaN()
                                             : static_cast<float>(rows.Real(2)));
        break;
      case kString: fallback_.SetString(key, rows.Text(2)); break;
    }
  }
  return rc == SQLITE_DONE;
}

void SqlitePreferences::DropOversizedValues() {
  // A key is found by comparing it with others, and a row too long for its
  // page is read whole for that: one huge value slows every read that
  // passes it. Looked for once, here, the only scan that reads each value.
  const char* where = " FROM prefs WHERE length(CAST(value AS BLOB)) > ?1";
  detail::Statement found(db_, (std::string("SELECT key, length(CAST(value AS BLOB))") + where).c_str());
  found.Bind(1, static_cast<std::int64_t>(kMaxValueBytes));
  bool any = false;
  for (int rc = found.Step(); rc == SQLITE_ROW; rc = found.Step()) {
    any = true;
    LogWarning("preferences: '" + found.Text(0) + "' holds " + std::to_string(found.Int(1)) +
               " bytes, more than any value the game stores; removed it");
  }
  if (!any) return;
  detail::Statement drop(db_, (std::string("DELETE") + where).c_str());
  drop.Bind(1, static_cast<std::int64_t>(kMaxValueBytes));
  if (int rc = NoteErrno(drop.Step()); rc != SQLITE_DONE) PlayOnInMemory(rc, "removing oversized values");
}

std::string SqlitePreferences::OpenCause(const std::string& why) const {
  // The disk's own trouble in plain words (a full disk reads "disk I/O
  // error" from SQLite); anything else as it was found.
  switch (openFailure_ & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: return PlainCause(openFailure_, failedErrno_, why);
  }
  return why;
}

int SqlitePreferences::NoteErrno(int rc) {
  failedErrno_ = rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW ? 0 : errno;
  return rc;
}

void SqlitePreferences::PlayOnInMemory(int rc, const char* what) {
  const std::string message = SqliteMessage(db_);
  // SQLite does not keep the system's error of a failed commit; the one
  // noted as the step returned is that of the write that failed.
  const int systemErrno = sqlite3_system_errno(db_);
  whyNotSaved_ = PlainCause(rc, systemErrno ? systemErrno : failedErrno_, message);
  // What the file holds, without the step that failed, is what play goes on from.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
  const bool copied = CopyRows(db_);
  Close();
  LogError("preferences: " + std::string(what) + " failed (" + message + "): progress cannot be saved to " +
           file_.string() + " any more, " + whyNotSaved_ + "; playing on with this run's progress in memory" +
           (copied ? "" : " (not all of the stored progress could be read back)"));
}

bool SqlitePreferences::TryOpen(std::string* why, bool* damaged) {
  *damaged = false;
  openFailure_ = SQLITE_OK;
  if (!detail::OpenSqlite(file_, &db_, why)) return false;

  // Each check reads the file; a file that is not a database fails the first.
  auto fail = [&](int code, std::string reason) {
    NoteErrno(code);
    openFailure_ = code;
    *damaged = detail::IsDamage(code);
    *why = std::move(reason);
    return false;
  };
  auto query = [&](const char* sql, std::string* out) {
    int code = detail::QueryText(db_, sql, out, why);
    if (code != SQLITE_OK) fail(code, *why);
    return code == SQLITE_OK;
  };
  // Nothing is written before the file is known to be ours or new, so a
  // foreign database that is set aside keeps its exact bytes.
  std::string mode, check;
  if (!query("PRAGMA quick_check", &check)) return false;
  if (check != "ok") {
    std::replace(check.begin(), check.end(), '\n', ' ');
    return fail(SQLITE_CORRUPT, "integrity check: " + check);
  }
  detail::StoreMarks marks;
  if (int code = detail::ReadMarks(db_, &marks, why); code != SQLITE_OK) return fail(code, *why);
  if (!marks.Fresh()) {
    if (marks.applicationId != kApplicationId || marks.version != kSchemaVersion)
      return fail(SQLITE_FORMAT, "not a hoopsort preferences database (application id " +
                                     std::to_string(marks.applicationId) + ", version " +
                                     std::to_string(marks.version) + ")");
    std::string foreign;
    if (int code = detail::ForeignSchemaObjects(db_, kSchema, &foreign, why); code != SQLITE_OK)
      return fail(code, *why);
    if (!foreign.empty()) return fail(SQLITE_FORMAT, "it holds schema objects the game did not make: " + foreign);
  }
  if (!query("PRAGMA journal_mode = WAL", &mode)) return false;
  if (mode != "wal") return fail(SQLITE_OK, "cannot switch to WAL (journal mode " + mode + ")");
  if (!query("PRAGMA synchronous = FULL", &check)) return false;
  if (marks.Fresh()) {
    int code = detail::CreateStore(db_, kSchema, kApplicationId, kSchemaVersion, why);
    if (code != SQLITE_OK) return fail(code, *why);
  }
  if (!Prepare()) return fail(sqlite3_extended_errcode(db_), SqliteMessage(db_));
  // SQLite opens a file it may not write read-only without a word; and in a
  // folder it may not write, the first write is what fails.
  if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");
  char* err = nullptr;
  const int probe = sqlite3_exec(db_, "BEGIN IMMEDIATE; ROLLBACK;", nullptr, nullptr, &err);
  if (probe != SQLITE_OK) {
    const int probeErrno = errno;
    const std::string message = err ? err : SqliteMessage(db_);
    sqlite3_free(err);
    sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
    errno = probeErrno;
    return fail(probe, "cannot write: " + message);
  }
  return true;
}

// Stops at the first statement that does not compile, so the connection's error still describes
// that one when TryOpen reads it.
bool SqlitePreferences::Prepare() {
  auto prepare = [&](const char* sql, sqlite3_stmt** stmt) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) ==
           SQLITE_OK;
  };
  return prepare("SELECT kind, value FROM prefs WHERE key = ?1", &select_) &&
         prepare("INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
                 " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                 &upsert_) &&
         prepare("DELETE FROM prefs WHERE key = ?1", &delete_) &&
         prepare("DELETE FROM prefs", &deleteAll_);
}

// Statements go before the connection, because sqlite3_close refuses while one is left. The
// pointers are nulled so that the destructor can call this again after Open has already closed.
void SqlitePreferences::Close() {
  for (sqlite3_stmt** stmt : {&select_, &upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

void SqlitePreferences::SetAside(const std::string& why) {
  std::error_code ec;
  std::filesystem::path aside = detail::SetAsideDamaged(file_, &ec);
  if (aside.empty()) {
    LogError("preferences: " + file_.string() + " is damaged (" + why +
             ") and cannot be moved aside: " + ec.message());
    return;
  }
  setAside_ = aside;
  LogError("preferences: " + file_.string() + " is damaged (" + why + "); moved it aside to " +
           aside.string() + " and started a fresh store");
}

// Looks up by key alone. `kind` decides just whether the text is copied out, so callers must
// compare row->kind themselves. False stands for an absent key and for a failed read, and the
// latter is logged.
bool SqlitePreferences::Read(std::string_view key, Kind kind, Row* row) const {
  sqlite3_reset(select_);
  sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(select_);
  bool found = false;
  if (rc == SQLITE_ROW) {
    row->kind = sqlite3_column_int(select_, 0);
    // The storage class is read first, because SQLite leaves it undefined once a column has been
    // converted.
    row->type = sqlite3_column_type(select_, 1);
    row->null = row->type == SQLITE_NULL;
    row->i = sqlite3_column_int64(select_, 1);
    row->f = sqlite3_column_double(select_, 1);
    if (kind == kString) {
      const unsigned char* text = sqlite3_column_text(select_, 1);
      row->s.assign(text ? reinterpret_cast<const char*>(text) : "",
                    static_cast<size_t>(sqlite3_column_bytes(select_, 1)));
    }
    found = true;
  } else if (rc != SQLITE_DONE) {
    LogError("preferences: reading '" + std::string(key) + "' failed: " + SqliteMessage(db_));
  }
  // Without this reset the SELECT would stay active after its row and hold its read transaction
  // open, which keeps SQLite from fully recycling the log.
  sqlite3_reset(select_);
  sqlite3_clear_bindings(select_);
  return found;
}

int SqlitePreferences::Put(std::string_view key, Kind kind, int i, double f, std::string_view s) {
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(upsert_, 2, kind);
  switch (kind) {
    case kInt: sqlite3_bind_int(upsert_, 3, i); break;
    case kFloat: sqlite3_bind_double(upsert_, 3, f); break;
    case kString:
      sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
  }
  const int rc = sqlite3_step(upsert_);
  NoteErrno(rc);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  return rc;
}

void SqlitePreferences::Write(std::string_view key, Kind kind, int i, double f, std::string_view s) {
  if (const int rc = Put(key, kind, i, f, s); rc != SQLITE_DONE) {
    PlayOnInMemory(rc, ("writing '" + std::string(key) + "'").c_str());
    switch (kind) {
      case kInt: fallback_.SetInt(key, i); break;
      case kFloat: fallback_.SetFloat(key, static_cast<float>(f)); break;
      case kString: fallback_.SetString(key, s); break;
    }
  }
}

int SqlitePreferences::GetInt(std::string_view key, int defaultValue) const {
  if (!db_) return fallback_.GetInt(key, defaultValue);
  Row row;
  if (!Read(key, kInt, &row) || row.kind != kInt) return defaultValue;
  // Only this store writes the file, but the file is the player's: a value
  // edited into something else is read as safely as possible, and said once.
  auto report = [&](const std::string& what) {
    if (reported_.emplace(key).second) LogWarning("preferences: '" + std::string(key) + "' " + what);
  };
  if (row.type != SQLITE_INTEGER) {
    report("does not hold an integer; reading " + std::to_string(defaultValue));
    return defaultValue;
  }
  if (row.i < std::numeric_limits<int>::min() || row.i > std::numeric_limits<int>::max()) {
    // A stored 5000000000 reads as 2147483647 and -5000000000 as -2147483648, where a value of the
    // wrong type gives the default.
    const int nearest = row.i < 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    report("holds " + std::to_string(row.i) + ", beyond the integer range; reading " +
           std::to_string(nearest));
    return nearest;
  }
  return static_cast<int>(row.i);
}

float SqlitePreferences::GetFloat(std::string_view key, float defaultValue) const {
  if (!db_) return fallback_.GetFloat(key, defaultValue);
  Row row;
  if (!Read(key, kFloat, &row) || row.kind != kFloat) return defaultValue;
  // SQLite keeps a NaN as NULL.
  return row.null ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(row.f);
}

std::string SqlitePreferences::GetString(std::string_view key,
                                         std::string_view defaultValue) const {
  if (!db_) return fallback_.GetString(key, defaultValue);
  Row row;
  if (!Read(key, kString, &row) || row.kind != kString) return std::string(defaultValue);
  return row.s;
}

void SqlitePreferences::SetInt(std::string_view key, int value) {
  if (!db_) return fallback_.SetInt(key, value);
  Write(key, kInt, value, 0, {});
}

bool SqlitePreferences::WriteTogether(const std::vector<PreferenceWrite>& writes) {
  for (const PreferenceWrite& w : writes)
    if (const std::string* text = std::get_if<std::string>(&w.value); text && !Storable(w.key, *text)) return false;
  if (!db_) return Preferences::WriteTogether(writes);
  // One transaction: the journal makes it all or nothing, and the commit is
  // durable when it returns, as a single write is.
  int rc = NoteErrno(sqlite3_exec(db_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr));
  for (auto it = writes.begin(); rc == SQLITE_OK && it != writes.end(); ++it) {
    const PreferenceWrite& w = *it;
    int step = SQLITE_DONE;
    if (std::holds_alternative<std::monostate>(w.value))
      step = Erase(w.key);
    else if (const int* i = std::get_if<int>(&w.value))
      step = Put(w.key, kInt, *i, 0, {});
    else if (const float* f = std::get_if<float>(&w.value))
      step = Put(w.key, kFloat, 0, *f, {});
    else
      step = Put(w.key, kString, 0, 0, std::get<std::string>(w.value));
    if (step != SQLITE_DONE) rc = step;
  }
  if (rc == SQLITE_OK) rc = NoteErrno(sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr));
  if (rc == SQLITE_OK) return true;
  // Nothing of the batch is on file, and the run goes on in memory from
  // what is; whoever wants the batch all the same writes it again there.
  PlayOnInMemory(rc, "a combined write");
  return false;
}

void SqlitePreferences::SetFloat(std::string_view key, float value) {
  if (!db_) return fallback_.SetFloat(key, value);
  Write(key, kFloat, 0, value, {});
}

bool SqlitePreferences::Storable(std::string_view key, std::string_view value) {
  if (static_cast<long long>(value.size()) <= kMaxValueBytes) return true;
  LogError("preferences: not storing '" + std::string(key) + "': " + std::to_string(value.size()) +
           " bytes is longer than a value may be");
  return false;
}

void SqlitePreferences::SetString(std::string_view key, std::string_view value) {
  if (!Storable(key, value)) return;
  if (!db_) return fallback_.SetString(key, value);
  Write(key, kString, 0, 0, value);
}

bool SqlitePreferences::HasKey(std::string_view key) const {
  if (!db_) return fallback_.HasKey(key);
  Row row;
  // Any stored kind counts, since Read matches on the key; kInt merely spares copying a string.
  return Read(key, kInt, &row);
}

void SqlitePreferences::DeleteKey(std::string_view key) {
  if (!db_) return fallback_.DeleteKey(key);
  if (const int rc = Erase(key); rc != SQLITE_DONE) {
    PlayOnInMemory(rc, ("deleting '" + std::string(key) + "'").c_str());
    fallback_.DeleteKey(key);
  }
}

int SqlitePreferences::Erase(std::string_view key) {
  sqlite3_reset(delete_);
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(delete_);
  NoteErrno(rc);
  sqlite3_reset(delete_);
  sqlite3_clear_bindings(delete_);
  return rc;
}

std::vector<std::string> SqlitePreferences::KeyNames() const {
  if (!db_) return fallback_.KeyNames();
  std::vector<std::string> names;
  detail::Statement rows(db_, "SELECT key FROM prefs ORDER BY key");
  int rc = rows ? rows.Step() : SQLITE_ERROR;
  for (; rc == SQLITE_ROW; rc = rows.Step()) names.push_back(rows.Text(0));
  if (rc != SQLITE_DONE) LogError("preferences: listing the keys failed: " + SqliteMessage(db_));
  return names;
}

void SqlitePreferences::DeleteAll() {
  if (!db_) return fallback_.DeleteAll();
  sqlite3_reset(deleteAll_);
  const int rc = sqlite3_step(deleteAll_);
  NoteErrno(rc);
  sqlite3_reset(deleteAll_);
  if (rc != SQLITE_DONE) {
    PlayOnInMemory(rc, "clearing");
    fallback_.DeleteAll();
  }
}

}  // namespace engine
