#pragma once
// WebHaptics: pulses through the browser's vibration API where the browser
// has one (phones, mostly), and a debug log line either way. The API knows
// no strength, so a pulse's amplitude only shows in the log line.
#include "engine/platform/haptics.h"

namespace engine::web {

class WebHaptics : public Haptics {
 public:
  void Vibrate(const HapticPulse& pulse) override;
  bool CanVibrate() override { return supported(); }
  bool supported() const;  // the browser has navigator.vibrate
};

}  // namespace engine::web
