#include "engine/ui/screen_frame.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// How a 540 x 960 layout meets screens of each shape: the whole reference
// always in view, turned on its side in landscape when the canvas turns, and
// laid out inside the safe area, no taller than the reference when upright.
TEST(ScreenFrame, FitsTurnsAndKeepsClearOfTheInsets) {
  struct Case {
    const char* name;
    int width, height;
    Screen::Insets insets;
    bool turns;
    bool landscape;
    Vec2 visible;
    CanvasRect layout;
  };
  const Case cases[] = {
      {"the reference phone", 540, 960, {}, true, false, {540, 960}, {{-270, -480}, {270, 480}}},
      {"a taller phone keeps the reference box", 390, 844, {}, true, false, {540, 1168.6f}, {{-270, -480}, {270, 480}}},
      {"a tablet shows more on the sides", 820, 1180, {}, true, false, {667.1f, 960}, {{-270, -480}, {270, 480}}},
      {"landscape lays out across the whole screen", 844, 390, {}, true, true, {1168.6f, 540}, {{-584.3f, -270}, {584.3f, 270}}},
      {"a wide monitor", 1920, 1080, {}, true, true, {960, 540}, {{-480, -270}, {480, 270}}},
      {"a canvas that does not turn", 1920, 1080, {}, false, true, {1706.7f, 960}, {{-853.3f, -480}, {853.3f, 480}}},
      // A notch 60 px deep on a 9:16 phone: the box gives up its top.
      {"a notch with no room to spare", 540, 960, {0, 60, 0, 0}, true, false, {540, 960}, {{-270, -480}, {270, 420}}},
      // A notch above a tall phone's spare room changes nothing.
      {"a notch within the spare room", 390, 844, {0, 47, 0, 34}, true, false, {540, 1168.6f}, {{-270, -480}, {270, 480}}},
      {"a notch on each side in landscape", 844, 390, {47, 0, 47, 21}, true, true, {1168.6f, 540},
       {{-519.2f, -240.9f}, {519.2f, 270}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScreenFrame f = MakeScreenFrame(c.width, c.height, c.insets, {540, 960}, c.turns);
    EXPECT_EQ(f.landscape, c.landscape);
    EXPECT_NEAR(f.visible.x, c.visible.x, 0.1f);
    EXPECT_NEAR(f.visible.y, c.visible.y, 0.1f);
    EXPECT_NEAR(f.layout.min.x, c.layout.min.x, 0.1f);
    EXPECT_NEAR(f.layout.min.y, c.layout.min.y, 0.1f);
    EXPECT_NEAR(f.layout.max.x, c.layout.max.x, 0.1f);
    EXPECT_NEAR(f.layout.max.y, c.layout.max.y, 0.1f);
    // Canvas units and pixels are one mapping both ways.
    const Vec2 corner = f.ToScreen(f.visible * 0.5f);
    EXPECT_NEAR(corner.x, static_cast<float>(c.width), 0.01f);
    EXPECT_NEAR(corner.y, static_cast<float>(c.height), 0.01f);
    EXPECT_NEAR(glm::distance(f.FromScreen(f.ToScreen({12, -34})), Vec2(12, -34)), 0.0f, 1e-3f);
  }
}

// Tablets upright get the wide layout (controls beside the lower row, a
// larger board); phones of every shape, even a short 3:2 one, and landscape
// screens do not.
TEST(ScreenFrame, WideOnlyOnUprightTablets) {
  struct Case {
    int width, height;
    bool wide;
  };
  for (const Case c : {Case{820, 1180, true}, Case{768, 1024, true}, Case{1024, 1366, true}, Case{540, 960, false},
                       Case{390, 844, false}, Case{320, 480, false}, Case{800, 1280, false}, Case{1180, 820, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(MakeScreenFrame(c.width, c.height, {}, {540, 960}, true).wide, c.wide);
  }
}

}  // namespace
}  // namespace engine
