// The button dispatcher: every canvas button reaches OnButton, which gives
// the press a click and a short pulse and acts on the button's name.
#include <string>

#include "core/game.h"
#include "engine/locale/locale.h"
#include "engine/log/log.h"
#include "engine/scene/scene_object.h"
#include "motion/scene_object_extension.h"
#include "motion/tween.h"
#include "services/ads.h"
#include "services/sound.h"
#include "ui/settings_page.h"

namespace hoopsort {
namespace {

namespace SOE = SceneObjectExtension;

bool IsGamePageButton(const std::string& name) {
  return name == "reset" || name == "burger" || name == "store" || name == "skip" || name == "undo" ||
         name == "hint" || name == "map" || name == "daily";
}

}  // namespace

engine::Routine Game::Wait() {
  LevelTicket ticket = Ticket();
  bool transfering = false;
  for (;;) {
    transfering = false;
    for (const auto& post : Post::pool)
      for (const Hoop* h : post->hoops)
        if (h->transfering) transfering = true;
    co_await engine::NextFrame{};
    if (!transfering) break;
  }
  // The flight that was landing may have solved the level meanwhile; a
  // restart plays the level from its start.
  Game* game = ticket.Get();
  if (!game || game->completed) co_return;
  game->DropKeptPosition();
  game->RestartLevel();
}

void Game::AskRestart() {
  const int moves = MovesMade();
  if (moves == 0) {
    StartRoutine(Wait());
    return;
  }
  text("restartlost", engine::Format(engine::TrN("your %d move will be lost", "your %d moves will be lost", moves),
                                     {engine::LocalNumber(moves)}));
  ShowPage("restart", true);
}

void Game::OnButton(engine::SceneObject* go) {
  const std::string name = go->name;
  engine::LogDebug(name);
  Sound::Play(Sfx::Button);
  bool storeItem = name.starts_with("paperunlock");
  if (!storeItem) SOE::Pulse(engine::Ref<engine::SceneObject>(go), 1.1f, 0.1f);

  // From the solving frame until the next level starts the solved level is
  // over: the game page, still up for a moment, opens no page under the
  // ending and plays nothing; no route restarts it (RestartLevel refuses),
  // and a page that was open at the solve closes onto the board, whose
  // ending then plays.
  if (completed && IsGamePageButton(name)) return;

  engine::Ref<Game> self(this);
  if (name == "reset") {
    AskRestart();
  } else if (name == "restart level") {
    ShowPage("restart", false);
    // A flight that was landing may have solved the level meanwhile.
    if (!completed) StartRoutine(Wait());
  } else if (name == "keep playing") {
    ShowPage("restart", false);
  } else if (name == "undo") {
    Undo();
  } else if (name == "hint") {
    Hint();
  } else if (name == "burger") {
    ShowSwitches(*this);
    ShowInstallOffer();
    MenuNote(MenuOpeningNote());
    ShowPage("settings", true);
    ShowPage("game", false);
    SetBoardVisible(false);
  } else if (name == "skip") {
    if (replaying()) return;  // a replay is played or left, never skipped
    if (!AdsManager::IsRewardedReady()) {
      Refuse(go, kButtonShake, engine::Tr("no video ready yet: try again in a moment"));
      return;
    }
    // The skip is for this level: a video that ends once another has
    // started moves nothing on.
    AdsManager::Rewarded(
        [ticket = Ticket()] {
          engine::LogDebug("finished ad => to next level.");
          Sound::Play(Sfx::Reward);
          if (Game* game = ticket.Get()) game->ToNextLevel();
        },
        [self] {
          if (self) self->Refuse(nullptr, 0.0f, engine::Tr("the video was closed early: no skip"));
        });
  } else if (name == "statistics") {
    ShowStatistics();
  } else if (name == "done") {
    ShowPage("statistics", false);
    ShowPage("settings", true);
  } else if (name == "export") {
    ExportProgress();
  } else if (name == "import") {
    ImportProgress();
  } else if (name == "install") {
    PressInstall();
  } else if (name == "x" || name == "resume") {
    ShowPage("settings", false);
    ShowPage("game", true);
    SetBoardVisible(true);
  } else if (name == "map" || name == "levels") {
    OpenMap();
  } else if (name == "map close") {
    LeaveMap();
  } else if (name == "nextlevel") {
    // The way on from a solved level only; it never skips one unsolved.
    if (completed) ToNextLevel();
  } else if (name == "tutorial") {
    ShowPage("tutorial", false);
  } else if (name == "store") {
    ShowStore();
    UpdateGems();
    UpdateUnlockButtons();
    UpdateUnlocks();
  } else if (name == "home") {
    HideStore();
    if (replaying() && !completed) {
      replayLevel = 0;  // home from a replay is the frontier
      StartLevel();
    } else {
      RestartLevel();
    }
  } else if (name == "watch video") {
    if (!AdsManager::IsRewardedReady()) {
      Refuse(go, kButtonShake, engine::Tr("no video ready yet: try again in a moment"));
      return;
    }
    AdsManager::Rewarded(
        [self] {
          Sound::Play(Sfx::Reward);
          if (self) self->RewardGems(50);
        },
        [self] {
          if (self) self->Refuse(nullptr, 0.0f, engine::Tr("the video was closed early: no gems"));
        });
  } else if (name == "unlock random") {
    UnlockRandom();
  } else if (storeItem) {
    StoreItemPress(go);
  } else if (name == "watch best") {
    WatchBest();
  } else if (OnDailyButton(name) || OnCustomButton(name) || OnLanguageButton(name)) {
  } else {
    PressSwitch(*this, name);
  }
}

}  // namespace hoopsort
