/*
 * Pins down the easing function Tools::Juice, which turns a progress value and a Motion into an
 * eased value. A table checks single points, including progress beyond 1 and unknown flavours, and
 * a second test checks the end points of flavours 0 to 11.
 */
#include "motion/juice.h"

#include <gtest/gtest.h>

namespace hoopsort {
namespace {

struct Case {
  float p;
  Motion flavor;
  float expected;
};

TEST(Juice, CurvesMatchTheirValues) {
  // The values can be worked out by hand. SMOOTH is 3p^2 - 2p^3, so 0.25 gives 0.1875 - 0.03125 =
  // 0.15625. SIN is the sine of p times a quarter turn, so 1.2 is already falling back to 0.951.
  const Case cases[] = {
      {0.5f, Motion::LINEAR, 0.5f},
      {0.5f, Motion::SIN, 0.7071068f},
      {0.5f, Motion::ACCELERATE, 0.7071068f},
      {0.5f, Motion::DECELERATE, 0.2928932f},
      {0.5f, Motion::COS, 0.2928932f},
      {0.5f, Motion::QUAD, 0.25f},
      {0.5f, Motion::CUBE, 0.125f},
      {0.5f, Motion::CUBE_DOWN, 0.125f},
      {0.5f, Motion::SMOOTH, 0.5f},
      {0.5f, Motion::SMOOTHER, 0.5f},
      {0.5f, Motion::DAMP, -0.1621622f},
      {0.5f, Motion::CUBE_UP, 0.875f},
      {0.25f, Motion::SMOOTH, 0.15625f},
      {0.25f, Motion::SMOOTHER, 0.1035156f},
      {0.25f, Motion::CUBE_UP, 0.578125f},
      {0.25f, Motion::DAMP, 0.1074087f},
      // Progress past 1 is not clamped.
      {1.2f, Motion::SMOOTH, 0.864f},
      {1.2f, Motion::SIN, 0.9510565f},
      {1.2f, Motion::DECELERATE, 1.3090172f},
      {1.2f, Motion::QUAD, 1.44f},
      {1.2f, Motion::CUBE_UP, 1.008f},
      // Unknown flavours pass the progress through.
      {0.3f, static_cast<Motion>(-1), 0.3f},
      {0.3f, static_cast<Motion>(12), 0.3f},
      {1.7f, static_cast<Motion>(12), 1.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "p=" << c.p << " flavor=" << static_cast<int>(c.flavor));
    EXPECT_NEAR(Tools::Juice(c.p, c.flavor), c.expected, 1e-6f);
  }
}

TEST(Juice, RampsRunFromZeroToOneAndDampOscillates) {
  // The bound is the last known flavour. Adding one means raising it and changing the table rows
  // that use 12 as unknown.
  for (int f = 0; f <= 11; ++f) {
    Motion m = static_cast<Motion>(f);
    SCOPED_TRACE(f);
    EXPECT_NEAR(Tools::Juice(0.0f, m), 0.0f, 1e-6f);
    // DAMP is left out because it returns to about 0 at the end instead of reaching 1.
    if (m != Motion::DAMP) {
      EXPECT_NEAR(Tools::Juice(1.0f, m), 1.0f, 1e-6f);
    }
  }
  // Negative on (0, 0.2), positive on (0.2, 0.4), back to about 0 at 1.
  EXPECT_LT(Tools::Juice(0.1f, Motion::DAMP), 0.0f);
  EXPECT_GT(Tools::Juice(0.3f, Motion::DAMP), 0.0f);
  EXPECT_NEAR(Tools::Juice(1.0f, Motion::DAMP), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace hoopsort
