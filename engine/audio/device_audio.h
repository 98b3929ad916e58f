#pragma once
// The build's sound device. Builds with SDL2_mixer open it (the windowed
// game); builds without it (the web build) and machines without a sound
// device get null, and the caller stays on the silent Audio.
#include <memory>
#include <string>

#include "engine/audio/audio.h"

namespace engine {

struct DeviceAudioDef {
  int frequency = 44100;
  int bufferFrames = 512;  // per mixer callback: ~12 ms at 44.1 kHz
  int voices = 16;         // sounds at once, beside the music
};

// Null, with the reason in `error`, when there is no device to open.
std::unique_ptr<Audio> OpenDeviceAudio(const DeviceAudioDef& def, std::string& error);

}  // namespace engine
