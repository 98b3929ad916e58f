#pragma once
// MixerAudio: the sound device over SDL2_mixer. Sounds play on a group of
// voices (the oldest is cut when all are busy); the music loops on a voice of
// its own. A pitched play uses a copy of the sound resampled once on the main
// thread (engine/audio/resample.h), so the mixer callback only mixes what is
// already there. SDL2_mixer is one global mixer: one MixerAudio at a time.
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/audio/device_audio.h"

struct Mix_Chunk;

namespace engine {

class MixerAudio : public Audio {
 public:
  // Null, with the reason in `error`, when SDL has no audio device for us
  // (or another MixerAudio is open).
  static std::unique_ptr<MixerAudio> Open(const DeviceAudioDef& def, std::string& error);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  bool Load(std::string_view name, const std::filesystem::path& wavFile) override;
  void Play(std::string_view name, const SoundPlay& play = {}) override;
  void StopSounds() override;
  void PlayMusic(std::string_view name) override;
  void StopMusic() override;
  void SetMusicVolume(float volume) override;
  void Pause(bool paused) override;

  // Sound voices busy now (playing or paused), not counting the music.
  int BusyVoices() const;
  bool MusicPlaying() const;
  // Mixer callbacks so far, and the thread they run on (for checks on what
  // the callback does).
  long callbacks() const { return callbacks_.load(); }
  std::thread::id mixerThread() const { return mixerThread_.load(); }

 private:
  struct Sound {
    Mix_Chunk* chunk = nullptr;
    std::map<int, Mix_Chunk*> pitched;  // by PitchStep
  };
  MixerAudio() = default;
  Mix_Chunk* ChunkFor(Sound& sound, float pitch);
  int FreeVoice() const;
  static void PostMix(void* self, unsigned char* stream, int len);
  static void Free(Sound& sound);

  std::map<std::string, Sound, std::less<>> sounds_;
  int voices_ = 0;
  int channels_ = 2;
  bool sixteenBit_ = true;
  bool paused_ = false;
  std::string music_;
  bool musicWaiting_ = false;  // asked for while paused; starts on resume
  float musicVolume_ = 1.0f;
  std::atomic<long> callbacks_{0};
  std::atomic<std::thread::id> mixerThread_{};
};

}  // namespace engine
