#include "services/desktop_services.h"

#include "engine/prefs/data_folder.h"
#include "services/util.h"

namespace hoopsort {

DesktopServices::DesktopServices(const DesktopServicesDef& def) {
  if (!def.dataDir.empty()) engine::SetDataFolder(def.dataDir);
  engine::EnsureDataFolder();
  prefs_ = std::make_unique<engine::SqlitePreferences>(
      engine::SqlitePreferences::FileIn(engine::DataFolder()));
  engine::Preferences::SetCurrent(prefs_.get());
  Util::SetHaptics(&haptics_);
  Util::SetHttp(&http_);
  if (!def.bridgeHost.empty()) Util::SetBridgeHost(def.bridgeHost);
}

DesktopServices::~DesktopServices() {
  Util::SetHttp(nullptr);
  Util::SetHaptics(nullptr);
  engine::Preferences::SetCurrent(nullptr);
}

}  // namespace hoopsort
