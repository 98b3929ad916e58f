// Resume after a quit: the level in play is written to the preferences with
// every move (and undo and hint) in one transaction, and the next level
// start of the same level replays the kept moves on the file they were
// made on. Hoops are stood on their posts at once, in the order the moves
// left them; the history stays, so undo walks back to the level's start.
#include <algorithm>
#include <string>

#include "core/game.h"
#include "core/level_loading.h"
#include "engine/assets/resource_store.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "motion/scene_object_extension.h"
#include "services/util.h"

namespace hoopsort {
namespace {

namespace SOE = SceneObjectExtension;

// A frame longer than this (a stall, a suspended process) counts as this.
constexpr float kLongestFrame = 1.0f;

engine::PreferenceWrite Removed(std::string_view name) { return {std::string(name), std::monostate{}}; }

// Stands the hoops of every post of `board` on it, bottom first, as a level
// start stacks them.
void StandHoops(const Board& board) {
  for (size_t p = 0; p < Post::pool.size() && p < board.hoops.size(); ++p) {
    const Post& post = *Post::pool[p];
    if (!post.go) continue;
    engine::SceneObject* below = nullptr;
    for (HoopId id : board.hoops[p]) {
      engine::SceneObject* go = Hoop::pool[static_cast<size_t>(id)]->go.Get();
      if (!go) continue;
      if (!below)
        SOE::Above(go, SOE::Bottom(post.go.Get()), false, false, false, 0.0f);
      else
        SOE::Above(go, below, false, false, false, 0.2f);
      below = go;
    }
  }
}

}  // namespace

void Game::CountPlayTime(float seconds) { unsavedPlaySeconds += std::clamp(seconds, 0.0f, kLongestFrame); }

std::vector<engine::PreferenceWrite> Game::PlayTimeWrites() {
  const int whole = static_cast<int>(unsavedPlaySeconds);
  if (whole <= 0) return {};
  unsavedPlaySeconds -= static_cast<float>(whole);
  return {Util::Added(Keys::statSeconds, whole)};
}

void Game::KeepPosition(std::vector<engine::PreferenceWrite> counted) {
  std::vector<engine::PreferenceWrite> writes = std::move(counted);
  for (engine::PreferenceWrite& w : PlayTimeWrites()) writes.push_back(std::move(w));
  // A replay or a level off the files keeps no position: the one kept is
  // the frontier's.
  if (!completed && !OffTheFrontier() && !watchingBest) {
    writes.push_back({std::string(Keys::keptLevel.name), level});
    writes.push_back({std::string(Keys::keptFile.name), playedFile});
    writes.push_back({std::string(Keys::keptStart.name), keptStart_});
    writes.push_back({std::string(Keys::keptMoves.name), EncodeMoves(board.moves)});
    writes.push_back({std::string(Keys::keptHints.name), hints});
    writes.push_back({std::string(Keys::keptUndos.name), undos});
  }
  Util::Together(writes);
}

void Game::DropKeptPosition(std::vector<engine::PreferenceWrite> with) {
  std::vector<engine::PreferenceWrite> writes = std::move(with);
  for (engine::PreferenceWrite& w : PlayTimeWrites()) writes.push_back(std::move(w));
  // A replay leaves the frontier's kept position alone.
  if (!replaying() && engine::Preferences::Current().HasKey(Keys::keptLevel.name))
    for (std::string_view name : {Keys::keptLevel.name, Keys::keptFile.name, Keys::keptStart.name,
                                  Keys::keptMoves.name, Keys::keptHints.name, Keys::keptUndos.name})
      writes.push_back(Removed(name));
  Util::Together(writes);
}

std::optional<KeptPosition> Game::KeptFor(int levelNum) {
  KeptPosition kept;
  kept.level = Util::Get(Keys::keptLevel);
  if (kept.level == 0) return std::nullopt;
  if (kept.level != levelNum) {
    engine::Log("the kept position of level " + std::to_string(kept.level) + " is not of level " +
                std::to_string(levelNum) + "; dropped");
    DropKeptPosition();
    return std::nullopt;
  }
  kept.file = Util::Get(Keys::keptFile);
  kept.start = Util::Get(Keys::keptStart);
  kept.hints = Util::Get(Keys::keptHints);
  kept.undos = Util::Get(Keys::keptUndos);
  std::optional<std::vector<BoardMove>> moves = DecodeMoves(Util::Get(Keys::keptMoves));
  if (!moves) {
    engine::Log("the kept position of level " + std::to_string(levelNum) +
                " holds no list of moves; the level starts afresh");
    DropKeptPosition();
    return std::nullopt;
  }
  kept.moves = std::move(*moves);
  return kept;
}

std::optional<Data> Game::GetKeptData(const KeptPosition& kept) {
  if (kept.file == 0) {
    playedFile = 0;
    return FallbackLevel();
  }
  engine::ResourceStore& store = engine::ResourceStore::Default();
  // The file itself, never a new draw.
  std::optional<Data> data = LoadLevelFile(store, kept.file);
  store.UnloadUnusedAssets();
  if (!data) return std::nullopt;
  playedFile = kept.file;
  return CheckPlayable(std::move(data), kept.level);
}

bool Game::RestoreKept(const KeptPosition& kept) {
  std::optional<Board> replayed;
  if (kept.start == keptStart_) replayed = Replay(board, kept.moves);
  if (!replayed) {
    engine::Log("level " + std::to_string(kept.level) + ": the kept moves no longer replay on data" +
                std::to_string(kept.file) + (kept.start == keptStart_ ? "" : " (the file changed)") +
                "; dropped, the level starts afresh");
    DropKeptPosition();
    return false;
  }
  board = std::move(*replayed);
  StandHoops(board);
  SyncBoardView();
  hints = kept.hints;
  undos = kept.undos;
  engine::Log("level " + std::to_string(kept.level) + " resumed after " + std::to_string(board.moves.size()) +
              (board.moves.size() == 1 ? " move" : " moves"));
  return true;
}

}  // namespace hoopsort
