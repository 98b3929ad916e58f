/*
 * Plays sounds and music through SDL2_mixer's global state. Channel 0 carries the music and
 * channels 1 to voices_ form the sound group. Load puts chunks in sounds_, which owns them along
 * with the pitched copies ChunkFor adds, and Play picks a chunk and a voice. The mixer's own
 * thread enters this class through PostMix, which touches nothing but two atomics.
 */
#include "engine/audio/mixer/mixer_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/resample.h"
#include "engine/log/log.h"

namespace engine {
namespace {

constexpr int kMusicVoice = 0;
constexpr int kSoundGroup = 1;
bool g_open = false;

// Adding 0.5 rounds to the nearest step: with a maximum of 128, 0.7 gives 89.6 and so 90.
int MixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

// A chunk that Mix_FreeChunk can free: both blocks come from SDL_malloc.
Mix_Chunk* ChunkOf(const std::vector<int16_t>& samples) {
  auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
  const size_t bytes = samples.size() * sizeof(int16_t);
  auto* buf = static_cast<Uint8*>(SDL_malloc(bytes));
  // SDL_free accepts null, so this covers either allocation failing alone.
  if (!chunk || !buf) {
    SDL_free(chunk);
    SDL_free(buf);
    return nullptr;
  }
  std::memcpy(buf, samples.data(), bytes);
  // Marks the sample buffer as owned by the chunk, so Mix_FreeChunk frees it as well.
  chunk->allocated = 1;
  chunk->abuf = buf;
  chunk->alen = static_cast<Uint32>(bytes);
  chunk->volume = MIX_MAX_VOLUME;
  return chunk;
}

}  // namespace

std::unique_ptr<Audio> OpenDeviceAudio(const DeviceAudioDef& def, std::string& error) {
  return MixerAudio::Open(def, error);
}

std::unique_ptr<MixerAudio> MixerAudio::Open(const DeviceAudioDef& def, std::string& error) {
  if (g_open) {
    error = "the mixer is already open";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio: ") + SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(def.frequency, AUDIO_S16SYS, 2, def.bufferFrames) != 0) {
    error = std::string("no audio device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  g_open = true;
  std::unique_ptr<MixerAudio> audio(new MixerAudio());
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  // The device may have opened with a different format or channel count than requested, and
  // resampling depends on both.
  Mix_QuerySpec(&frequency, &format, &channels);
  audio->channels_ = channels;
  audio->sixteenBit_ = format == AUDIO_S16SYS;
  audio->voices_ = std::max(1, def.voices);
  // One channel more than the sound voices, for the music: 16 voices make 17 channels, with 1 to
  // 16 in the sound group.
  Mix_AllocateChannels(audio->voices_ + 1);
  Mix_ReserveChannels(1);
  Mix_GroupChannels(1, audio->voices_, kSoundGroup);
  Mix_SetPostMix(&MixerAudio::PostMix, audio.get());
  Log("audio: " + std::to_string(frequency) + " Hz, " + std::to_string(channels) + " channels, " +
      SDL_GetCurrentAudioDriver());
  return audio;
}

MixerAudio::~MixerAudio() {
  // The callback writes to this object, so it is unhooked first. Voices then stop before their
  // chunks are freed, and the mixer closes last.
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  for (auto& [name, sound] : sounds_) Free(sound);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_open = false;
}

void MixerAudio::PostMix(void* self, unsigned char*, int) {
  auto* audio = static_cast<MixerAudio*>(self);
  // Relaxed order is enough because no other data is published through these two values.
  audio->mixerThread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  audio->callbacks_.fetch_add(1, std::memory_order_relaxed);
}

void MixerAudio::Free(Sound& sound) {
  for (auto& [step, chunk] : sound.pitched) Mix_FreeChunk(chunk);
  sound.pitched.clear();
  if (sound.chunk) Mix_FreeChunk(sound.chunk);
  sound.chunk = nullptr;
}

bool MixerAudio::Load(std::string_view name, const std::filesystem::path& wavFile) {
  // The new file is read before the old sound is touched, so a failed load leaves the old one
  // usable.
  Mix_Chunk* chunk = Mix_LoadWAV(wavFile.string().c_str());
  if (!chunk) {
    LogWarning("audio: cannot load " + wavFile.string() + " (" + Mix_GetError() + ")");
    return false;
  }
  auto it = sounds_.find(name);
  if (it == sounds_.end()) it = sounds_.emplace(std::string(name), Sound{}).first;
  // The music loops this sound's old chunk, so it is stopped and its name forgotten; a later
  // PlayMusic then starts the new one.
  if (it->first == music_) StopMusic();
  Free(it->second);  // halts any voice still playing it
  it->second.chunk = chunk;
  return true;
}

Mix_Chunk* MixerAudio::ChunkFor(Sound& sound, float pitch) {
  const int step = PitchStep(pitch);
  // Resampling reads the buffer as 16-bit samples, so with another device format each pitch plays
  // the original.
  if (step == 0 || !sixteenBit_) return sound.chunk;
  if (auto it = sound.pitched.find(step); it != sound.pitched.end()) return it->second;
  // alen is in bytes: in stereo a frame takes 4, so 4000 bytes are 1000 frames.
  const size_t frames = sound.chunk->alen / (sizeof(int16_t) * channels_);
  Mix_Chunk* chunk =
      ChunkOf(Resample(reinterpret_cast<const int16_t*>(sound.chunk->abuf), frames, channels_, PitchOfStep(step)));
  // Without memory for a copy the sound plays unpitched, and the next play tries again.
  if (!chunk) return sound.chunk;
  sound.pitched.emplace(step, chunk);
  return chunk;
}

int MixerAudio::FreeVoice() const {
  for (int v = 1; v <= voices_; ++v)
    if (!Mix_Playing(v)) return v;
  // All voices are busy, so the one started longest ago is given up; Play halts it before reuse.
  return Mix_GroupOldest(kSoundGroup);
}

void MixerAudio::Play(std::string_view name, const SoundPlay& play) {
  if (paused_ || play.volume <= 0) return;
  auto it = sounds_.find(name);
  if (it == sounds_.end() || !it->second.chunk) return;
  Mix_Chunk* chunk = ChunkFor(it->second, play.pitch);
  int voice = FreeVoice();
  if (voice < 0) return;
  Mix_HaltChannel(voice);
  // The voice's volume is set while it is silent, so no sample of the new
  // sound is mixed at the old one's volume.
  Mix_Volume(voice, MixVolume(play.volume));
  Mix_PlayChannel(voice, chunk, 0);
}

void MixerAudio::StopSounds() { Mix_HaltGroup(kSoundGroup); }

void MixerAudio::PlayMusic(std::string_view name) {
  // Music that is waiting for a resume counts as playing, so asking again does not restart it.
  if (music_ == name && (musicWaiting_ || Mix_Playing(kMusicVoice))) return;
  auto it = sounds_.find(name);
  if (it == sounds_.end() || !it->second.chunk) {
    LogWarning("audio: no music named " + std::string(name));
    return;
  }
  music_ = name;
  Mix_HaltChannel(kMusicVoice);
  // A channel started now would sound during the pause, so the request is remembered and
  // Pause(false) starts it.
  if (paused_) {
    musicWaiting_ = true;
    return;
  }
  Mix_Volume(kMusicVoice, MixVolume(musicVolume_));
  Mix_PlayChannel(kMusicVoice, it->second.chunk, -1);
}

void MixerAudio::StopMusic() {
  Mix_HaltChannel(kMusicVoice);
  music_.clear();
  musicWaiting_ = false;
}

void MixerAudio::SetMusicVolume(float volume) {
  musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
  Mix_Volume(kMusicVoice, MixVolume(musicVolume_));
}

void MixerAudio::Pause(bool paused) {
  // A repeated call must not resume or pause the channels twice.
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    Mix_Pause(-1);
    return;
  }
  Mix_Resume(-1);
  if (musicWaiting_) {
    musicWaiting_ = false;
    // PlayMusic takes a view and assigns it to music_, so the name is moved to a local string that
    // stays intact meanwhile. paused_ is already false, so the call starts the loop.
    std::string name = std::move(music_);
    music_.clear();
    PlayMusic(name);
  }
}

int MixerAudio::BusyVoices() const {
  int busy = 0;
  for (int v = 1; v <= voices_; ++v) busy += Mix_Playing(v) ? 1 : 0;
  return busy;
}

bool MixerAudio::MusicPlaying() const { return Mix_Playing(kMusicVoice) != 0; }

}  // namespace engine
