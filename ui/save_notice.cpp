// The notice that progress cannot be saved: shown once a run, for long
// enough to read, when the preferences store keeps this run's progress only
// in memory — from the start, or from the first write that failed (a full
// disk). It stands on the game page, so a write that fails under another
// page is told when the game page is back.
#include "core/game.h"
#include "engine/locale/locale.h"
#include "engine/prefs/preferences.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene_object.h"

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
  if (engine::SceneObject* gamePage = page("game"); gamePage && !gamePage->activeSelf()) return;
  saveNoticeShown = true;
  text("savenotice", engine::Format(engine::Tr("progress cannot be saved: %s"), {why}));
  text("savenotice", true);
  StartRoutine(HideNoticeLater(engine::Ref<Game>(this)));
}

}  // namespace hoopsort
