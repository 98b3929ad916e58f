#pragma once
// SoundPlayer: the scene's behaviour of the game's sound. When it wakes it
// loads the sounds, and before its first frame it applies the switches and
// gives the game's undo and hint their sounds; each frame it plays the hoops'
// landings and moves the music's fades; while the application is paused or
// hidden every sound holds.
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "play/landing_sounds.h"

namespace hoopsort {

class Game;

class SoundPlayer : public engine::BehaviourOf<SoundPlayer> {
 public:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  LandingSounds landings_;
  engine::Ref<Game> game_;  // whose board the landings ask
};

}  // namespace hoopsort
