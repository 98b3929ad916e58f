#pragma once
// BackupPort: where the settings page's backup buttons send a backup file
// and take one from. The desktop keeps them in a folder (the user's
// documents folder, else the data folder); the browser offers a download and
// opens a file picker. Tests install a folder of their own.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace hoopsort {

class BackupPort {
 public:
  virtual ~BackupPort() = default;
  // Offers `text` as the file `name`; returns a short line to show the
  // player (that it was saved, or why not).
  virtual std::string Save(const std::string& name, const std::string& text) = 0;
  // Asks for a backup file. `done` gets its text and where it came from, or
  // nothing and the reason; it may run later (the browser's picker), or
  // never (the picker cancelled).
  using Opened = std::function<void(std::optional<std::string> text, std::string why)>;
  virtual void Open(Opened done) = 0;
  // A line on whether the progress is safe where it is kept (the browser's
  // storage may be cleared); empty when there is nothing to say.
  virtual std::string StorageNote() const { return {}; }

  // The port in use; null when none (the buttons then say so).
  static BackupPort* Current();
  static void SetCurrent(BackupPort* port);
};

// Backups in one folder: Save writes the file there (whole, or not at all),
// Open reads the latest "hoopsort-backup-*.json" by name (the name holds the
// date).
class FolderBackupPort : public BackupPort {
 public:
  explicit FolderBackupPort(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::string Save(const std::string& name, const std::string& text) override;
  void Open(Opened done) override;
  const std::filesystem::path& folder() const { return folder_; }

  // The user's documents folder when there is one ($XDG_DOCUMENTS_DIR, else
  // ~/Documents), else `fallback`.
  static std::filesystem::path DocumentsOr(const std::filesystem::path& fallback);

 private:
  std::filesystem::path folder_;
};

}  // namespace hoopsort
