/*
 * Stores backups in one folder, reads the newest back, and holds the process-wide pointer to the
 * port in use. Save and Open share only the folder, so a backup copied in by hand is found too if
 * its name fits. Failures come back as text for the player, from Save's return value or through
 * Open's callback, which here runs before Open returns.
 */
#include "services/backup_port.h"
#include "engine/locale/locale.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#include "engine/log/log.h"
#include "services/backup.h"

namespace hoopsort {
namespace {
BackupPort* g_port = nullptr;
}  // namespace

BackupPort* BackupPort::Current() { return g_port; }
void BackupPort::SetCurrent(BackupPort* port) { g_port = port; }

std::string FolderBackupPort::Save(const std::string& name, const std::string& text) {
  std::error_code ec;
  // The error is left unread: if the folder cannot be made, the write below fails and gives the
  // reason.
  std::filesystem::create_directories(folder_, ec);
  const std::filesystem::path file = folder_ / name;
  std::string why;
  if (!WriteFileWhole(file.string(), text, &why)) return engine::Format(engine::Tr("no backup: %s"), {why});
  engine::Log("backup: wrote " + file.string());
  return engine::Format(engine::Tr("backed up: %s"), {name});
}

void FolderBackupPort::Open(Opened done) {
  std::error_code ec;
  std::filesystem::path latest;
  // A missing folder sets ec and yields an end iterator, so the loop is skipped and the answer is
  // "no backup".
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string name = entry.path().filename().string();
    // Year-month-day dates sort as text: 2027-01-10 beats 2027-01-09.
    if (name.starts_with("hoopsort-backup-") && name.ends_with(".json") &&
        (latest.empty() || name > latest.filename().string()))
      latest = entry.path();
  }
  if (latest.empty()) return done(std::nullopt, engine::Format(engine::Tr("no backup in %s"), {folder_.string()}));
  std::string text, why;
  if (!ReadBackupFile(latest.string(), &text, &why)) return done(std::nullopt, latest.string() + ": " + why);
  done(std::move(text), latest.string());
}

std::filesystem::path FolderBackupPort::DocumentsOr(const std::filesystem::path& fallback) {
  std::error_code ec;
  if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg && *xdg && std::filesystem::is_directory(xdg, ec))
    return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) {
    const std::filesystem::path documents = std::filesystem::path(home) / "Documents";
    if (std::filesystem::is_directory(documents, ec)) return documents;
  }
  return fallback;
}

}  // namespace hoopsort
