#pragma once
// The browser's side of backups and of keeping the storage: a backup is
// offered as a download and taken from a file the player picks; after the
// first solved level the page asks the browser to keep its storage
// (navigator.storage.persist), since some browsers clear a site's storage
// after days without a visit, and the settings page says whether it was
// granted.
#include <string>

#include "services/backup_port.h"

namespace hoopsort::web {

class WebBackupPort : public BackupPort {
 public:
  WebBackupPort();
  ~WebBackupPort() override;
  std::string Save(const std::string& name, const std::string& text) override;
  void Open(Opened done) override;
  std::string StorageNote() const override;

  // Asks the browser once per visit to keep the storage; later calls do
  // nothing. The answer arrives later (StorageNote says it then).
  void AskToKeepStorage();
  // -1 not known yet, 0 not kept (the browser may clear it), 1 kept.
  static int persisted();
  static bool asked();
  // The browser's answers and the picked file arrive here.
  static void OnPersisted(int kept);
  static void OnPicked(std::string text, std::string from);

 private:
  inline static bool asked_ = false;
};

}  // namespace hoopsort::web
