#pragma once
// GameHarness: the real game (board and interface scenes) headless, with
// in-memory preferences, recording platform fakes (the sound device among
// them) and scripted touches.
// Whole flows are driven frame by frame through real touches.
#include <string>

#include "core/game.h"
#include "app/game_session.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/platform/ads.h"
#include "engine/platform/attribution.h"
#include "engine/platform/haptics.h"
#include "engine/platform/notifications.h"
#include "engine/platform/share.h"
#include "engine/prefs/memory_preferences.h"

namespace hoopsort::testing {

class GameHarness {
 public:
  // Preferences to start from can be set before the first frame through
  // prefs(); the game's creation step runs in the first frame.
  explicit GameHarness(engine::FakeAdService::Mode ads = engine::FakeAdService::Mode::Ready);
  ~GameHarness();

  bool loaded() const { return loaded_; }
  const std::string& error() const { return session_.error(); }

  Game& game() { return *session_.game(); }
  GameSession& session() { return session_; }
  engine::Scene& scene() { return session_.scene(); }
  engine::MemoryPreferences& prefs() { return prefs_; }
  engine::RecordingHaptics& haptics() { return haptics_; }
  engine::RecordingAudio& audio() { return audio_; }
  engine::RecordingAttribution& attribution() { return attribution_; }
  engine::RecordingRatePrompt& ratePrompt() { return rate_; }
  engine::FakeAdService& ads() { return ads_; }
  engine::RecordingNotificationScheduler& reminders() { return reminders_; }
  engine::RecordingTextShare& share() { return share_; }
  engine::ScriptedTouches& touches() { return touches_; }
  engine::ScriptedKeys& keys() { return keys_; }

  void Frames(int n);
  // Frames until `done` holds (true) or `maxFrames` ran (false).
  bool RunUntil(const std::function<bool()>& done, int maxFrames);

  // Screen point of a world point through the main camera.
  engine::Vec2 ToScreen(engine::Vec3 world) const;
  // The middle of post i's tap collider.
  engine::Vec3 PostPoint(int post) const;
  // Runs frames until a touch beginning now would reach the game (the
  // guard after a page change is over); none when it already would.
  void WaitForTouches();
  // A touch of one frame at a world point (a touch's first frame waits for
  // the guard after a page change, as a player's next tap would).
  void Touch(engine::Vec3 world, engine::TouchPhase phase, int fingerId = 0);
  // Down this frame, up the next (two frames run), once touches are taken.
  void Tap(engine::Vec3 world);
  void TapPost(int post) { Tap(PostPoint(post)); }
  // Taps the first active button of that name (two frames run); false when
  // there is none.
  bool PressButton(const std::string& name);
  // A key pressed in the next frame (one frame runs).
  void PressKey(engine::Key key, bool ctrl = false);

 private:
  engine::MemoryPreferences prefs_;
  engine::RecordingHaptics haptics_;
  engine::RecordingAudio audio_;
  engine::RecordingAttribution attribution_;
  engine::RecordingRatePrompt rate_;
  engine::FakeAdService ads_;
  engine::RecordingNotificationScheduler reminders_;
  engine::RecordingTextShare share_;
  engine::ScriptedTouches touches_;
  engine::ScriptedKeys keys_;
  GameSession session_;
  bool loaded_ = false;
};

}  // namespace hoopsort::testing
