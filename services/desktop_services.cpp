#include "services/desktop_services.h"

#include <cstdio>
#include <functional>
#include <string>

#include "engine/prefs/data_folder.h"
#include "services/util.h"

namespace hoopsort {
namespace {

// This program's own file, for the timers to run.
std::string ProgramPath() {
  std::error_code ec;
  // A Linux path; where the link cannot be read, the bare program name is used instead.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("hoopsort") : self.string();
}

}  // namespace

DesktopServices::DesktopServices(const DesktopServicesDef& def) {
  if (!def.dataDir.empty()) engine::SetDataFolder(def.dataDir);
  engine::EnsureDataFolder();
  prefs_ = std::make_unique<engine::SqlitePreferences>(
      engine::SqlitePreferences::FileIn(engine::DataFolder()));
  engine::Preferences::SetCurrent(prefs_.get());
  Util::SetHaptics(&haptics_);
  Util::SetHttp(&http_);
  engine::AdService::SetCurrent(&ads_);
  reminders_ = std::make_unique<engine::StoredNotificationScheduler>(
      engine::StoredNotificationScheduler::FileIn(engine::DataFolder()));
  scheduler_ = reminders_.get();
  if (def.serviceTimers) {
    engine::TimedNotificationsDef timed;
    // A timer runs in the service manager's folder, not this one: the data
    // folder goes in as an absolute path (which also never reads as an option).
    std::error_code ec;
    std::filesystem::path dataFolder = std::filesystem::absolute(engine::DataFolder(), ec).lexically_normal();
    if (ec) dataFolder = engine::DataFolder();
    // The timers of one data folder, so another folder's runs leave them be.
    char folder[24];
    std::snprintf(folder, sizeof folder, "%08zx", std::hash<std::string>{}(dataFolder.string()) & 0xffffffffu);
    timed.unitPrefix = std::string("hoopsort-reminder-") + folder + "-";
    timed.command = {ProgramPath(), "--reminders", "--data-dir", dataFolder.string()};
    timers_ = std::make_unique<engine::TimedNotificationScheduler>(*reminders_, timed);
    scheduler_ = timers_.get();
  }
  engine::NotificationScheduler::SetCurrent(scheduler_);
  if (!def.bridgeHost.empty()) Util::SetBridgeHost(def.bridgeHost);
}

DesktopServices::~DesktopServices() {
  // The body runs before the members are destroyed, so the pointers are cleared while their
  // targets still exist.
  engine::NotificationScheduler::SetCurrent(nullptr);
  engine::AdService::SetCurrent(nullptr);
  Util::SetHttp(nullptr);
  Util::SetHaptics(nullptr);
  engine::Preferences::SetCurrent(nullptr);
}

}  // namespace hoopsort
