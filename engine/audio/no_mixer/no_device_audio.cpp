// Builds without SDL2_mixer have no sound device; the game stays silent.
#include "engine/audio/device_audio.h"

namespace engine {

std::unique_ptr<Audio> OpenDeviceAudio(const DeviceAudioDef&, std::string& error) {
  error = "this build has no sound device";
  return nullptr;
}

}  // namespace engine
