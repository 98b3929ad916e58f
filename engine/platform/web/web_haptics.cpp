/*
 * Turns a pulse into a navigator.vibrate call, after logging it whether or not the browser can
 * vibrate.
 */
#include "engine/platform/web/web_haptics.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "engine/log/log.h"

namespace engine::web {
namespace {

EM_JS(int, HasVibration, (), { return typeof navigator !== "undefined" && typeof navigator.vibrate === "function"; });

EM_JS(void, VibrateFor, (int ms, int cancelFirst), {
  try {
    if (cancelFirst) navigator.vibrate(0);
    navigator.vibrate(ms);
  } catch (e) {}
});

}  // namespace

bool WebHaptics::supported() const { return HasVibration() != 0; }

void WebHaptics::Vibrate(const HapticPulse& pulse) {
  // 7000 ms becomes 5000 and -20 becomes 0; a zero pulse is only logged, since vibrate(0) would
  // stop a running one.
  const int ms = std::clamp(pulse.durationMs, 0, 5000);
  Log("haptics: " + std::to_string(ms) + " ms at " + std::to_string(pulse.amplitude) +
      (supported() ? "" : " (no vibration in this browser)"));
  if (ms > 0 && supported()) VibrateFor(ms, pulse.cancelPrevious ? 1 : 0);
}

}  // namespace engine::web
