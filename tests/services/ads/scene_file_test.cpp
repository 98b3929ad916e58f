// Ads and Notification come from the scene file, the application key with
// them, and start like any other behaviour.
#include <gtest/gtest.h>

#include "app/scene_types.h"
#include "engine/app/application.h"
#include "engine/assets/scene_loader.h"
#include "engine/platform/ads.h"
#include "engine/platform/notifications.h"
#include "engine/scene/scene.h"
#include "services/ads.h"
#include "services/notification.h"

namespace hoopsort {
namespace {

TEST(ServicesFromTheSceneFile, AdsTakesItsKeyAndBothStart) {
  // Comes before the first load, since the scene text names its components by type and the loader
  // has to know those names.
  RegisterSceneTypes();
  engine::FakeAdService ads;
  engine::RecordingNotificationScheduler reminders;
  engine::AdService::SetCurrent(&ads);
  engine::NotificationScheduler::SetCurrent(&reminders);
  {
    // The inner block ends the application and the scene while both fakes are still installed, so
    // nothing they do on the way out reaches a cleared service.
    engine::Scene scene;
    const auto result = engine::LoadSceneFromText(scene, R"({
      "objects": [
        { "name": "Ads", "components": [ { "type": "Ads", "androidGameId": "9f8e7d6c5b4a" } ] },
        { "name": "Notification", "components": [ { "type": "Notification" } ] }
      ] })");
    ASSERT_TRUE(result.ok()) << result.error;
    engine::Application app(scene);
    app.RunFrames(2);
    EXPECT_EQ(ads.initializedWith, std::vector<std::string>{"9f8e7d6c5b4a"});
    EXPECT_EQ(AdsManager::ads.Get(), scene.Find("Ads")->GetComponent<Ads>());
    EXPECT_EQ(reminders.initializations, std::vector<bool>{true});
    app.Quit();
    // Counted after Quit, which is the point by which the three reminders have to be scheduled.
    EXPECT_EQ(reminders.scheduled.size(), 3u);

    // The key is misspelt with a capital D. An unknown field fails the load and is named in the
    // error; if it were skipped, Ads would start without its key and nobody would be told.
    engine::Scene bad;
    const auto typo = engine::LoadSceneFromText(bad, R"({
      "objects": [ { "name": "Ads", "components": [ { "type": "Ads", "androidGameID": "x" } ] } ] })");
    EXPECT_FALSE(typo.ok());
    EXPECT_NE(typo.error.find("androidGameID"), std::string::npos) << typo.error;
  }
  // These three pointers are shared by the process and two of them point at locals of this test,
  // so they are cleared before it returns.
  AdsManager::ads = nullptr;
  engine::AdService::SetCurrent(nullptr);
  engine::NotificationScheduler::SetCurrent(nullptr);
}

}  // namespace
}  // namespace hoopsort
