#pragma once
// Backup: the player's whole progress as one file, and back. The file is
// JSON: a format name, a version, the time it was made, the progress (one
// member per preference, families as objects or lists) and the SHA-256 of
// the progress as written, in hex:
//
//   {"format": "hoopsort progress", "version": 1, "exported": "2027-01-04T02:30:00Z",
//    "progress": {"level": 12, "gemcount": 40, "best": {"1": 5}, "unlock": [3], ...},
//    "sha256": "…"}
//
// A desktop build and the web build write and read the same files. Reading
// checks everything before anything is written: the format, the version, the
// checksum, every name, type, range and size. Only a file that passes all of
// it replaces the progress, whole and in one step (what the file does not
// hold is removed); any other is refused with a message that says why, and
// the progress stays as it was. Preferences that are not progress (the
// window's size) are neither written nor touched.
#include <string>
#include <string_view>

#include "engine/prefs/preferences.h"

namespace hoopsort {

inline constexpr std::string_view kBackupFormat = "hoopsort progress";
inline constexpr int kBackupVersion = 1;
// A larger file is refused unread.
inline constexpr size_t kBackupMaxBytes = 4 * 1024 * 1024;

// The progress held in `prefs` as the text of a backup file; `exported` is
// the time written into it (ISO 8601, UTC).
std::string ExportBackup(const engine::Preferences& prefs, std::string_view exported);

// Replaces the progress in `prefs` with the backup `text`. False, with the
// reason in `why` and `prefs` unchanged, when the file is refused or the
// store could not take it.
bool ImportBackup(engine::Preferences& prefs, std::string_view text, std::string* why);

// Reads a backup file (refusing one larger than kBackupMaxBytes), and writes
// one whole: to a temporary file beside it, then renamed over it, so a
// failed write leaves what was there. False with the reason in `why`.
bool ReadBackupFile(const std::string& path, std::string* text, std::string* why);
bool WriteFileWhole(const std::string& path, std::string_view text, std::string* why);

// The lower-case hex SHA-256 of `bytes`.
std::string Sha256Hex(std::string_view bytes);

// "hoopsort-backup-YYYY-MM-DD.json" for the day of `exported` (as above).
std::string BackupFileName(std::string_view exported);
// The present time as ISO 8601 in UTC, to the second.
std::string NowUtc();

}  // namespace hoopsort
