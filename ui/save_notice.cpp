// The notice that progress cannot be saved: shown once, at the start of the
// run, for long enough to read, when the preferences store can only keep
// this run's progress in memory.
#include "core/game.h"
#include "engine/prefs/preferences.h"
#include "engine/routine/routine.h"

namespace hoopsort {
namespace {

constexpr float kNoticeSeconds = 8.0f;

engine::Routine HideNoticeLater(engine::Ref<Game> game) {
  co_await engine::WaitSeconds{kNoticeSeconds};
  if (game) game->text("savenotice", false);
}

}  // namespace

void Game::ShowSaveNotice() {
  const std::string why = engine::Preferences::Current().WhyNotSaved();
  if (why.empty()) return;
  text("savenotice", "progress cannot be saved: " + why);
  text("savenotice", true);
  StartRoutine(HideNoticeLater(engine::Ref<Game>(this)));
}

}  // namespace hoopsort
