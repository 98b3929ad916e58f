/*
 * Runs a pretend rewarded video as a state machine: Uninitialized, Loading, Ready, Showing, then
 * back to Loading. A behaviour on an object in the active scene feeds it each frame with touches,
 * then keys, then elapsed time. Tick turns a finished load into Ready and a finished countdown
 * into a reward, while Close ends a show with the closed-early event instead. The driver and the
 * overlay belong to a scene and may vanish with it, so they are held as Refs and checked before
 * use.
 */
#include "engine/platform/ad_simulator.h"
#include "engine/locale/locale.h"

#include <cmath>

#include "engine/app/screen.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {

// Ticks the simulator once per frame, before the UI's event system and the
// game's touch feed, so the overlay takes the touches first.
class AdSimulatorDriver : public BehaviourOf<AdSimulatorDriver> {
 public:
  AdSimulator* simulator = nullptr;
  int UpdateOrder() const override { return UpdateStage::kAdOverlay; }
  void Update() override {
    // The pointer is cleared before the driver object is destroyed, so an Update that still comes
    // afterwards does nothing.
    if (!simulator) return;
    // Input comes before time: if Escape arrives in the frame that would end the countdown, the
    // video closes unpaid and Tick already counts towards the next load.
    simulator->TakeTouches();
    simulator->TakeKeys();
    simulator->Tick(Time::unscaledDeltaTime());
  }
};

// A hair past zero counts as done, so N frames of 1/N s end a one-second wait.
constexpr double kDoneEpsilon = 1e-4;
constexpr float kCloseSize = 120.0f;  // pixels

// %g drops trailing zeros: 1.0 gives "1 s" and 2.5 gives "2.5 s".
std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g s", s);
  return buf;
}

}  // namespace

AdSimulator::AdSimulator(AdSimulatorDef def) : def_(def) {}

AdSimulator::~AdSimulator() {
  if (auto* driver = driver_.Get()) {
    driver->GetComponent<AdSimulatorDriver>()->simulator = nullptr;
    Destroy(driver);
  }
}

// An empty key leaves the state Uninitialized, so later shows are refused. A repeated call neither
// restarts the load nor changes the state; it only makes sure the driver is in the active scene.
void AdSimulator::Initialize(const std::string& appKey) {
  if (appKey.empty()) {
    LogError("ads: cannot initialise without an application key (androidGameId is empty); no videos");
    return;
  }
  if (state_ != State::Uninitialized) {
    Log("ads: already initialised; application key " + MaskedKey(appKey) + " ignored");
    EnsureDriver();
    return;
  }
  Log("ads: simulator initialised with application key " + MaskedKey(appKey) +
      "; a rewarded video loads in " + Seconds(def_.loadSeconds));
  StartLoading();
  EnsureDriver();
}

void AdSimulator::StartLoading() {
  state_ = State::Loading;
  loadLeft_ = def_.loadSeconds;
}

// Keeps a driver that already lives in the active scene and replaces one from another scene. With
// no active scene driver_ stays null, and no frame ticks the simulator until a later call finds a
// scene.
void AdSimulator::EnsureDriver() {
  Scene* scene = Scene::ActiveOrNull();
  SceneObject* driver = driver_.Get();
  if (driver && driver->scene() == scene) return;
  if (driver) {
    driver->GetComponent<AdSimulatorDriver>()->simulator = nullptr;
    Destroy(driver);
  }
  driver_ = nullptr;
  if (!scene) return;
  driver = scene->CreateObject(kObjectName);
  driver->AddComponent<AdSimulatorDriver>()->simulator = this;
  driver_ = driver;
}

// Only Ready goes on to a show. The other states log the refusal and post no event, so a caller
// hears nothing back.
void AdSimulator::ShowRewardedVideo(const std::string& placement) {
  // The scene may have changed since the last request; the load goes on in the new one.
  if (state_ != State::Uninitialized) EnsureDriver();
  switch (state_) {
    case State::Uninitialized:
      Log("ads: not initialised; no rewarded video for " + placement);
      return;
    case State::Loading:
      Log("ads: no rewarded video ready yet; the request for " + placement + " fails");
      return;
    case State::Showing:
      Log("ads: a rewarded video is already showing; the request for " + placement + " fails");
      return;
    case State::Ready:
      break;
  }
  state_ = State::Showing;
  placement_ = placement;
  // Must be set before BuildOverlay, which lays out the overlay at once and writes the first
  // countdown number from it.
  remaining_ = def_.videoSeconds;
  closePressed_ = false;
  BuildOverlay();
  Log("ads: showing a rewarded video (" + placement + ", " + Seconds(def_.videoSeconds) + ")");
}

// Repeated calls with the same value are ignored. Pausing stops Tick alone: touches and keys are
// still handled, so a paused video can be closed.
void AdSimulator::OnApplicationPause(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  if (state_ == State::Showing)
    Log(paused ? "ads: rewarded video paused" : "ads: rewarded video resumed");
}

// The state check lets one show post at most one closed-early event, however often this is called.
void AdSimulator::Close() {
  if (state_ != State::Showing) return;
  Log("ads: rewarded video closed before the end; no reward");
  RemoveOverlay();
  StartLoading();
  PostClosedEarly(placement_);
}

// One call finishes at most one phase: a 3 s step on a 1 s load stops at Ready and the other 2 s
// are dropped.
void AdSimulator::Tick(float dt) {
  if (paused_ || dt <= 0) return;
  switch (state_) {
    case State::Uninitialized:
    case State::Ready:
      return;
    case State::Loading:
      loadLeft_ -= dt;
      if (loadLeft_ <= kDoneEpsilon) {
        state_ = State::Ready;
        Log("ads: a rewarded video is ready");
      }
      return;
    case State::Showing:
      if (!overlay_) {  // the scene went away under the video
        Log("ads: the rewarded video lost its screen; no reward");
        // No event is posted on this path, so neither the reward nor the closed-early listeners
        // hear of it.
        StartLoading();
        EnsureDriver();
        return;
      }
      remaining_ -= dt;
      if (remaining_ > kDoneEpsilon) {
        LayoutOverlay();
        return;
      }
      remaining_ = 0;
      Log("ads: rewarded video watched to the end; reward for " + placement_);
      RemoveOverlay();
      StartLoading();
      // The state has left Showing before the reward is queued.
      PostReward(placement_);
      return;
  }
}

void AdSimulator::TakeTouches() {
  if (state_ != State::Showing) return;
  const auto& touches = Input::touches();
  if (!touches.empty()) {
    // Only the first touch can work the close button; the others are just consumed.
    const TouchPoint& t = touches.front();
    SceneObject* close = close_.Get();
    const Camera* cam = Camera::main();
    const Image* image = close ? close->GetComponent<Image>() : nullptr;
    const bool over = cam && image && image->HitTest(*cam, t.position);
    if (t.phase == TouchPhase::Began) {
      // A click needs both ends on the button: pressing it and sliding off, or pressing elsewhere
      // and sliding on, does not close the video.
      closePressed_ = over;
    } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      const bool click = closePressed_ && over && t.phase == TouchPhase::Ended;
      closePressed_ = false;
      // Click runs Close, which destroys the overlay, so nothing after this may use close or
      // image.
      if (click) close->GetComponent<Button>()->Click();
    }
  }
  // Also reached when the click has just closed the video, so the closing release does not go on
  // to the game.
  Input::ConsumeTouches();
}

void AdSimulator::TakeKeys() {
  if (state_ != State::Showing) return;
  // Escape or Enter is the close button: the video ends without a reward.
  if (Input::KeyPressed(Key::Escape) || Input::KeyPressed(Key::Enter)) Close();
  // Consumed after a close too, so the same Escape does not act on the game as well.
  Input::ConsumeKeys();
}

void AdSimulator::BuildOverlay() {
  RemoveOverlay();
  SceneObject* driver = driver_.Get();
  if (!driver) return;
  Scene* scene = driver->scene();
  SceneObject* overlay = scene->CreateObject(kOverlayName, driver);
  overlay->AddComponent<Canvas>()->sortingOrder = Canvas::kOverlaySortingOrder;

  // The backdrop must stay the overlay's first child: LayoutOverlay finds it with GetChild(0) and
  // gives it its size.
  auto* backdrop = scene->CreateObject("backdrop", overlay)->AddComponent<Image>();
  backdrop->color = Color(0.0f, 0.0f, 0.0f, 0.92f);

  auto* title = scene->CreateObject("title", overlay)->AddComponent<Text>();
  title->text = Tr(kTitle);
  title->fontSize = 56.0f;
  title->bold = true;
  title->size = {520.0f, 80.0f};
  title->sceneObject()->SetLocalPosition({0.0f, 60.0f, 0.0f});

  auto* countdown = scene->CreateObject("countdown", overlay)->AddComponent<Text>();
  countdown->fontSize = 96.0f;
  countdown->size = {300.0f, 120.0f};
  countdown->sceneObject()->SetLocalPosition({0.0f, -60.0f, 0.0f});

  SceneObject* close = scene->CreateObject(kCloseName, overlay);
  auto* closeImage = close->AddComponent<Image>();
  closeImage->color = Color(0.25f, 0.25f, 0.25f, 1.0f);
  closeImage->size = {kCloseSize, kCloseSize};
  auto* closeLabel = scene->CreateObject("label", close)->AddComponent<Text>();
  closeLabel->text = Tr("close");
  closeLabel->fontSize = 32.0f;
  closeLabel->size = {kCloseSize, kCloseSize};
  // The listener holds a bare this, so the button must not be clicked once the simulator is gone.
  close->AddComponent<Button>()->AddListener([this] { Close(); });

  // The Refs must be set before LayoutOverlay, which returns at once without overlay_.
  overlay_ = overlay;
  close_ = close;
  countdown_ = countdown;
  LayoutOverlay();
}

// One canvas unit is one screen pixel: the canvas stands just in front of the
// camera, facing the way it looks, scaled to the view's height there.
void AdSimulator::LayoutOverlay() {
  // Runs on building and on each tick that leaves the video running, so the overlay follows camera
  // moves and window resizes.
  SceneObject* overlay = overlay_.Get();
  if (!overlay) return;
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  if (Camera* cam = Camera::main()) {
    const SceneObject* eye = cam->sceneObject();
    // Twice the near distance keeps the canvas clear of the near clipping plane.
    const float distance = cam->nearClipPlane * 2.0f;
    const float viewHeight = cam->ViewHeightAt(distance);
    overlay->GetComponent<Canvas>()->worldCamera = cam;
    overlay->SetPosition(eye->position() + eye->forward() * distance);
    overlay->SetRotation(eye->rotation());
    // With a view 0.6 high at that distance and a 600-pixel screen the scale is 0.001, so 600
    // units fill the height.
    overlay->SetLocalScale(Vec3(viewHeight / h));
  }
  // The backdrop reaches a little past the edges.
  overlay->GetChild(0)->GetComponent<Image>()->size = {w * 1.05f, h * 1.05f};
  // On a 1920 by 1080 screen the centre lands at (870, 450); with a half size of 60 that leaves 30
  // pixels to the top and right edges.
  if (SceneObject* close = close_.Get())
    close->SetLocalPosition({w * 0.5f - kCloseSize * 0.75f, h * 0.5f - kCloseSize * 0.75f, 0.0f});
  // Rounds up, so 4.2 s left shows 5. The epsilon keeps a tiny excess such as 4.00005 from showing
  // 5 instead of 4.
  if (Text* countdown = countdown_.Get())
    countdown->text = std::to_string(static_cast<int>(std::ceil(remaining_ - kDoneEpsilon)));
}

// Does no harm without an overlay. Clearing closePressed_ keeps a press on one video from counting
// towards a click on the next.
void AdSimulator::RemoveOverlay() {
  if (SceneObject* overlay = overlay_.Get()) Destroy(overlay);
  overlay_ = nullptr;
  close_ = nullptr;
  countdown_ = nullptr;
  closePressed_ = false;
}

}  // namespace engine
