#include "engine/render/adaptive_quality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace engine {
namespace {

constexpr float kBudget = 1.0f / 60.0f;
constexpr float kMs = 0.001f;

// Frames fed to a controller as a device would take them: `cost` says how
// long a frame of the given settings takes. Records when the step changed.
struct FakeDevice {
  AdaptiveQuality quality;
  std::function<float(const QualitySettings&, int frame)> cost;
  float clock = 0;
  int frame = 0;
  std::vector<float> changedAt;
  std::vector<int> steps{0};

  void Run(float seconds) {
    for (const float end = clock + seconds; clock < end; ++frame) {
      const float took = cost(quality.settings(), frame);
      clock += took;
      if (quality.Frame(took)) {
        changedAt.push_back(clock);
        steps.push_back(quality.step());
      }
    }
  }
};

// With vsync a frame shows at the next refresh after its drawing is done.
float Vsynced(float drawing) { return std::ceil(drawing / kBudget - 1e-4f) * kBudget; }

TEST(AdaptiveQuality, StepsGoInOrderDownToHalfResolution) {
  AdaptiveQuality q;
  ASSERT_GE(q.stepCount(), 4);
  EXPECT_EQ(q.SettingsOf(0), (QualitySettings{true, true, 1.0f}));
  EXPECT_EQ(q.SettingsOf(1), (QualitySettings{false, true, 1.0f})) << "multisampling goes first";
  EXPECT_EQ(q.SettingsOf(2), (QualitySettings{false, false, 1.0f})) << "then the shadows' softness";
  for (int s = 3; s < q.stepCount(); ++s) {
    EXPECT_FALSE(q.SettingsOf(s).antiAliasing);
    EXPECT_FALSE(q.SettingsOf(s).softShadows);
    EXPECT_LT(q.SettingsOf(s).renderScale, q.SettingsOf(s - 1).renderScale) << "step " << s;
  }
  EXPECT_FLOAT_EQ(q.SettingsOf(q.stepCount() - 1).renderScale, 0.5f);
}

// A device too slow at every step walks down one step at a time, each after
// the last settled, to the lowest; once frames are fast it walks back up,
// again one step at a time, to the best.
TEST(AdaptiveQuality, SlowFramesLowerStepByStepAndFastOnesRaiseItBack) {
  FakeDevice d;
  bool slow = true;
  d.cost = [&](const QualitySettings&, int) { return slow ? 40 * kMs : 8 * kMs; };
  d.Run(30);
  const int last = d.quality.stepCount() - 1;
  ASSERT_EQ(d.quality.step(), last);
  ASSERT_EQ(static_cast<int>(d.steps.size()), last + 1);
  for (int i = 0; i <= last; ++i) EXPECT_EQ(d.steps[i], i) << "one step at a time";
  EXPECT_LT(d.changedAt.front(), 1.0f) << "the first step down comes within a second";
  for (size_t i = 1; i < d.changedAt.size(); ++i)
    EXPECT_GE(d.changedAt[i] - d.changedAt[i - 1], 1.0f) << "each change settles before the next";
  EXPECT_FLOAT_EQ(d.quality.settings().renderScale, 0.5f);

  slow = false;
  const float switched = d.clock;
  d.changedAt.clear();
  d.steps = {last};
  d.Run(60);
  ASSERT_EQ(d.quality.step(), 0);
  ASSERT_EQ(static_cast<int>(d.steps.size()), last + 1);
  for (size_t i = 1; i < d.steps.size(); ++i) EXPECT_EQ(d.steps[i], d.steps[i - 1] - 1) << "one step at a time";
  EXPECT_GE(d.changedAt.front() - switched, 1.5f) << "a step up only after about two seconds of room";
  for (size_t i = 1; i < d.changedAt.size(); ++i)
    EXPECT_GE(d.changedAt[i] - d.changedAt[i - 1], 3.0f) << "settled, then room again, before the next";
}

// Loads that never leave the band between the two thresholds, or that only
// flicker, change nothing in ten minutes: a device that keeps up keeps the
// best picture.
TEST(AdaptiveQuality, LoadsInsideTheBandOrFlickeringChangeNothing) {
  struct Load {
    const char* name;
    std::function<float(int frame)> took;
  } loads[] = {
      {"vsynced at 60 fps", [](int) { return Vsynced(12 * kMs); }},
      {"just under the budget, unsynced", [](int) { return 16 * kMs; }},
      {"steady in the band", [](int) { return 19 * kMs; }},
      {"slow and fast frames alternating", [](int f) { return f % 2 ? 30 * kMs : 10 * kMs; }},
      {"a stall of 100 ms every second", [](int f) { return f % 60 == 59 ? 100 * kMs : kBudget; }},
      {"one missed refresh in eight", [](int f) { return Vsynced(f % 8 == 0 ? 20 * kMs : 12 * kMs); }},
  };
  for (const Load& load : loads) {
    FakeDevice d;
    d.cost = [&](const QualitySettings&, int f) { return load.took(f); };
    d.Run(600);
    EXPECT_EQ(d.quality.changes(), 0) << load.name;
    EXPECT_EQ(d.quality.step(), 0) << load.name;
  }
}

// A device that is a little too slow at full quality and keeps up without
// multisampling: the control settles there. It tries the better step again
// now and then, each failed try waiting twice as long as the one before,
// and never changes on consecutive frames.
TEST(AdaptiveQuality, ABorderlineLoadDoesNotFlipFlop) {
  for (bool vsync : {false, true}) {
    FakeDevice d;
    d.cost = [&](const QualitySettings& s, int) {
      const float drawing = s.antiAliasing ? 22 * kMs : 15 * kMs;
      return vsync ? Vsynced(drawing) : drawing;
    };
    d.Run(600);
    EXPECT_EQ(d.quality.step(), 1) << "vsync " << vsync;
    ASSERT_GE(d.changedAt.size(), 3u) << "vsync " << vsync;
    EXPECT_LE(d.changedAt.size(), 15u) << "vsync " << vsync << ": seven tries in ten minutes at most";
    std::vector<float> tries;  // when the better step was tried again
    for (size_t i = 0; i < d.changedAt.size(); ++i) {
      if (i > 0) {
        EXPECT_GE(d.changedAt[i] - d.changedAt[i - 1], 1.0f) << "vsync " << vsync << " change " << i;
      }
      EXPECT_LE(d.steps[i + 1], 1) << "never below the step that keeps up";
      if (d.steps[i + 1] == 0) tries.push_back(d.changedAt[i]);
    }
    for (size_t i = 2; i < tries.size(); ++i)
      EXPECT_GE(tries[i] - tries[i - 1], std::min((tries[i - 1] - tries[i - 2]) * 1.5f, 120.0f))
          << "vsync " << vsync << ": the waits between tries grow, up to two minutes";
  }
}

TEST(AdaptiveQuality, APinnedStepHoldsWhateverTheFramesTake) {
  FakeDevice d;
  d.cost = [](const QualitySettings&, int) { return 50 * kMs; };
  d.quality.Pin(0);
  d.Run(60);
  EXPECT_EQ(d.quality.step(), 0);
  EXPECT_EQ(d.quality.changes(), 0);
  d.quality.Pin(3);
  d.Run(10);
  EXPECT_EQ(d.quality.step(), 3) << "a step held for a measurement";
  d.quality.Pin(-1);
  d.Run(10);
  EXPECT_GT(d.quality.step(), 3) << "adapting again from the step held";
}

TEST(AdaptiveQuality, ARestartWaitsForFramesAfterIt) {
  AdaptiveQuality q;
  for (int i = 0; i < 10; ++i) q.Frame(40 * kMs);  // most of a window of slow frames
  q.Restart();
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(q.Frame(40 * kMs)) << "frame " << i << " of the settle time";
  EXPECT_EQ(q.step(), 0);
  EXPECT_FALSE(q.Frame(std::nanf(""))) << "a frame time that is no number is no measure";
  for (int i = 0; i < 60 && q.step() == 0; ++i) q.Frame(40 * kMs);
  EXPECT_EQ(q.step(), 1);
}

}  // namespace
}  // namespace engine
