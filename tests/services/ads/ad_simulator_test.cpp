// The desktop ad simulator behind Ads, through the headless frame loop: the
// load, the overlay with its countdown, the reward at the end, closing early,
// pausing, and the overlay taking every touch while it is shown.
#include "engine/platform/ad_simulator.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/input/keys.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/event_system.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "services/ads.h"
#include "services/util.h"
#include "services/touch_feed.h"
#include "tests/support/harness.h"

namespace hoopsort {
namespace {

using engine::AdSimulator;

constexpr float kFrame = 0.1f;
// Twenty characters long, which is the length the log test expects to read after the first four.
constexpr const char* kKey = "abcd-1234-secret-key";

// Counts, every frame, what play would see of the touches.
struct TouchProbe : engine::BehaviourOf<TouchProbe> {
  int framesWithTouches = 0;
  void Update() override {
    if (!Util::touches->empty()) ++framesWithTouches;
  }
};

// SetUp only builds the scene and registers the simulator. Ads starts on the first frame, so each
// test runs one before it asks for a video, and can still change the key or capture the log before
// that.
class Simulator : public ::testing::Test {
 protected:
  void SetUp() override {
    Util::Reset();
    engine::Scene& scene = h.scene();
    auto* eye = scene.CreateObject("Main Camera");
    eye->AddComponent<engine::Camera>();
    eye->SetPosition({0, 0, -10});
    scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    scene.CreateObject("TouchFeed")->AddComponent<TouchFeed>();
    probe = scene.CreateObject("probe")->AddComponent<TouchProbe>();

    // The game's own canvas with a full-screen button, created before the
    // simulator's objects exist and so earlier in the hierarchy.
    auto* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    // Canvas and button sit at the origin, in front of the camera, so a tap at {0, 0, 0} lands on
    // the button.
    canvas->SetPosition({0, 0, 0});
    auto* button = scene.CreateObject("store", canvas);
    button->AddComponent<engine::Image>()->size = {100, 100};
    button->AddComponent<engine::Button>()->AddListener([this] { ++gameClicks; });

    engine::AdService::SetCurrent(&simulator);
    ads = scene.CreateObject("Ads")->AddComponent<Ads>();
    ads->androidGameId = kKey;
  }
  void TearDown() override {
    // These pointers are static and would otherwise still point into this fixture when the next
    // test begins.
    engine::AdService::SetCurrent(nullptr);
    AdsManager::ads = nullptr;
    Util::Reset();
  }
  // Adding a half rounds to the nearest frame. 0.6 / 0.1f comes out just under 6, and plain
  // truncation would run 5 frames.
  void Seconds(double s) { h.Frames(static_cast<int>(s / kFrame + 0.5)); }
  // A failed ASSERT here returns from this helper only; the calling test goes on.
  void WaitUntilReady() { ASSERT_TRUE(h.RunUntil([] { return AdsManager::IsRewardedReady(); }, 30)); }
  void TapAt(engine::Vec3 world) {
    h.touches().PushTap(h.ToScreen(world));
    h.Frames(2);
  }
  // An empty string means no overlay or no text of that name, so comparing with a digit also
  // proves that the overlay is up.
  std::string CountdownText() const {
    engine::SceneObject* overlay = simulator.overlay().Get();
    if (!overlay) return "";
    for (engine::Text* t : overlay->GetComponentsInChildren<engine::Text>())
      if (t->sceneObject()->name == "countdown") return t->text;
    return "";
  }

  // Must stay declared before `h`: members are destroyed in reverse order.
  AdSimulator simulator;  // outlives the harness's scene
  testing::Harness h{kFrame};
  Ads* ads = nullptr;
  TouchProbe* probe = nullptr;
  int gameClicks = 0;
};

TEST_F(Simulator, LoadsShowsCountsDownAndPaysAtTheEnd) {
  // Capturing starts before the first frame because that is when the key is logged.
  engine::LogCapture log;
  h.Frames(1);  // Ads starts and initialises the simulator
  EXPECT_TRUE(log.Contains("abcd\u2026(20 chars)"));
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find(kKey), std::string::npos) << line;

  EXPECT_FALSE(AdsManager::IsRewardedReady()) << "still loading";
  // The two waits bracket the load: not ready after 0.5 s more, ready after 1.1 s.
  Seconds(0.5);
  EXPECT_FALSE(AdsManager::IsRewardedReady());
  Seconds(0.6);
  EXPECT_TRUE(AdsManager::IsRewardedReady());

  int paid = 0;
  AdsManager::Rewarded([&] { ++paid; });
  engine::SceneObject* overlay = simulator.overlay().Get();
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(AdsManager::IsRewardedReady()) << "the shown video is used up";
  EXPECT_EQ(overlay->GetComponent<engine::Canvas>()->sortingOrder, engine::Canvas::kOverlaySortingOrder);
  EXPECT_EQ(engine::Canvas::InDrawOrder().back(), overlay->GetComponent<engine::Canvas>()) << "drawn last, on top";
  bool titled = false;
  for (engine::Text* t : overlay->GetComponentsInChildren<engine::Text>()) titled |= t->text == "rewarded video";
  EXPECT_TRUE(titled);
  EXPECT_EQ(CountdownText(), "5");

  // The countdown rounds up: 1.5 s into a five-second video leaves 3.5 s and shows 4, and the last
  // 0.2 s still show 1.
  Seconds(1.5);
  EXPECT_EQ(CountdownText(), "4");
  Seconds(3.3);  // 4.8 s into the video
  EXPECT_EQ(CountdownText(), "1");
  EXPECT_EQ(paid, 0);
  ASSERT_TRUE(h.RunUntil([&] { return paid > 0; }, 4));
  EXPECT_FALSE(simulator.overlay()) << "the overlay goes with the end of the video";
  EXPECT_TRUE(log.Contains("reward for rewardedVideo"));

  // The next video loads again.
  Seconds(0.5);
  EXPECT_FALSE(AdsManager::IsRewardedReady());
  Seconds(0.6);
  EXPECT_TRUE(AdsManager::IsRewardedReady());
  // The second video is loaded but never asked for, so the first callback must not be paid again.
  Seconds(10);
  EXPECT_EQ(paid, 1);
}

TEST_F(Simulator, TheOverlayTakesEveryTouchAndItsCloseButtonPaysNothing) {
  h.Frames(1);
  WaitUntilReady();
  TapAt({0, 0, 0});
  EXPECT_EQ(gameClicks, 1) << "the game's button works before the video";
  // The tap before the video may have been counted already, so the check below compares with this
  // value and not with zero.
  const int touchedBefore = probe->framesWithTouches;

  int paid = 0;
  AdsManager::Rewarded([&] { ++paid; });
  h.Frames(1);
  TapAt({0, 0, 0});  // on the game's button, under the overlay
  EXPECT_EQ(gameClicks, 1);
  EXPECT_EQ(probe->framesWithTouches, touchedBefore) << "play sees no touch while the video is shown";
  ASSERT_TRUE(simulator.overlay());

  int toldClosed = 0;
  ads->closedEarly = [&] { ++toldClosed; };
  TapAt(simulator.closeButton()->position());
  EXPECT_FALSE(simulator.overlay()) << "closed";
  // Closing starts the next load at once, without waiting for another request.
  EXPECT_EQ(simulator.state(), AdSimulator::State::Loading);
  // Twice the length of the video, so a reward that was merely delayed by closing would show up
  // here.
  Seconds(10);
  EXPECT_EQ(paid, 0) << "closing early pays nothing";
  EXPECT_EQ(toldClosed, 1) << "and says so, once";

  TapAt({0, 0, 0});
  EXPECT_EQ(gameClicks, 2) << "touches reach the game again";
}

TEST_F(Simulator, EscapeOrEnterClosesTheVideoAndTheKeyStopsThere) {
  engine::ScriptedKeys keys;
  h.app().SetKeySource(&keys);
  h.Frames(1);
  for (engine::Key key : {engine::Key::Escape, engine::Key::Enter}) {
    SCOPED_TRACE(static_cast<int>(key));
    // On the second round this waits for the load that began when the first key closed the video.
    WaitUntilReady();
    int paid = 0;
    AdsManager::Rewarded([&] { ++paid; });
    h.Frames(1);
    ASSERT_TRUE(simulator.overlay());
    keys.PushKey(key);
    h.Frames(1);
    EXPECT_FALSE(simulator.overlay());
    // Checked right after the frame that delivered the key, while an unconsumed press would still
    // be listed.
    EXPECT_TRUE(engine::Input::keyPresses().empty()) << "the game under the video saw the key";
    Seconds(6);
    EXPECT_EQ(paid, 0);
  }
  // `keys` is local to this test while the harness lives on in the fixture, so the app must let go
  // of it first.
  h.app().SetKeySource(nullptr);
}

TEST_F(Simulator, PauseStopsTheCountdownAndResumeGoesOn) {
  h.Frames(1);
  WaitUntilReady();
  int paid = 0;
  AdsManager::Rewarded([&] { ++paid; });
  Seconds(2);
  const double left = simulator.remaining();
  // The tolerance allows for one frame of 0.1 s more or less.
  EXPECT_NEAR(left, 3.0, 0.11);

  h.app().Pause(true);
  Seconds(10);
  // Exact equality is intended: a paused frame may not take even a fraction off the time.
  EXPECT_EQ(simulator.remaining(), left);
  EXPECT_EQ(paid, 0);
  EXPECT_TRUE(simulator.overlay());

  h.app().Pause(false);
  // Together with the 2 s before the pause this makes 4.8 s of five, so the reward is still due.
  // Had the ten paused seconds counted, it would have been paid by now.
  Seconds(2.8);
  EXPECT_EQ(paid, 0);
  ASSERT_TRUE(h.RunUntil([&] { return paid > 0; }, 4));
  EXPECT_EQ(paid, 1);
}

TEST_F(Simulator, AVideoAskedForBeforeItIsReadyFailsAndPaysNothing) {
  h.Frames(1);
  int paid = 0;
  engine::LogCapture log;
  // The request is dropped, not queued: the video becomes ready during the wait below, yet this
  // callback is never paid.
  AdsManager::Rewarded([&] { ++paid; });
  EXPECT_TRUE(log.Contains("no rewarded video ready yet"));
  EXPECT_FALSE(simulator.overlay());
  Seconds(10);
  EXPECT_EQ(paid, 0);
  EXPECT_TRUE(AdsManager::IsRewardedReady()) << "the load went on";
}

TEST_F(Simulator, AnEmptyKeyIsRefusedAndNoVideoEverLoads) {
  // Has to happen before the first frame, when Ads hands the key over.
  ads->androidGameId.clear();
  engine::LogCapture log;
  h.Frames(1);
  EXPECT_TRUE(log.Contains("without an application key"));
  // Well past the load time of about a second, so a video still not ready is not just slow.
  Seconds(3);
  EXPECT_FALSE(AdsManager::IsRewardedReady());
  EXPECT_EQ(simulator.state(), AdSimulator::State::Uninitialized);
}

TEST(SimulatorAcrossScenes, ANewSceneGetsTheSimulatorsObjectAndTheVideoPlaysThere) {
  AdSimulator simulator;
  engine::AdService::SetCurrent(&simulator);
  for (int run = 0; run < 2; ++run) {
    // A new harness, and with it a new scene, is made on each run while the simulator stays. The
    // second run passes only if the simulator sets itself up again in the new scene and does not
    // rely on objects that went with the first.
    testing::Harness h(kFrame);
    h.scene().CreateObject("Ads")->AddComponent<Ads>()->androidGameId = kKey;
    h.Frames(1);
    ASSERT_TRUE(h.scene().Find(AdSimulator::kObjectName)) << run;
    if (run == 0) continue;  // the first scene goes away while the video loads
    ASSERT_TRUE(h.RunUntil([] { return AdsManager::IsRewardedReady(); }, 30));
    int paid = 0;
    AdsManager::Rewarded([&] { ++paid; });
    EXPECT_TRUE(h.RunUntil([&] { return paid == 1; }, 60));
  }
  // There is no fixture here to clear the static pointers, and `simulator` is about to go out of
  // scope.
  engine::AdService::SetCurrent(nullptr);
  AdsManager::ads = nullptr;
}

}  // namespace
}  // namespace hoopsort
