// The menu's install button: it shows only while the platform has an
// install to offer, follows the offer while the menu is open, opens the
// browser's dialog once a press, and where the browser installs from its
// own menu the page says how.
#include "engine/platform/app_install.h"
#include "tests/core/game/play_helpers.h"
#include "ui/screen_reader.h"

namespace hoopsort::testing {
namespace {

using Offer = engine::AppInstall::Offer;

bool InstallShown(Game& game) {
  for (engine::SceneObject* b : game.button("install"))
    if (b->activeInHierarchy()) return true;
  return false;
}

class InstallOffer : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AppInstall::SetCurrent(&install);
    s.Begin();
  }
  void TearDown() override { engine::AppInstall::SetCurrent(nullptr); }
  Game& game() { return s.game(); }
  void OpenMenu() {
    ASSERT_TRUE(s.h->PressButton("burger"));
    s.h->Frames(2);
    ASSERT_TRUE(game().PageShown("settings"));
  }

  engine::RecordingAppInstall install;
  Started s{3};
};

TEST_F(InstallOffer, TheButtonShowsOnlyWithAnOfferAndFollowsIt) {
  OpenMenu();
  EXPECT_FALSE(InstallShown(game())) << "nothing to install, yet a button";

  // The browser's offer comes while the menu is open.
  install.offered = Offer::Prompt;
  s.h->Frames(1);
  ASSERT_TRUE(InstallShown(game()));
  EXPECT_EQ(DescribeForReader(game()).note.find("Home Screen"), std::string::npos);

  // A tap on it opens the dialog once, and the used offer takes the button away.
  s.h->WaitForTouches();
  ASSERT_TRUE(s.h->PressButton("install"));
  EXPECT_EQ(install.prompts, 1);
  s.h->Frames(1);
  EXPECT_FALSE(InstallShown(game()));

  // Closed and opened again with a new offer, the button is back.
  ASSERT_TRUE(s.h->PressButton("resume"));
  install.offered = Offer::Prompt;
  s.h->WaitForTouches();
  OpenMenu();
  EXPECT_TRUE(InstallShown(game()));
}

TEST_F(InstallOffer, ABrowserThatInstallsFromItsMenuIsToldHow) {
  install.offered = Offer::HowTo;
  OpenMenu();
  EXPECT_TRUE(InstallShown(game()));
  const std::string howTo = DescribeForReader(game()).note;
  EXPECT_NE(howTo.find("Share"), std::string::npos) << howTo;
  EXPECT_NE(howTo.find("Add to Home Screen"), std::string::npos) << howTo;

  // Another note took its place: the button brings the how-to back, and
  // opens no dialog.
  game().MenuNote("backed up");
  s.h->WaitForTouches();
  ASSERT_TRUE(s.h->PressButton("install"));
  EXPECT_EQ(DescribeForReader(game()).note, howTo);
  EXPECT_EQ(install.prompts, 0);
}

}  // namespace
}  // namespace hoopsort::testing
