/*
 * Turns haptic pulses into game-controller rumble through SDL, with a debug log line for each
 * pulse. The constructor starts SDL's controller subsystem, and Vibrate looks for a controller
 * through FindController each time, so the handle is opened lazily and replaced after an unplug.
 */
#include "engine/platform/sdl/sdl_haptics.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/log/log.h"

namespace engine {

SdlHaptics::SdlHaptics() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log(std::string("haptics: no game-controller support (") + SDL_GetError() + "); pulses are log lines");
    return;
  }
  started_ = true;
}

// The handle is closed while the subsystem that owns it is still running.
SdlHaptics::~SdlHaptics() {
  if (controller_) SDL_GameControllerClose(controller_);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlHaptics::FindController() {
  if (!started_) return false;
  // Refreshes SDL's attached state here, so that detection does not depend on someone pumping
  // events.
  SDL_GameControllerUpdate();
  if (controller_ && SDL_GameControllerGetAttached(controller_)) return true;
  // The old handle belongs to an unplugged controller; it is released before the search for
  // another.
  if (controller_) {
    SDL_GameControllerClose(controller_);
    controller_ = nullptr;
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    controller_ = SDL_GameControllerOpen(i);
    if (controller_) {
      Log(std::string("haptics: rumble through ") + controllerName());
      return true;
    }
  }
  return false;
}

bool SdlHaptics::controllerConnected() { return FindController(); }

std::string SdlHaptics::controllerName() {
  if (!controller_) return "";
  const char* name = SDL_GameControllerName(controller_);
  return name ? name : "game controller";
}

void SdlHaptics::Vibrate(const HapticPulse& pulse) {
  const int ms = std::max(pulse.durationMs, 0);
  const int amplitude = std::clamp(pulse.amplitude, 1, 255);
  bool rumbled = false;
  if (ms > 0 && FindController()) {
    // 257 stretches 1..255 over the 16-bit motor range: 255 * 257 = 65535, and 1 gives 257.
    const auto strength = static_cast<Uint16>(amplitude * 257);
    // A new rumble replaces the one running, which is what cancelling asks for.
    rumbled = SDL_GameControllerRumble(controller_, strength, strength, static_cast<Uint32>(ms)) == 0;
    if (rumbled) ++rumbles_;
  }
  LogDebug("haptic pulse: " + std::to_string(ms) + " ms, amplitude " + std::to_string(amplitude) +
      (pulse.cancelPrevious ? ", cancelling the previous" : "") +
      (rumbled ? " (controller rumble)" : " (no controller with rumble)"));
}

}  // namespace engine
