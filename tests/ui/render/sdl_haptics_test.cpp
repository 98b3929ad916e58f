#include "engine/platform/sdl/sdl_haptics.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"

namespace engine {
namespace {

// The build machines have no game controller: every pulse is a log line
// and nothing rumbles; with one plugged in, a pulse becomes a rumble.
TEST(SdlHaptics, EachPulseIsALogLineAndARumbleOnlyWithAController) {
  SdlHaptics haptics;
  LogCapture log(DebugLines::kKeep);
  const bool controller = haptics.controllerConnected();
  haptics.Vibrate({20, 80, false});
  haptics.Vibrate({40, 255, true});
  haptics.Vibrate({0, 300, false});  // nothing to feel; still logged, amplitude kept in range
  ASSERT_EQ(log.Lines().size() - (controller ? 1u : 0u), 3u);
  EXPECT_TRUE(log.Contains("haptic pulse: 20 ms, amplitude 80"));
  EXPECT_TRUE(log.Contains("haptic pulse: 40 ms, amplitude 255, cancelling the previous"));
  EXPECT_TRUE(log.Contains("haptic pulse: 0 ms, amplitude 255"));
  if (controller) {
    EXPECT_EQ(haptics.rumbles(), 2);
  } else {
    EXPECT_EQ(haptics.rumbles(), 0);
    EXPECT_EQ(log.Count("haptic pulse: 20 ms, amplitude 80 (no controller with rumble)"), 1);
  }
}

}  // namespace
}  // namespace engine
