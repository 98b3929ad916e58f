// Replay of passed levels, and the way to and from the level map.
#include <algorithm>
#include <string>

#include "core/game.h"
#include "engine/log/log.h"
#include "engine/scene/scene_object.h"
#include "services/util.h"
#include "ui/level_map.h"

namespace hoopsort {

// Only levels from 1 up to just below the frontier are taken: with the frontier at 12, levels 1 to
// 11 start and 12 is refused with nothing changed.
void Game::StartReplay(int level) {
  const int frontier = Util::Get(Keys::level);
  if (level < 1 || level >= frontier) {
    engine::Log("level " + std::to_string(level) + " is not behind the frontier (" + std::to_string(frontier) +
                "); nothing to replay");
    return;
  }
  // StartLevel takes no level, so the choice has to be stored before the call; LeaveMap clears it
  // in the same order.
  replayLevel = level;
  offered.reset();  // one level off the frontier at a time
  StartLevel();
}

void Game::OpenMap() {
  auto* map = sceneObject()->GetComponent<LevelMap>();
  if (!map) {
    engine::LogError("the game has no level map");
    return;
  }
  ClearHint();
  ShowPage("settings", false);
  ShowPage("game", false);
  SetBoardVisible(false);
  map->Open();
}

// Leaving during a replay drops it and starts a level again; the page and board are turned back on
// here only when no replay was on.
void Game::LeaveMap() {
  if (auto* map = sceneObject()->GetComponent<LevelMap>()) map->Close();
  if (replaying()) {
    replayLevel = 0;
    StartLevel();
    return;
  }
  ShowPage("game", true);
  SetBoardVisible(true);
}

MapFacts Game::ReadMapFacts() const {
  MapFacts facts;
  facts.fileLevels = OwnFileLevels();
  facts.frontier = Util::Get(Keys::level);
  // Each vector has one entry per level, at index level - 1. With 100 files and the frontier at
  // 103 that is 103 entries; with the frontier at 5 it is 100, and only levels 1 to 4 read a best.
  const int shown = std::max(facts.fileLevels, facts.frontier);
  facts.best.resize(shown);
  facts.par.assign(shown, -1);
  facts.drawnFile.assign(shown, 0);
  facts.element.resize(shown);
  for (int level = 1; level <= shown; ++level) {
    int file = level;
    if (level > facts.fileLevels) {
      // A level past the files (shown up to the frontier) names the file it drew.
      file = Util::Get(Keys::drawn, level);
      facts.drawnFile[level - 1] = file;
    }
    if (level < facts.frontier) facts.best[level - 1] = Util::Get(Keys::best, level);
    if (file <= 0) continue;
    if (auto it = manifestPars.find("data" + std::to_string(file)); it != manifestPars.end()) {
      facts.par[level - 1] = it->second.moves;
      if (level <= facts.fileLevels) facts.element[level - 1] = it->second.element;
    }
  }
  return facts;
}

}  // namespace hoopsort
