// "watch the best": a solved level played again from its start along an
// optimal line (the level set's recorded line for a level file, the line
// proven when a puzzle was made, else the solver's), through the game's own
// taps and flights at double speed, then back to its ending. Nothing is
// paid or stored; the stored level stays where it was.
#include <string>

#include "core/game.h"
#include "engine/log/log.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"
#include "puzzle/playable.h"

namespace hoopsort {
namespace {

constexpr float kSpeed = 2.0f;

bool Flying() {
  for (const auto& post : Post::pool)
    for (const Hoop* h : post->hoops)
      if (h->transfering) return true;
  return false;
}

engine::Routine Watch(engine::Ref<Game> game, std::vector<SolveMove> line, float scale) {
  uint64_t generation = game->generation;
  auto on = [&] { return game && game->generation == generation; };
  auto settled = [&] { return game->board.Settled() && !Flying(); };
  co_await engine::WaitSeconds{0.3f};
  for (const SolveMove& m : line) {
    while (on() && !settled()) co_await engine::NextFrame{};
    if (!on()) break;
    game->TapPost(m.from);
    // The hoop rises before it goes.
    while (on() && Flying()) co_await engine::NextFrame{};
    if (!on()) break;
    game->TapPost(m.to);
  }
  while (on() && !settled()) co_await engine::NextFrame{};
  if (on()) co_await engine::WaitSeconds{0.6f};
  engine::Time::SetTimeScale(scale);
  if (!game) co_return;
  game->watchingBest = false;
  if (!on()) co_return;
  game->ClearBoardForEnding();
  game->ShowPage("game", false);
  game->ShowPage("ending", true);
  if (game->wallet.owed() == 0)
    if (auto next = game->button("nextlevel"); !next.empty()) next.front()->SetActive(true);
}

}  // namespace

void Game::WatchBest() {
  if (!completed || watchingBest) return;
  std::vector<SolveMove> line;
  if (offered && static_cast<int>(offered->line.size()) == par) {
    line = offered->line;
  } else if (auto it = manifestPars.find("data" + std::to_string(playedFile));
             !offered && playedFile > 0 && it != manifestPars.end() && static_cast<int>(it->second.line.size()) == par) {
    line = it->second.line;
  }
  if (line.empty() || !LineSorts(Board::FromData(builtLevel_), line)) {
    const SolveResult r = Solve(builtLevel_, kPlayableSolveLimits);
    if (r.status != SolveStatus::Solved) {
      engine::LogWarning("watch the best: no optimal line of this level is known (" + r.detail + ")");
      return;
    }
    line = r.path;
  }
  const int file = playedFile;
  const int knownPar = par;
  watchingBest = true;
  StartLevel();  // builds builtLevel_ again while watchingBest holds
  playedFile = file;
  par = knownPar;
  UpdateMoveTexts();
  // Touches, buttons of the game page and the solving check rest until the
  // line is played.
  completed = true;
  interactable = false;
  const float scale = engine::Time::timeScale();
  engine::Time::SetTimeScale(scale * kSpeed);
  engine::Log("watch the best: " + std::to_string(line.size()) + " moves");
  StartRoutine(Watch(engine::Ref<Game>(this), std::move(line), scale));
}

}  // namespace hoopsort
