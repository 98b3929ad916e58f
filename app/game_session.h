#pragma once
// GameSession: one run of the game — the scene loaded from the scene file,
// its physics world and the frame loop — as the program and the headless
// tests start it. The platform services (preferences, haptics, ads, ...) are
// installed by the caller beforehand.
#include <filesystem>
#include <string>
#include <vector>

#include "core/level_loading.h"
#include "engine/app/application.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"

namespace hoopsort {

class Game;

struct GameSessionDef {
  // The scene files, loaded in order into one scene; empty: the board
  // (hoopsort.scene) and then the interface (ui.scene) of the assets folder.
  std::vector<std::filesystem::path> scenes;
  float frameTime = 1.0f / 60.0f;  // headless frame time
  // Given to the Game: which loaded levels it may build (the program and the
  // harness pass the level tools' playability check).
  LevelCheck levelCheck;
  // Given to the Game: the level number asked for by name (Game::askedLevel).
  int askedLevel = 0;
  // Given to the Game: a level code to play at the start (Game::PlayCode);
  // a bad one is told and the stored level plays.
  std::string playCode;
  // Meshes at their low detail, where the scene gives one (the web build,
  // drawn by a software rasteriser on many phones and machines).
  bool lowDetail = false;
};

class GameSession {
 public:
  explicit GameSession(GameSessionDef def = {});
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Loads the scene; on failure `error()` says why and the scene is empty.
  bool Load();
  const std::string& error() const { return error_; }

  engine::Scene& scene() { return scene_; }
  engine::Application& app() { return app_; }
  engine::PhysicsWorld& physics() { return physics_; }
  // The Game behaviour of the scene (null before a successful load).
  Game* game() const;

  static std::vector<std::filesystem::path> DefaultScenePaths();

 private:
  GameSessionDef def_;
  engine::Scene scene_;
  engine::PhysicsWorld physics_;
  engine::Application app_;
  std::string error_;
};

}  // namespace hoopsort
