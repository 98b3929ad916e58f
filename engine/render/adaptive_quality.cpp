#include "engine/render/adaptive_quality.h"

#include <algorithm>
#include <cmath>

namespace engine {

AdaptiveQuality::AdaptiveQuality(const AdaptiveQualityDef& def) : def_(def) {
  steps_.push_back({true, true, 1.0f});
  steps_.push_back({false, true, 1.0f});
  steps_.push_back({false, false, 1.0f});
  const float step = std::max(def_.scaleStep, 0.01f);
  const float lowest = std::clamp(def_.minScale, 0.05f, 1.0f);
  // Scales below 1 down to the lowest, which is always a step of its own.
  for (float scale = 1.0f - step; scale > lowest + step * 0.25f; scale -= step)
    steps_.push_back({false, false, scale});
  if (lowest < 1.0f) steps_.push_back({false, false, lowest});
  retryAt_.assign(steps_.size(), 0.0f);
  retryWait_.assign(steps_.size(), def_.retryWait);
}

QualitySettings AdaptiveQuality::SettingsOf(int step) const {
  return steps_[std::clamp(step, 0, stepCount() - 1)];
}

void AdaptiveQuality::Restart() {
  settleUntil_ = clock_ + def_.settle;
  windowTime_ = windowSum_ = 0;
  frames_ = 0;
  roomSince_ = -1;
}

void AdaptiveQuality::Pin(int step) {
  pinned_ = step >= 0;
  if (pinned_ && step != step_) Change(std::min(step, stepCount() - 1));
  Restart();
}

void AdaptiveQuality::Change(int to) {
  step_ = to;
  ++changes_;
  heldSince_ = clock_;
  Restart();
}

bool AdaptiveQuality::Frame(float seconds) {
  if (!(seconds >= 0.0f)) return false;  // not a measure (NaN, a clock gone back)
  clock_ += seconds;
  if (pinned_ || clock_ < settleUntil_) return false;
  windowTime_ += seconds;
  windowSum_ += std::min(seconds, def_.budget * 2.0f);
  ++frames_;
  if (windowTime_ < def_.window) return false;
  const float average = windowSum_ / static_cast<float>(frames_);
  const float windowStart = clock_ - windowTime_;
  windowTime_ = windowSum_ = 0;
  frames_ = 0;

  const int last = stepCount() - 1;
  if (average > def_.budget * def_.lowerAbove) {
    roomSince_ = -1;
    if (step_ == last) return false;
    // The step proved too slow: a step held for long waits the base time
    // before it is tried again, one that fell soon after it was taken
    // waits twice as long as last time.
    float& wait = retryWait_[step_];
    if (clock_ - heldSince_ >= def_.retryWait) wait = def_.retryWait;
    retryAt_[step_] = clock_ + wait;
    wait = std::min(wait * 2.0f, std::max(def_.retryWaitMax, def_.retryWait));
    Change(step_ + 1);
    return true;
  }
  if (average < def_.budget * def_.raiseBelow && step_ > 0) {
    if (roomSince_ < 0) roomSince_ = windowStart;
    if (clock_ - roomSince_ >= def_.raiseAfter && clock_ >= retryAt_[step_ - 1]) {
      Change(step_ - 1);
      return true;
    }
    return false;
  }
  roomSince_ = -1;  // in the band: nothing changes
  return false;
}

}  // namespace engine
