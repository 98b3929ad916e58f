#pragma once
// SqlitePreferences: the Preferences store on disk, one SQLite file in the
// data folder. The file runs in WAL mode with full synchronisation, so every
// Set* has reached the disk when it returns and a crash or a kill at any
// moment leaves the store with every completed write.
//
// Opening never fails: a file that is damaged (not a database, truncated,
// corrupt, or holding some other schema) is moved aside next to itself with a
// log line saying where, and a fresh store is started in its place (an empty
// file is reported the same way, and started afresh where it is). When the file can be read but
// not written (it or its folder is read-only), the stored values are read
// into memory and the run plays on with them; when not even that works (no
// permission, no disk), the store starts empty in memory. Either way nothing
// is saved, WhyNotSaved() says why, and an error is logged.
//
// A write that fails later (the disk fills, the file becomes read-only)
// does the same from that moment: what the file holds is read into memory,
// the write that failed is applied there (a batch of WriteTogether is not:
// it answers false, and a batch written again goes to memory), and the run
// plays on with it; WhyNotSaved() names the cause in plain words and one
// error is logged. Everything written before stays on file.
//
// Only the store's own table counts: triggers and views do not run, and a
// file holding schema objects the store did not make is damaged. A value
// longer than kMaxValueBytes is never one the game stored: at opening it
// is removed with a log line (reading the file back into memory skips it),
// and setting one is refused.
#include <filesystem>
#include <set>
#include <string>

#include "engine/prefs/memory_preferences.h"
#include "engine/prefs/preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePreferences : public Preferences {
 public:
  // The longest value, in bytes, a key may hold.
  static constexpr long long kMaxValueBytes = 1 << 20;

  // The store file inside a data folder.
  static std::filesystem::path FileIn(const std::filesystem::path& dataFolder);

  explicit SqlitePreferences(std::filesystem::path file);
  ~SqlitePreferences() override;
  SqlitePreferences(const SqlitePreferences&) = delete;
  SqlitePreferences& operator=(const SqlitePreferences&) = delete;

  int GetInt(std::string_view key, int defaultValue) const override;
  float GetFloat(std::string_view key, float defaultValue) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue) const override;
  void SetInt(std::string_view key, int value) override;
  bool WriteTogether(const std::vector<PreferenceWrite>& writes) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  std::vector<std::string> KeyNames() const override;
  std::string WhyNotSaved() const override { return whyNotSaved_; }

  const std::filesystem::path& File() const { return file_; }
  // Where a damaged file found at opening was moved to; empty when none was.
  const std::filesystem::path& SetAsideFile() const { return setAside_; }
  // False when the store fell back to memory because no file could be used.
  bool OnDisk() const { return db_ != nullptr; }

 private:
  enum Kind { kInt = 1, kFloat = 2, kString = 3 };
  struct Row;

  void Open();
  bool TryOpen(std::string* why, bool* damaged);
  bool ReadIntoMemory(std::string* why);
  bool CopyRows(sqlite3* db);
  void DropOversizedValues();
  void PlayOnInMemory(int rc, const char* what);
  int NoteErrno(int rc);
  std::string OpenCause(const std::string& why) const;
  static bool Storable(std::string_view key, std::string_view value);
  std::string ReadOnlyReason() const;
  void Close();
  bool Prepare();
  void SetAside(const std::string& why);
  bool Read(std::string_view key, Kind kind, Row* row) const;
  int Put(std::string_view key, Kind kind, int i, double f, std::string_view s);
  int Erase(std::string_view key);
  void Write(std::string_view key, Kind kind, int i, double f, std::string_view s);

  std::filesystem::path file_;
  std::filesystem::path setAside_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  MemoryPreferences fallback_;
  std::string whyNotSaved_;
  int failedErrno_ = 0;  // errno as the last failed step returned
  int openFailure_ = 0;  // what the last failed step of opening returned
  // Keys whose stored integer could not be used as stored, each logged once.
  mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace engine
