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
  const int ms = std::clamp(pulse.durationMs, 0, 5000);
  // A line a pulse would flood the console (twenty a level): once is enough
  // for a browser without vibration, the rest is for the debug log.
  static bool told = false;
  if (!supported() && !told) {
    told = true;
    Log("haptics: no vibration in this browser");
  }
  LogDebug("haptics: " + std::to_string(ms) + " ms at " + std::to_string(pulse.amplitude));
  if (ms > 0 && supported()) VibrateFor(ms, pulse.cancelPrevious ? 1 : 0);
}

}  // namespace engine::web
