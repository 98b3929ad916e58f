/*
 * Keeps the pointer to the current device, with a silent one as fallback, and implements the
 * recording device, which notes calls in plain fields instead of making sound.
 */
#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/time/time.h"

namespace engine {
namespace {

SilentAudio g_silent;
Audio* g_current = nullptr;

}  // namespace

Audio& Audio::Current() { return g_current ? *g_current : g_silent; }
void Audio::SetCurrent(Audio* audio) { g_current = audio; }

bool RecordingAudio::Load(std::string_view name, const std::filesystem::path&) {
  // A repeated name is listed once. The path is ignored, so loading succeeds even without a file.
  if (std::find(loaded.begin(), loaded.end(), name) == loaded.end()) loaded.emplace_back(name);
  return true;
}

void RecordingAudio::Play(std::string_view name, const SoundPlay& play) {
  bool known = std::find(loaded.begin(), loaded.end(), name) != loaded.end();
  if (paused || !known || play.volume <= 0) {
    ++refused;
    return;
  }
  played.push_back({std::string(name), play, Time::frameCount()});
}

void RecordingAudio::PlayMusic(std::string_view name) {
  // Repeating the current name does not count as a start; after StopMusic it does.
  if (music == name) return;
  music = name;
  ++musicStarts;
}

void RecordingAudio::Pause(bool p) {
  paused = p;
  pauses.push_back(p);
}

std::vector<std::string> RecordingAudio::Names() const {
  std::vector<std::string> names;
  for (const Played& p : played) names.push_back(p.name);
  return names;
}

}  // namespace engine
