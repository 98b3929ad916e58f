/*
 * Hooks the sound service into the scene's life cycle, passing wake-up, frames, pauses and
 * quitting on to Sound, and ties it to the game through the game's undo and hint callbacks and its
 * board.
 */
#include "play/sound_player.h"

#include "core/game.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"
#include "services/sound.h"

namespace hoopsort {

void SoundPlayer::Awake() {
  Sound::Reset();
  Sound::LoadAll();
}

// The switches are read at the first frame, with the rest of the progress.
void SoundPlayer::Start() {
  Sound::ApplySettings();
  if (engine::SceneObject* o = engine::Find("Game"))
    if (Game* game = o->GetComponent<Game>()) {
      game_ = engine::Ref<Game>(game);
      game->onUndo = [] { Sound::Play(Sfx::Undo); };
      game->onHint = [] { Sound::Play(Sfx::Hint); };
    }
}

void SoundPlayer::Update() {
  // Without a Game found in Start, the landings get a null board.
  landings_.Update(game_ ? &game_->board : nullptr);
  Sound::Update(engine::Time::unscaledDeltaTime());
}

void SoundPlayer::OnApplicationPause(bool paused) { Sound::SetPaused(paused); }

void SoundPlayer::OnApplicationQuit() { Sound::Reset(); }

}  // namespace hoopsort
