// The player's progress on the settings page: the statistics page it opens,
// and the backup buttons, which save the whole progress as a file and
// restore it from one (services/backup.h) through the platform's BackupPort.
#include <string>

#include "core/game.h"
#include "puzzle/level_name.h"
#include "engine/locale/locale.h"
#include "engine/log/log.h"
#include "engine/prefs/preferences.h"
#include "services/backup.h"
#include "services/backup_port.h"
#include "services/statistics.h"
#include "services/util.h"
#include "ui/settings_page.h"

namespace hoopsort {
namespace {
constexpr std::string_view kNotImported = "not imported: ";
constexpr std::string_view kUnchanged = "; the progress is unchanged";
}  // namespace

int Game::ParOfLevel(int level) const {
  if (level < 1) return -1;
  // Past the last file a level plays the file it drew.
  const int file = level <= levelCount ? level : Util::Get(Keys::drawn, level);
  if (file < 1 || file > levelCount) return -1;
  auto it = manifestPars.find(LevelName(file));
  return it == manifestPars.end() ? -1 : it->second.moves;
}

void Game::ShowStatistics() {
  // Whole seconds played so far count on the page.
  Util::Together(PlayTimeWrites());
  const Statistics stats =
      ReadStatistics(engine::Preferences::Current(), [this](int level) { return ParOfLevel(level); });
  const auto rows = StatisticsRows(stats);
  for (size_t i = 0; i < rows.size(); ++i) {
    text("statlabel" + std::to_string(i), rows[i].first);
    text("statvalue" + std::to_string(i), rows[i].second);
  }
  ShowPage("settings", false);
  ShowPage("statistics", true);
}

void Game::MenuNote(std::string_view line) {
  // The note stands in the place of the page's hint while it has something to say.
  text("menunote", !line.empty());
  text("pausehint", line.empty());
  if (!line.empty()) text("menunote", line);
}

void Game::ExportProgress() {
  BackupPort* port = BackupPort::Current();
  if (!port) return MenuNote(engine::Tr("backups are not available here"));
  Util::Together(PlayTimeWrites());
  const std::string exported = NowUtc();
  const std::string line = port->Save(BackupFileName(exported), ExportBackup(engine::Preferences::Current(), exported));
  engine::Log("backup: " + line);
  MenuNote(line);
}

void Game::ImportProgress() {
  BackupPort* port = BackupPort::Current();
  if (!port) return MenuNote(engine::Tr("backups are not available here"));
  engine::Ref<Game> self(this);
  port->Open([self](std::optional<std::string> text, std::string from) {
    Game* game = self.Get();
    if (!game) return;
    if (!text) {
      engine::Log("backup: nothing restored: " + from);
      return game->MenuNote(engine::Format(engine::Tr("nothing restored: %s"), {from}));
    }
    game->ApplyImport(*text, from);
  });
}

void Game::ApplyImport(const std::string& text, const std::string& from) {
  std::string why;
  if (!ImportBackup(engine::Preferences::Current(), text, &why)) {
    engine::Log("backup: " + from + ": " + why);
    // Under the card, the reason alone.
    std::string reason = why.substr(why.starts_with(kNotImported) ? kNotImported.size() : 0);
    if (reason.ends_with(kUnchanged)) reason.resize(reason.size() - kUnchanged.size());
    return MenuNote(engine::Format(engine::Tr("not restored: %s"), {reason}));
  }
  engine::Log("backup: restored the progress from " + from);
  // Gems still flying belong to the progress that was replaced.
  wallet.Clear();
  unsavedPlaySeconds = 0.0f;
  ShowSwitches(*this);
  StartLevel();
  // The settings page stays open over the new level.
  ShowPage("game", false);
  SetBoardVisible(false);
  MenuNote(engine::Format(engine::TrN("restored: level %1$d, %2$d gem", "restored: level %1$d, %2$d gems",
                                      static_cast<uint64_t>(Util::Get(Keys::gemcount))),
                          {std::to_string(Util::Get(Keys::level)), engine::LocalNumber(Util::Get(Keys::gemcount))}));
}

}  // namespace hoopsort
