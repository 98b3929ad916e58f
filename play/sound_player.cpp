#include "play/sound_player.h"

#include "engine/time/time.h"
#include "services/sound.h"

namespace hoopsort {

void SoundPlayer::Awake() {
  Sound::Reset();
  Sound::LoadAll();
}

// The switches are read at the first frame, with the rest of the progress.
void SoundPlayer::Start() { Sound::ApplySettings(); }

void SoundPlayer::Update() {
  landings_.Update();
  Sound::Update(engine::Time::unscaledDeltaTime());
}

void SoundPlayer::OnApplicationPause(bool paused) { Sound::SetPaused(paused); }

void SoundPlayer::OnApplicationQuit() { Sound::Reset(); }

}  // namespace hoopsort
