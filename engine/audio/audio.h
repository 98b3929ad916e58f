#pragma once
// Audio: the device that plays sounds and one music loop. Sounds are WAV
// files loaded under short names; a play gives a volume and a pitch. The
// music is one loaded sound looping on its own voice, whose volume the caller
// sets (fades are the caller's: it sets a new volume every frame).
//
// Implementations: the SDL2_mixer device (engine/audio/mixer/, linked only by
// builds that have it), SilentAudio for headless runs and RecordingAudio for
// tests. Everything is called on the main thread.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SoundPlay {
  float volume = 1.0f;  // 0..1; zero or less plays nothing
  float pitch = 1.0f;   // playback-rate ratio: 2 is an octave up (0.25..4)
};

class Audio {
 public:
  virtual ~Audio() = default;

  // Reads a WAV file and keeps it under `name`, replacing a sound of that
  // name. False, with a log line saying why, when the file can't be used.
  virtual bool Load(std::string_view name, const std::filesystem::path& wavFile) = 0;
  // Starts a sound on a free voice. A name never loaded, a volume of zero or
  // less, or a call while paused plays nothing.
  virtual void Play(std::string_view name, const SoundPlay& play = {}) = 0;
  // Cuts every sound playing now (not the music).
  virtual void StopSounds() = 0;

  // Loops the named sound as the music from its start; a call while that
  // music already plays changes nothing.
  virtual void PlayMusic(std::string_view name) = 0;
  virtual void StopMusic() = 0;
  virtual void SetMusicVolume(float volume) = 0;  // 0..1

  // While paused, sounds and music hold where they are and nothing new
  // starts; they carry on from there when resumed.
  virtual void Pause(bool paused) = 0;

  // The device the game plays on (a silent one until one is installed). The
  // caller keeps the installed device alive while it is current.
  static Audio& Current();
  static void SetCurrent(Audio* audio);  // null restores the silent one
};

// A device that plays nothing: headless runs and builds without a mixer.
class SilentAudio : public Audio {
 public:
  bool Load(std::string_view, const std::filesystem::path&) override { return true; }
  void Play(std::string_view, const SoundPlay&) override {}
  void StopSounds() override {}
  void PlayMusic(std::string_view) override {}
  void StopMusic() override {}
  void SetMusicVolume(float) override {}
  void Pause(bool) override {}
};

// Keeps what it is asked, for tests. It plays by the rules of a real device:
// plays while paused and plays of unknown names are refused (and counted).
class RecordingAudio : public Audio {
 public:
  struct Played {
    std::string name;
    SoundPlay play;
    int frame = 0;  // Time::frameCount() when it started
  };

  bool Load(std::string_view name, const std::filesystem::path& wavFile) override;
  void Play(std::string_view name, const SoundPlay& play = {}) override;
  void StopSounds() override { ++stops; }
  void PlayMusic(std::string_view name) override;
  void StopMusic() override { music.clear(); }
  void SetMusicVolume(float volume) override { musicVolume = volume; }
  void Pause(bool paused) override;

  // The names of the sounds played, in order.
  std::vector<std::string> Names() const;
  void Clear() { played.clear(); }

  std::vector<std::string> loaded;
  std::vector<Played> played;
  int refused = 0;     // plays refused (paused, unknown name, silent volume)
  int stops = 0;       // StopSounds calls
  std::string music;   // the music looping now; empty when none
  int musicStarts = 0;
  float musicVolume = 1.0f;
  bool paused = false;
  std::vector<bool> pauses;  // every Pause call, in order
};

}  // namespace engine
