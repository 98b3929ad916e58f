/*
 * Opens, checks, creates and sets aside the SQLite files of the stores built on it. A caller opens
 * a connection and reads its marks, then either creates the schema in a fresh file or compares the
 * schema found with the expected one. Queries run through a small owner of a prepared statement,
 * and failures come back as SQLite result codes with a message in `why`. The commit listener is
 * the one piece of state the connections share.
 */
#include "engine/prefs/sqlite_file.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <set>
#include <tuple>

namespace engine {
namespace {

void (*g_commitListener)() = nullptr;

}  // namespace

void SetStoreCommitListener(void (*listener)()) { g_commitListener = listener; }

}  // namespace engine

namespace engine::detail {
namespace {

std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Appends to the full name and keeps the extension: "preferences.db" with "-wal" gives
// "preferences.db-wal", the name SQLite itself uses for the log.
std::filesystem::path WithSuffix(const std::filesystem::path& p, const std::string& suffix) {
  return std::filesystem::path(p.string() + suffix);
}

// Steps `sql` once and hands the row, when there is one, to `take`. Returns
// SQLITE_OK, or the error, described in `why`.
template <typename Take>
int QueryRow(sqlite3* db, const char* sql, std::string* why, Take take) {
  Statement s(db, sql);
  if (!s) {
    *why = SqliteMessage(db);
    return sqlite3_extended_errcode(db);
  }
  int rc = s.Step();
  if (rc == SQLITE_ROW) {
    take(s);
    return SQLITE_OK;
  }
  if (rc != SQLITE_DONE) *why = SqliteMessage(db);
  // No row counts as success and `take` is not called, so the caller's output must hold its
  // default beforehand.
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

std::string SqliteMessage(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

bool IsDamage(int rc) {
  // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xff is 11, SQLITE_CORRUPT.
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

bool OpenSqlite(const std::filesystem::path& file, sqlite3** db, std::string* why) {
  int rc = sqlite3_open_v2(file.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    *why = SqliteMessage(*db);
    return false;
  }
  sqlite3_extended_result_codes(*db, 1);
  // Waits up to two seconds for another connection's lock before a statement fails with
  // SQLITE_BUSY.
  sqlite3_busy_timeout(*db, 2000);
  // The file is the player's: whatever was added to it must not run when
  // the game writes. A trigger or a view fails to act rather than acting.
  sqlite3_db_config(*db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(*db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_db_config(*db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(*db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_commit_hook(
      *db,
      [](void*) {
        // The listener is looked up at each commit, so one set after the file was opened is still
        // called. A nonzero return would turn the commit into a rollback.
        if (g_commitListener) g_commitListener();
        return 0;  // go on with the commit
      },
      nullptr);
  return true;
}

Statement::Statement(sqlite3* db, const char* sql) {
  // A failed prepare leaves the statement null: it tests false, and Step then reports
  // SQLITE_ERROR.
  if (db && sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::Bind(int i, std::int64_t v) { sqlite3_bind_int64(stmt_, i, v); }

void Statement::Bind(int i, const std::string& s) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so `s` may be gone by the time the statement
  // steps. Parameters count from 1, while the columns read back count from 0.
  sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

int Statement::Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }

std::int64_t Statement::Int(int col) const { return sqlite3_column_int64(stmt_, col); }

double Statement::Real(int col) const { return sqlite3_column_double(stmt_, col); }

bool Statement::Null(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

std::string Statement::Text(int col) const {
  const unsigned char* t = sqlite3_column_text(stmt_, col);
  // The length is asked for after the text, since fetching the text may convert the value and
  // change its size. Going by length keeps embedded zero bytes; NULL becomes an empty string.
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
           : std::string();
}

int QueryText(sqlite3* db, const char* sql, std::string* out, std::string* why) {
  out->clear();
  return QueryRow(db, sql, why, [&](const Statement& row) { *out = row.Text(0); });
}

int ReadMarks(sqlite3* db, StoreMarks* marks, std::string* why) {
  auto queryInt = [&](const char* sql, std::int64_t* out) {
    return QueryRow(db, sql, why, [&](const Statement& row) { *out = row.Int(0); });
  };
  // Stops at the first error, so later marks keep the values they came in with.
  int rc = queryInt("PRAGMA application_id", &marks->applicationId);
  if (rc == SQLITE_OK) rc = queryInt("PRAGMA user_version", &marks->version);
  if (rc == SQLITE_OK) rc = queryInt("SELECT count(*) FROM sqlite_schema", &marks->schemaObjects);
  return rc;
}

int ForeignSchemaObjects(sqlite3* db, const std::string& schema, std::string* objects, std::string* why) {
  objects->clear();
  // What the schema makes, as SQLite records it, from a scratch database.
  using Object = std::tuple<std::string, std::string, std::string, std::string>;
  auto list = [](sqlite3* from, std::set<Object>* out) {
    Statement rows(from, "SELECT type, name, tbl_name, coalesce(sql, '') FROM sqlite_schema");
    int rc = rows ? rows.Step() : SQLITE_ERROR;
    for (; rc == SQLITE_ROW; rc = rows.Step()) out->emplace(rows.Text(0), rows.Text(1), rows.Text(2), rows.Text(3));
    // A failed prepare gives only the plain SQLITE_ERROR, so the connection is asked for the
    // precise code, which IsDamage needs to recognise a bad file.
    return rc == SQLITE_DONE ? SQLITE_OK : (rc == SQLITE_ERROR ? sqlite3_extended_errcode(from) : rc);
  };
  std::set<Object> own, found;
  sqlite3* scratch = nullptr;
  int rc = sqlite3_open_v2(":memory:", &scratch, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(scratch, schema.c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = list(scratch, &own);
  // The message belongs to the connection and must be copied before the close below.
  if (rc != SQLITE_OK) *why = "reading the store's own schema: " + SqliteMessage(scratch);
  sqlite3_close(scratch);
  if (rc != SQLITE_OK) return rc;
  if ((rc = list(db, &found)) != SQLITE_OK) {
    *why = SqliteMessage(db);
    return rc;
  }
  auto add = [&](const Object& o, const char* how) {
    *objects += (objects->empty() ? "" : ", ") + std::get<0>(o) + " '" + std::get<1>(o) + "'" + how;
  };
  std::set<std::string> ownNames, names;
  for (const Object& o : own) ownNames.insert(std::get<1>(o));
  for (const Object& o : found) {
    names.insert(std::get<1>(o));
    // Objects match only when type, name, table and SQL text all agree. A 'prefs' table with an
    // extra column is not in `own`, but its name is, so it reads "table 'prefs' (altered)"; its
    // name is also in `names`, so the loop below does not call it missing too.
    if (!own.count(o)) add(o, ownNames.count(std::get<1>(o)) ? " (altered)" : "");
  }
  for (const Object& o : own)
    if (!names.count(std::get<1>(o))) add(o, " (missing)");
  return SQLITE_OK;
}

int CreateStore(sqlite3* db, const std::string& schema, int applicationId, int version, std::string* why) {
  // The marks are set inside the transaction with the schema, so a half-made store cannot be left
  // behind. After an error the transaction may still be open; closing the connection rolls it
  // back.
  const std::string sql = "BEGIN;" + schema + "PRAGMA application_id = " + std::to_string(applicationId) +
                          ";PRAGMA user_version = " + std::to_string(version) + ";COMMIT;";
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) *why = "creating the store: " + (err ? std::string(err) : SqliteMessage(db));
  sqlite3_free(err);
  return rc;
}

std::filesystem::path SetAsideDamaged(const std::filesystem::path& file, std::error_code* error) {
  std::filesystem::path aside = WithSuffix(file, ".damaged-" + UtcStamp());
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(aside, ec) && n < 1000; ++n)
    aside = WithSuffix(file, ".damaged-" + UtcStamp() + "-" + std::to_string(n));
  // The database goes first: if this rename fails, the log and the index are still untouched
  // beside it. The connection should be closed by now.
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    *error = ec;
    return {};
  }
  std::error_code ignored;
  // The log must carry the new name plus "-wal" for SQLite to find it with the moved database, and
  // must not stay where a fresh store will be created. Errors from here on are ignored, as the
  // database itself has already moved.
  if (std::filesystem::exists(WithSuffix(file, "-wal"), ignored))
    std::filesystem::rename(WithSuffix(file, "-wal"), WithSuffix(aside, "-wal"), ignored);
  std::filesystem::remove(WithSuffix(file, "-shm"), ignored);
  return aside;
}

}  // namespace engine::detail
