#pragma once
// AdaptiveQuality: holds the frame rate on a device that cannot draw every
// frame at full quality. Fed the measured time of every frame, it steps the
// renderer's quality down when frames run over budget and back up when
// there is room, in a fixed order of what goes first:
//   step 0      everything: multisampling / edge smoothing, soft shadows,
//               the 3D scene at the device's resolution;
//   step 1      no multisampling or edge smoothing;
//   step 2      hard shadows (one compared read of the shadow map);
//   step 3...   the 3D scene at a lower resolution, `scaleStep` less each
//               step, down to `minScale` of the device's in each direction
//               (the UI and text always stay at full resolution).
// Only what is drawn changes, never the game's pace.
//
// It never changes frame to frame: frames are averaged over a window; it
// lowers only above `lowerAbove` of the budget and raises only after frames
// kept below `raiseBelow` of it for `raiseAfter` seconds (the band between
// the two changes nothing); after a change it waits `settle` seconds before
// it measures again; and a step it left because it proved too slow is tried
// again only after `retryWait` seconds, twice as long each time it fails
// again within that time (up to `retryWaitMax`). A single frame counts
// for at most two budgets, so a stall (a level loading) moves nothing on
// its own. A plain value with no clock of its own: the
// frame times it is fed are its clock.
#include <vector>

namespace engine {

struct AdaptiveQualityDef {
  float budget = 1.0f / 60.0f;  // seconds a frame may take
  float lowerAbove = 1.25f;     // of the budget, averaged: step down
  float raiseBelow = 1.05f;     // of the budget, averaged: room to step up
  float window = 0.5f;          // seconds of frames averaged
  float raiseAfter = 2.0f;      // seconds of room before a step up
  float settle = 1.0f;          // seconds after a change before measuring
  float retryWait = 10.0f;      // seconds before a step that proved too slow is tried again
  float retryWaitMax = 120.0f;
  float minScale = 0.5f;        // of the device's resolution, in each direction
  float scaleStep = 0.125f;
};

// What the renderer draws at one step.
struct QualitySettings {
  bool antiAliasing = true;  // multisampling, or the renderer's edge smoothing
  bool softShadows = true;
  float renderScale = 1.0f;  // of the 3D scene's resolution, in each direction

  bool operator==(const QualitySettings&) const = default;
};

class AdaptiveQuality {
 public:
  explicit AdaptiveQuality(const AdaptiveQualityDef& def = {});

  // One frame took `seconds`. True when the step changed with it.
  bool Frame(float seconds);
  // Forgets the frames measured so far and waits `settle` again (after a
  // pause, a resize, a stall that is no measure of the drawing).
  void Restart();

  // Holds `step` (0: best quality) whatever the frames take; -1 adapts again
  // from the step held.
  void Pin(int step);
  bool pinned() const { return pinned_; }

  int step() const { return step_; }
  int stepCount() const { return static_cast<int>(steps_.size()); }
  QualitySettings settings() const { return steps_[step_]; }
  QualitySettings SettingsOf(int step) const;
  int changes() const { return changes_; }  // steps taken, either way

 private:
  void Change(int to);

  AdaptiveQualityDef def_;
  std::vector<QualitySettings> steps_;
  std::vector<float> retryAt_;    // clock time before which a step is not tried again
  std::vector<float> retryWait_;  // the wait after its next failure
  int step_ = 0;
  bool pinned_ = false;
  int changes_ = 0;
  float clock_ = 0;         // seconds of frames fed
  float settleUntil_ = 0;   // no measuring before
  float windowTime_ = 0, windowSum_ = 0;  // the frames being averaged
  float roomSince_ = -1;    // clock time since frames kept below raiseBelow, -1 when not
  float heldSince_ = 0;     // clock time of the last change
  int frames_ = 0;
};

}  // namespace engine
