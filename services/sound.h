#pragma once
// Sound: the game's effects and music on the current engine::Audio. Every
// sound the game makes is listed once, in kSfx, with its base loudness; its
// file is assets/sounds/<name>.wav, made by scripts/make_sounds.py.
//
// A play is dropped while the sound switch is off, while the game is paused,
// and when a sound of the same kind already started in this frame (so a
// burst of gems or landings never piles up). The music plays while both the
// sound and the music switches are on; it fades in and out, and down under a
// rewarded video and during the ending of a level.
#include <array>
#include <cstdint>
#include <string_view>

namespace hoopsort {

enum class Sfx : uint8_t {
  Lift,       // a hoop comes off its post (tap or drag)
  Drop,       // a hoop is sent to a post
  LandHoop,   // a falling hoop lands on another
  LandFloor,  // a falling hoop lands on its post's floor
  Sorted,     // a post becomes full of one colour
  Complete,   // the level is solved
  Gem,        // a gem reaches the counter (pitch rises over the run)
  Button,     // any button press
  Roll,       // a step of the store's unlock roll
  Prize,      // the roll stops on the prize
  Reward,     // a rewarded video pays
  Undo,       // a move is taken back
  Hint,       // a hint is shown
  Refuse,     // the game will not do what was asked (a full post, a locked skin)
};

struct SfxInfo {
  Sfx sfx;
  std::string_view name;  // file name under assets/sounds, without ".wav"
  float volume;           // loudness of a play at volume 1
};

inline constexpr std::array<SfxInfo, 14> kSfx{{
    {Sfx::Lift, "lift", 0.55f},
    {Sfx::Drop, "drop", 0.45f},
    {Sfx::LandHoop, "land_hoop", 0.8f},
    {Sfx::LandFloor, "land_floor", 0.9f},
    {Sfx::Sorted, "sorted", 0.7f},
    {Sfx::Complete, "complete", 0.8f},
    {Sfx::Gem, "gem", 0.45f},
    {Sfx::Button, "button", 0.6f},
    {Sfx::Roll, "roll", 0.6f},
    {Sfx::Prize, "prize", 0.8f},
    {Sfx::Reward, "reward", 0.75f},
    {Sfx::Undo, "undo", 0.6f},
    {Sfx::Hint, "hint", 0.6f},
    {Sfx::Refuse, "refuse", 0.6f},
}};

inline constexpr std::string_view kMusicName = "music";
inline constexpr std::string_view kSoundFolder = "sounds";

enum class MusicFade { Video, Ending };

class Sound {
 public:
  Sound() = delete;

  static constexpr float kMusicVolume = 0.4f;        // the loop at rest
  static constexpr float kEndingMusicVolume = 0.12f; // under the ending
  static constexpr float kFadeSeconds = 0.8f;        // silence to full, or back

  static const SfxInfo& Info(Sfx sfx);

  // Loads every listed sound and the music into the current Audio from the
  // assets folder; a missing file is logged and that sound stays silent.
  static void LoadAll();
  static void Play(Sfx sfx, float volume = 1.0f, float pitch = 1.0f);

  // Reads the sound and music switches and applies them at once: switching
  // sound off cuts whatever is playing.
  static void ApplySettings();
  static void FadeMusic(MusicFade why, bool down);
  // Once a frame: moves the music's volume toward where it should be.
  static void Update(float unscaledDt);
  // Application pause or hide: everything holds, nothing new starts.
  static void SetPaused(bool paused);
  static bool paused();

  static float musicVolume();  // the volume the music is at now
  // Back to the state before the first frame (the scene's sound behaviour
  // calls it when it wakes).
  static void Reset();
};

}  // namespace hoopsort
