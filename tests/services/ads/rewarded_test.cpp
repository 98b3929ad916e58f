// Rewarded videos through Ads and AdsManager, with the fake services: what a
// reward event pays, and what a video that is never ready or fails pays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/platform/ads.h"
#include "services/ads.h"
#include "tests/support/harness.h"

namespace hoopsort {
namespace {

using engine::FakeAdService;

// The current ad service and AdsManager::ads are shared by the whole process, so a test gets them
// through Install and TearDown clears them for the next one.
class Rewarded : public ::testing::Test {
 protected:
  // The service is made current and the key set before the frame runs, because Start is what hands
  // the key to the service. The mode is in place by then too.
  void Install(FakeAdService::Mode mode) {
    service.mode = mode;
    engine::AdService::SetCurrent(&service);
    ads = h.scene().CreateObject("Ads")->AddComponent<Ads>();
    ads->androidGameId = "k3y-of-the-game";
    h.Frames(1);  // Start
  }
  void TearDown() override {
    // The service is a member of the fixture, so the shared pointer to it must go before the
    // fixture does.
    engine::AdService::SetCurrent(nullptr);
    AdsManager::ads = nullptr;
  }
  // A request whose follow-up action counts into `paid`.
  static std::function<void()> Count(int& paid) {
    // The counter is held by reference, so it has to outlive every frame in which the action could
    // still run.
    return [&paid] { ++paid; };
  }

  testing::Harness h;
  FakeAdService service;
  Ads* ads = nullptr;
};

TEST_F(Rewarded, StartRegistersInitialisesWithTheKeyAndPassesPauses) {
  Install(FakeAdService::Mode::Ready);
  EXPECT_EQ(AdsManager::ads.Get(), ads);
  EXPECT_EQ(service.initializedWith, std::vector<std::string>{"k3y-of-the-game"});
  h.app().Pause(true);
  h.app().Pause(false);
  EXPECT_EQ(service.pauses, (std::vector<bool>{true, false}));
}

TEST_F(Rewarded, OneVideoPaysOnceAndOnlyInsideTheFrameLoop) {
  Install(FakeAdService::Mode::Ready);
  int paid = 0;
  engine::LogCapture log{engine::DebugLines::kKeep};
  AdsManager::Rewarded(Count(paid));
  EXPECT_EQ(log.Count("showing rewarded"), 1);
  EXPECT_EQ(paid, 0) << "the reward arrives as an event of a later frame, not inside the request";
  h.Frames(1);
  EXPECT_EQ(paid, 1);
  // A second reward event for the same request pays nothing more.
  service.EmitReward();
  // The first payment emptied the stored action, so this event finds nothing to run.
  h.Frames(2);
  EXPECT_EQ(paid, 1);
  EXPECT_FALSE(ads->rewadedVideoRewards) << "the action is spent";
  // The next request pays again.
  AdsManager::Rewarded(Count(paid));
  h.Frames(1);
  EXPECT_EQ(paid, 2);
}

TEST_F(Rewarded, TheLatestRequestIsTheOneThatPays) {
  // In this mode the fake pays nothing by itself, which leaves EmitReward as the one source of a
  // reward.
  Install(FakeAdService::Mode::Failing);
  int a = 0, b = 0;
  AdsManager::Rewarded(Count(a));
  AdsManager::Rewarded(Count(b));
  service.EmitReward();
  h.Frames(1);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

TEST_F(Rewarded, ARewardWithNoRequestWaitingDoesNothing) {
  Install(FakeAdService::Mode::Failing);
  service.EmitReward();
  h.Frames(1);  // nothing to pay, nothing breaks
  int paid = 0;
  AdsManager::Rewarded(Count(paid));
  h.Frames(3);
  EXPECT_EQ(paid, 0) << "an earlier reward event does not pay a later request";
}

TEST_F(Rewarded, AFollowUpMayAskForTheNextVideo) {
  Install(FakeAdService::Mode::Ready);
  int second = 0;
  // The inner request stores its action while the outer one is running. Clearing the stored action
  // after the call instead of before it would wipe out the new request, and second would stay 0.
  AdsManager::Rewarded([&] { AdsManager::Rewarded(Count(second)); });
  h.Frames(1);  // the first pays and asks again
  EXPECT_EQ(service.shows.size(), 2u);
  h.Frames(1);
  EXPECT_EQ(second, 1);
}

struct UnpaidCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  FakeAdService::Mode mode;
  bool ready;
};

class UnpaidVideo : public Rewarded, public ::testing::WithParamInterface<UnpaidCase> {};

TEST_P(UnpaidVideo, IsAskedForAnywayAndPaysNothing) {
  Install(GetParam().mode);
  // Readiness differs between the two cases and the outcome does not: Failing reports a ready
  // video and still pays nothing.
  EXPECT_EQ(AdsManager::IsRewardedReady(), GetParam().ready);
  int paid = 0;
  AdsManager::Rewarded(Count(paid));
  EXPECT_EQ(service.shows.size(), 1u) << "the request goes to the service without asking first";
  h.Frames(10);
  EXPECT_EQ(paid, 0);
  EXPECT_TRUE(ads->rewadedVideoRewards) << "the action waits for a reward or the next request";
}

INSTANTIATE_TEST_SUITE_P(Fakes, UnpaidVideo,
                         ::testing::Values(UnpaidCase{"NeverReady", FakeAdService::Mode::NeverReady, false},
                                           UnpaidCase{"Failing", FakeAdService::Mode::Failing, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rewarded, WithoutAnAdsBehaviourTheFacadeDoesNothing) {
  engine::AdService::SetCurrent(&service);
  int paid = 0;
  AdsManager::Rewarded(Count(paid));
  EXPECT_FALSE(AdsManager::IsRewardedReady());
  EXPECT_TRUE(service.shows.empty());

  Install(FakeAdService::Mode::Ready);
  // One frame lets the destruction take effect. From here on the plain pointer ads must not be
  // used; AdsManager::ads is the one that notices.
  h.scene().Destroy(ads->sceneObject());
  h.Frames(1);
  AdsManager::Rewarded(Count(paid));
  service.EmitReward();
  h.Frames(2);
  EXPECT_FALSE(AdsManager::IsRewardedReady()) << "a destroyed Ads is no Ads";
  EXPECT_TRUE(service.shows.empty());
  EXPECT_EQ(paid, 0);
}

// Up to 7 characters nothing of the key is shown, and from 8 on its first four: "abcdefgh" gives
// "abcd", an ellipsis and the length 8.
TEST(MaskedKey, ShowsAtMostFourCharactersAndTheLength) {
  struct Case {
    const char* key;
    const char* masked;
  } cases[] = {
      {"", "(empty)"},
      {"abc", "\u2026(3 chars)"},
      {"abcdefg", "\u2026(7 chars)"},
      {"abcdefgh", "abcd\u2026(8 chars)"},
      {"abcd-5678-wxyz", "abcd\u2026(14 chars)"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::MaskedKey(c.key), c.masked) << c.key;
}

}  // namespace
}  // namespace hoopsort
