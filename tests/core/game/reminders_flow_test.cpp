#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "services/notification.h"
#include "tests/support/game_harness.h"

namespace hoopsort::testing {
namespace {

// One scheduler across two runs of the game: the quit of the first
// schedules the three reminders, the start of the second cancels them.
TEST(Reminders, AQuitSchedulesThreeAndTheNextStartCancelsThem) {
  engine::SetLogEcho(false);
  engine::RecordingNotificationScheduler device;
  {
    GameHarness h;
    ASSERT_TRUE(h.loaded()) << h.error();
    engine::NotificationScheduler::SetCurrent(&device);
    h.Frames(2);
    EXPECT_EQ(device.initializations, std::vector<bool>{true}) << "the start cancels what is pending";
    EXPECT_TRUE(device.scheduled.empty());
    h.Frames(60);
    EXPECT_TRUE(device.scheduled.empty()) << "play schedules nothing";
    h.session().app().Quit();
    auto reminders = Notification::Reminders();
    EXPECT_EQ(device.scheduled, std::vector<engine::LocalNotification>(reminders.begin(), reminders.end()));
  }
  size_t scheduled = device.scheduled.size();
  {
    GameHarness h;
    ASSERT_TRUE(h.loaded()) << h.error();
    engine::NotificationScheduler::SetCurrent(&device);
    h.Frames(2);
    EXPECT_EQ(device.initializations, (std::vector<bool>{true, true}));
    EXPECT_EQ(device.scheduled.size(), scheduled) << "a start schedules nothing";
  }
}

}  // namespace
}  // namespace hoopsort::testing
