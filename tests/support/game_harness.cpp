/*
 * Makes the fakes the current platform services, then loads a real game session fed by scripted
 * touches and keys. A world point becomes a screen point through the main camera, is pushed to the
 * touch script and takes effect as frames run. The current services are shared state that the
 * destructor clears, so only one harness should live at a time.
 */
#include "tests/support/game_harness.h"

#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "puzzle/playable.h"
#include "motion/scene_object_extension.h"
#include "services/util.h"

namespace hoopsort::testing {

namespace {

GameSessionDef CheckedLevels() {
  GameSessionDef def;
  def.levelCheck = WhyUnplayable;
  return def;
}

}  // namespace

GameHarness::GameHarness(engine::FakeAdService::Mode ads) : ads_(ads), session_(CheckedLevels()) {
  engine::Preferences::SetCurrent(&prefs_);
  engine::Attribution::SetCurrent(&attribution_);
  engine::RatePrompt::SetCurrent(&rate_);
  engine::AdService::SetCurrent(&ads_);
  engine::NotificationScheduler::SetCurrent(&reminders_);
  engine::Audio::SetCurrent(&audio_);
  engine::TextShare::SetCurrent(&share_);
  // Loading follows the SetCurrent calls, so a service used during it is already the fake.
  loaded_ = session_.Load();
  Util::SetHaptics(&haptics_);
  session_.app().SetTouchSource(&touches_);
  session_.app().SetKeySource(&keys_);
}

GameHarness::~GameHarness() {
  // session_ is declared last and so destroyed first, after this body: its own teardown finds
  // these services already null.
  engine::Audio::SetCurrent(nullptr);
  engine::TextShare::SetCurrent(nullptr);
  Util::SetHaptics(nullptr);
  engine::NotificationScheduler::SetCurrent(nullptr);
  engine::AdService::SetCurrent(nullptr);
  engine::RatePrompt::SetCurrent(nullptr);
  engine::Attribution::SetCurrent(nullptr);
  engine::Preferences::SetCurrent(nullptr);
}

void GameHarness::Frames(int n) { session_.app().RunFrames(n); }

bool GameHarness::RunUntil(const std::function<bool()>& done, int maxFrames) {
  return session_.app().RunUntil(done, maxFrames);
}

engine::Vec2 GameHarness::ToScreen(engine::Vec3 world) const {
  engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(world);
  return {s.x, s.y};
}

engine::Vec3 GameHarness::PostPoint(int post) const {
  const Post& p = *Post::pool.at(post);
  // The collider's center is local to the box, hence TransformPoint; without a box or collider the
  // post's own position serves.
  if (engine::SceneObject* box = SceneObjectExtension::Child(p.go.Get(), "box"))
    if (auto* c = box->GetComponent<engine::BoxCollider>()) return box->TransformPoint(c->center);
  return p.go->position();
}

void GameHarness::WaitForTouches() {
  // A player's next tap comes after the screen has settled; tests of the
  // guard itself push their touches straight to touches().
  RunUntil([] { return !engine::Input::TouchesGuarded(); }, 120);
}

void GameHarness::Touch(engine::Vec3 world, engine::TouchPhase phase, int fingerId) {
  // Only a beginning touch waits; later phases go straight in, and the caller runs the frames.
  if (phase == engine::TouchPhase::Began) WaitForTouches();
  touches_.PushTouch(ToScreen(world), phase, fingerId);
}

void GameHarness::Tap(engine::Vec3 world) {
  WaitForTouches();
  touches_.PushTap(ToScreen(world));
  Frames(2);
}

bool GameHarness::PressButton(const std::string& name) {
  for (engine::SceneObject* b : game().button(name))
    if (b->activeInHierarchy()) {
      Tap(b->position());
      // Stops at once, as the tap's frames may have changed the buttons being looped over.
      return true;
    }
  return false;
}

void GameHarness::PressKey(engine::Key key, bool ctrl) {
  keys_.PushKey(key, ctrl);
  Frames(1);
}

}  // namespace hoopsort::testing
