#pragma once
// `hoopsort --reminders [--data-dir DIR]`: the desktop's stand-in for the
// phone delivering reminders while the game is closed. Lists the reminders
// stored in the data folder (title, text, due time) and puts the due ones on
// the desktop (removing each once delivered). Run it by hand, or from a
// timer, between runs of the game.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>

namespace engine {
class DesktopNotifier;
}

namespace hoopsort {

struct RemindersCommandDef {
  std::filesystem::path dataDir;              // empty: the data folder
  engine::DesktopNotifier* notifier = nullptr;  // null: the desktop's service, else printing
  std::function<std::int64_t()> clock;        // unix seconds; empty: the system clock
  std::ostream* out = nullptr;                // null: stdout
};

// Returns the exit status: 0, or 1 when the reminder store cannot be used.
int RunRemindersCommand(const RemindersCommandDef& def);
int RunRemindersCommand(const std::filesystem::path& dataDir);

}  // namespace hoopsort
