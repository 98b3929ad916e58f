/*
 * Writes each requested pulse to the debug log, with its duration, amplitude and cancel flag.
 */
#include "engine/platform/haptics.h"

#include <string>

#include "engine/log/log.h"

namespace engine {

void LogHaptics::Vibrate(const HapticPulse& pulse) {
  LogDebug("haptic pulse: " + std::to_string(pulse.durationMs) + " ms, amplitude " +
      std::to_string(pulse.amplitude) + (pulse.cancelPrevious ? ", cancelling the previous" : ""));
}

}  // namespace engine
