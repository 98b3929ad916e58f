/*
 * Plays effects and drives the music from one shared State. ApplySettings copies the switches into
 * it and starts or cuts the music, FadeMusic only sets or clears a reason to be quiet, and Update
 * turns both into a volume, one small step per call. MusicTarget decides where that volume is
 * heading. After a Reset the switches hold their built-in values until ApplySettings reads the
 * stored ones.
 */
#include "services/sound.h"

#include <algorithm>
#include <string>

#include "engine/assets/resource_store.h"
#include "engine/audio/audio.h"
#include "engine/log/log.h"
#include "engine/platform/ads.h"
#include "engine/time/time.h"
#include "services/settings.h"

namespace hoopsort {
namespace {

// Starts at -1 rather than 0, so a sound asked for in frame 0 is not taken for a repeat.
constexpr std::array<int, kSfx.size()> NoFrames() {
  std::array<int, kSfx.size()> a{};
  for (int& f : a) f = -1;
  return a;
}

struct State {
  bool soundOn = true;
  bool musicOn = false;
  bool paused = false;
  bool musicPlaying = false;
  bool fadedFor[2] = {false, false};  // by MusicFade
  float musicVolume = 0.0f;
  std::array<int, kSfx.size()> lastFrame = NoFrames();  // frame each kind last started
};

State g;

// The first match wins: a switch that is off, or a video, gives silence even while the ending also
// asks for its lower volume.
float MusicTarget() {
  if (!g.soundOn || !g.musicOn) return 0.0f;
  if (g.fadedFor[static_cast<int>(MusicFade::Video)] || engine::AdService::Current().IsShowingVideo()) return 0.0f;
  if (g.fadedFor[static_cast<int>(MusicFade::Ending)]) return Sound::kEndingMusicVolume;
  return Sound::kMusicVolume;
}

}  // namespace

static_assert([] {
  for (size_t i = 0; i < kSfx.size(); ++i)
    if (static_cast<size_t>(kSfx[i].sfx) != i) return false;
  return true;
}(), "kSfx is listed in the order of Sfx");

const SfxInfo& Sound::Info(Sfx sfx) { return kSfx[static_cast<size_t>(sfx)]; }

void Sound::LoadAll() {
  engine::Audio& audio = engine::Audio::Current();
  engine::ResourceStore& store = engine::ResourceStore::Default();
  auto load = [&](std::string_view name) {
    std::string file = std::string(kSoundFolder) + "/" + std::string(name) + ".wav";
    if (!audio.Load(name, store.PathOf(file))) engine::LogWarning("sound " + std::string(name) + " stays silent");
  };
  for (const SfxInfo& info : kSfx) load(info.name);
  load(kMusicName);
}

void Sound::Play(Sfx sfx, float volume, float pitch) {
  if (!g.soundOn || g.paused) return;
  int& last = g.lastFrame[static_cast<size_t>(sfx)];
  const int frame = engine::Time::frameCount();
  if (last == frame) return;
  last = frame;
  const SfxInfo& info = Info(sfx);
  engine::Audio::Current().Play(info.name, {std::clamp(volume, 0.0f, 1.0f) * info.volume, pitch});
}

void Sound::ApplySettings() {
  g.soundOn = Settings::Get(Setting::Sound);
  g.musicOn = Settings::Get(Setting::Music);
  engine::Audio& audio = engine::Audio::Current();
  if (!g.soundOn) audio.StopSounds();
  if (g.soundOn && g.musicOn) {
    // A loop that is still fading out is not restarted; Update raises it again from its present
    // volume.
    if (!g.musicPlaying) {
      // It fades in from silence.
      g.musicVolume = 0.0f;
      audio.SetMusicVolume(0.0f);
      audio.PlayMusic(kMusicName);
      g.musicPlaying = true;
    }
  } else if (g.musicPlaying && !g.soundOn) {
    // The sound switch silences everything at once, the music with it.
    audio.StopMusic();
    g.musicPlaying = false;
    g.musicVolume = 0.0f;
  }
  // Music switched off alone fades out and stops in Update.
}

void Sound::FadeMusic(MusicFade why, bool down) { g.fadedFor[static_cast<int>(why)] = down; }

void Sound::Update(float unscaledDt) {
  if (g.paused || !g.musicPlaying) return;
  const float target = MusicTarget();
  // A full fade takes kFadeSeconds: a frame of 0.1 s moves 0.4 * 0.1 / 0.8 = 0.05, so silence to
  // 0.4 takes 8 frames. A negative time counts as zero.
  const float step = kMusicVolume * std::max(0.0f, unscaledDt) / kFadeSeconds;
  if (g.musicVolume < target)
    g.musicVolume = std::min(target, g.musicVolume + step);
  else
    g.musicVolume = std::max(target, g.musicVolume - step);
  engine::Audio& audio = engine::Audio::Current();
  audio.SetMusicVolume(g.musicVolume);
  // A video also brings the volume to 0, but with the music switch on the loop keeps running
  // silently and can rise again.
  if (g.musicVolume <= 0.0f && !g.musicOn) {
    audio.StopMusic();
    g.musicPlaying = false;
  }
}

void Sound::SetPaused(bool paused) {
  if (paused == g.paused) return;
  g.paused = paused;
  engine::Audio::Current().Pause(paused);
}

bool Sound::paused() { return g.paused; }
float Sound::musicVolume() { return g.musicVolume; }

void Sound::Reset() {
  if (g.musicPlaying) engine::Audio::Current().StopMusic();
  // Released before the state is cleared; afterwards SetPaused(false) would see no change and
  // leave the audio held.
  if (g.paused) engine::Audio::Current().Pause(false);
  g = State{};
}

}  // namespace hoopsort
