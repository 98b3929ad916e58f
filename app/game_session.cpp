/*
 * Bundles the scene, its physics world and the frame loop into one run of the game. The
 * constructor attaches the physics and empties the static hoop and post pools, so two sessions
 * can't live side by side. Load then registers the scene types, reads the files in order into the
 * same scene and hands the options to the Game it finds there; it stops at the first file that
 * fails.
 */
#include "app/game_session.h"

#include "core/game.h"
#include "app/scene_types.h"
#include "engine/assets/resource_store.h"
#include "engine/assets/scene_loader.h"
#include "engine/log/log.h"
#include "services/util.h"

namespace hoopsort {

std::vector<std::filesystem::path> GameSession::DefaultScenePaths() {
  const engine::ResourceStore& store = engine::ResourceStore::Default();
  return {store.PathOf("hoopsort.scene"), store.PathOf("ui.scene")};
}

GameSession::GameSession(GameSessionDef def)
    : def_(std::move(def)), physics_(scene_), app_(scene_, engine::AppOptions{def_.frameTime}) {
  app_.SetPhysics(&physics_);
  // A new scene: nothing of a previous one may linger in the game's statics.
  Post::pool.clear();
  Hoop::pool.clear();
  Util::Reset();
}

GameSession::~GameSession() {
  // This body runs before the members are destroyed, so the pools are emptied while scene_ still
  // exists.
  Post::pool.clear();
  Hoop::pool.clear();
}

bool GameSession::Load() {
  RegisterSceneTypes();
  std::vector<std::filesystem::path> paths = def_.scenes.empty() ? DefaultScenePaths() : def_.scenes;
  for (const auto& path : paths) {
    engine::LoadOptions options;
    options.lowDetail = def_.lowDetail;
    engine::SceneLoadResult result = engine::LoadScene(scene_, path, options);
    if (!result.ok()) {
      error_ = result.error;
      engine::LogError("scene not loaded: " + error_);
      return false;
    }
  }
  if (!game()) {
    error_ = "the scene has no object named \"Game\" with the Game behaviour";
    engine::LogError(error_);
    return false;
  }
  // Set before Load returns, and Load runs no frames, so the Game has these by its first frame.
  game()->levelCheck = def_.levelCheck;
  game()->askedLevel = def_.askedLevel;
  game()->playCode = def_.playCode;
  return true;
}

Game* GameSession::game() const {
  engine::SceneObject* o = scene_.FindIncludingInactive("Game");
  return o ? o->GetComponent<Game>() : nullptr;
}

}  // namespace hoopsort
