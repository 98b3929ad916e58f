#pragma once
// SdlHaptics: the desktop's vibration service. Each pulse is a debug log
// line and, when a game controller with rumble is connected, a rumble of
// the pulse's length and strength (amplitude 1..255 across the motor's
// range). Controllers plugged in or out while the game runs are picked up
// at the next pulse. Without SDL's game-controller support it stays a log
// line.
#include <string>

#include "engine/platform/haptics.h"

struct _SDL_GameController;

namespace engine {

class SdlHaptics : public Haptics {
 public:
  SdlHaptics();
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  void Vibrate(const HapticPulse& pulse) override;
  bool CanVibrate() override { return controllerConnected(); }

  bool controllerConnected();
  // The connected controller's name, "" when none.
  std::string controllerName();
  int rumbles() const { return rumbles_; }  // pulses sent to a controller

 private:
  bool FindController();

  bool started_ = false;
  _SDL_GameController* controller_ = nullptr;
  int rumbles_ = 0;
};

}  // namespace engine
