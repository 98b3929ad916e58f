#pragma once
// The plumbing the game's SQLite stores share (the preferences and the stored
// reminders): opening a file, reading what it says it is, stamping a fresh
// one, and moving a damaged one aside. Each store keeps its own schema, its
// own checks and its own log lines; these only do the common steps the same
// way for both.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Called as each transaction a store opened by OpenSqlite commits (inside
// the commit, so the data is on file once the writing call returns). The web
// build queues its flush to the browser's storage from here; the desktop sets
// none, SQLite's own sync makes the write durable. Null removes it.
void SetStoreCommitListener(void (*listener)());

}  // namespace engine

namespace engine::detail {

// What SQLite last said about `db`; a null `db` is what an open leaves behind
// when there was not even memory for the handle.
std::string SqliteMessage(sqlite3* db);

// True for the results that say the file itself is bad (not a database,
// corrupt, or in a format we cannot read), as against a failure of the
// moment such as a busy lock, a missing permission or a full disk.
bool IsDamage(int rc);

// Opens `file` for reading and writing, creating it when it is missing, with
// extended result codes and a busy timeout. Only the statements the caller
// runs act on the file: triggers and views are off for the connection, and
// the schema may call no function that could act beyond the row it is given.
// On failure `why` says why and `*db` may still hold a handle, which the
// caller closes.
bool OpenSqlite(const std::filesystem::path& file, sqlite3** db, std::string* why);

// One prepared statement, finalised when it goes.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  explicit operator bool() const { return stmt_ != nullptr; }
  void Bind(int i, std::int64_t v);
  void Bind(int i, const std::string& s);
  // SQLITE_ROW, SQLITE_DONE or the error.
  int Step();
  std::int64_t Int(int col) const;
  double Real(int col) const;
  bool Null(int col) const;
  std::string Text(int col) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Runs a statement that yields at most one row and puts its first column as
// text into `out` (empty when there is no row). Returns SQLITE_OK, or the
// error, described in `why`.
int QueryText(sqlite3* db, const char* sql, std::string* out, std::string* why);

// What a file says it is. A new or empty file has no schema and no
// application id; anything else is a store, ours or not.
struct StoreMarks {
  std::int64_t applicationId = 0;
  std::int64_t version = 0;  // user_version
  std::int64_t schemaObjects = 0;

  bool Fresh() const { return schemaObjects == 0 && applicationId == 0; }
};

// Reads the marks. Returns SQLITE_OK, or the error, described in `why`; a
// file that is not a database fails even this.
int ReadMarks(sqlite3* db, StoreMarks* marks, std::string* why);

// The schema objects of `db` that `schema` (the statements that made the
// store) did not make, or made otherwise, each as "trigger 'name'"; an
// object of `schema` that is missing counts too. Empty when the schema is
// exactly the store's own. Returns SQLITE_OK, or the error, described in
// `why`.
int ForeignSchemaObjects(sqlite3* db, const std::string& schema, std::string* objects, std::string* why);

// Makes a fresh file a store: runs `schema` (statements ending in ';') and
// stamps the application id and version, all in one transaction. Returns
// SQLITE_OK, or the error, described in `why`.
int CreateStore(sqlite3* db, const std::string& schema, int applicationId, int version, std::string* why);

// Moves a damaged store `file` aside to "<file>.damaged-<UTC time>" (with
// "-2", "-3", … added while that name is taken), takes its write-ahead log
// along and drops its shared-memory index, which is rebuilt from scratch.
// Returns where the file went, or an empty path with the reason in `error`
// when it could not be moved (the file then stays where it was).
std::filesystem::path SetAsideDamaged(const std::filesystem::path& file, std::error_code* error);

}  // namespace engine::detail
