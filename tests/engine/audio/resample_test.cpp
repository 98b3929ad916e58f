/*
 * Checks the pitch arithmetic on plain arrays and numbers, with no audio device. One table
 * compares resampled frames exactly; the other maps ratios to whole pitch steps, then turns steps
 * into ratios and back.
 */
#include "engine/audio/resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine {
namespace {

TEST(Resample, ReadsTheSoundAtTheRatioAndKeepsItsEnds) {
  struct Case {
    const char* what;
    std::vector<int16_t> in;
    int channels;
    float ratio;
    std::vector<int16_t> out;
  };
  // At ratio 0.5 three frames become six, read at 0, 0.5, 1 and so on; the last, at 2.5, repeats
  // the end frame.
  const Case cases[] = {
      {"same rate", {0, 100, 200, 300}, 1, 1.0f, {0, 100, 200, 300}},
      {"an octave up skips every other frame", {0, 100, 200, 300, 400, 500}, 1, 2.0f, {0, 200, 400}},
      {"an octave down fills in the middles", {0, 100, 200}, 1, 0.5f, {0, 50, 100, 150, 200, 200}},
      {"channels stay apart", {0, -10, 100, -20, 200, -30, 300, -40}, 2, 2.0f, {0, -10, 200, -30}},
      {"a sound shorter than one output frame keeps its first frame", {7, 9}, 1, 4.0f, {7}},
      {"full scale does not wrap", {32767, -32768, 32767}, 1, 0.5f, {32767, -1, -32768, -1, 32767, 32767}},
      {"nothing in, nothing out", {}, 1, 1.5f, {}},
  };
  for (const Case& c : cases) {
    // Length is in frames: eight stereo samples make four.
    const size_t frames = c.in.size() / c.channels;
    EXPECT_EQ(Resample(c.in.data(), frames, c.channels, c.ratio), c.out) << c.what;
  }
}

TEST(Resample, PitchStepsAreQuarterSemitonesWithinTwoOctaves) {
  struct Case {
    float ratio;
    int step;
  };
  // An octave is 48 steps, so 1.008 is about 0.55 of a step and rounds to 1. Zero, negative and
  // NaN ratios give step 0.
  const Case cases[] = {{1.0f, 0},       {2.0f, 48},   {0.5f, -48},  {std::exp2(1.0f / 12), 4},
                        {1.008f, 1},    {4.0f, 96},   {100.0f, 96}, {0.01f, -96},
                        {0.0f, 0},       {-2.0f, 0},   {NAN, 0}};
  for (const Case& c : cases) EXPECT_EQ(PitchStep(c.ratio), c.step) << c.ratio;
  for (int step : {-96, -5, 0, 7, 48})
    EXPECT_EQ(PitchStep(PitchOfStep(step)), step) << "the pitch of a step comes back to it: " << step;
}

}  // namespace
}  // namespace engine
