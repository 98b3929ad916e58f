#pragma once
// Haptics: the device's vibration service. The game asks only for one-shot
// pulses; how a device without amplitude control renders one is the
// service's business.
#include <vector>

namespace engine {

struct HapticPulse {
  int durationMs = 0;
  int amplitude = 255;          // 1..255
  bool cancelPrevious = false;  // stop a pulse still running before this one
};

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Vibrate(const HapticPulse& pulse) = 0;
  // Whether a pulse can be felt on this device now (a vibration motor, a
  // controller with rumble); the settings show no vibration switch without.
  virtual bool CanVibrate() { return true; }
};

// Stand-in for a machine without a vibration motor: each pulse is a log line.
class LogHaptics : public Haptics {
 public:
  void Vibrate(const HapticPulse& pulse) override;
  bool CanVibrate() override { return false; }
};

// Keeps every pulse it is asked for, for tests.
class RecordingHaptics : public Haptics {
 public:
  void Vibrate(const HapticPulse& pulse) override { pulses.push_back(pulse); }
  bool CanVibrate() override { return canVibrate; }
  std::vector<HapticPulse> pulses;
  bool canVibrate = true;
};

}  // namespace engine
