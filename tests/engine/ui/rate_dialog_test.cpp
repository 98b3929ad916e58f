#include "engine/platform/rate_dialog.h"

#include <gtest/gtest.h>

#include "engine/app/screen.h"
#include "engine/input/keys.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "tests/support/harness.h"

namespace engine {
namespace {

using hoopsort::testing::Harness;

// A game canvas with one big button under where the dialog opens.
struct RateDialogFixture : ::testing::Test {
  Harness h;
  int clicks = 0;
  void SetUp() override {
    Screen::SetSize(540, 960);
    SceneObject* cam = h.scene().CreateObject("Main Camera");
    cam->SetPosition({0, 0, -10});
    Camera* c = cam->AddComponent<Camera>();
    c->nearClipPlane = 1.0f;
    SceneObject* canvas = h.scene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->SetLocalScale(Vec3(0.01f));
    SceneObject* under = h.scene().CreateObject("under", canvas);
    under->AddComponent<Image>()->size = {1000, 1000};
    under->AddComponent<Button>()->AddListener([this] { ++clicks; });
    h.scene().CreateObject("EventSystem")->AddComponent<EventSystem>();
  }
  // Taps the screen point of a dialog element.
  void Tap(SceneObject* element) { h.TapWorld(element->position()); }
  SceneObject* Child(RateDialog& d, const char* name) {
    for (SceneObject* o : d.dialog()->GetChild(1)->children())
      if (o->name == name) return o;
    return nullptr;
  }
};

TEST_F(RateDialogFixture, OpensOnceSwallowsTouchesAndEitherButtonClosesIt) {
  RateDialog dialog;
  LogCapture log;
  dialog.Show();
  dialog.Show();  // already open: still one dialog
  ASSERT_TRUE(dialog.open());
  EXPECT_EQ(dialog.shown(), 2);
  int dialogs = 0;
  for (SceneObject* root : h.scene().roots()) dialogs += root->name == RateDialog::kObjectName;
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(log.Contains("Enjoying hoopsort?"));
  SceneObject* title = Child(dialog, "title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetComponent<Text>()->text, "Enjoying hoopsort?");

  // A tap beside the card reaches nothing under it.
  h.TapWorld({3.0f, -3.0f, 0.0f});
  h.Frames(3);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(dialog.open());

  // Pressed on one button and released on the other: no answer.
  h.TouchWorld(Child(dialog, RateDialog::kRateName)->position(), TouchPhase::Began);
  h.TouchWorld(Child(dialog, RateDialog::kLaterName)->position(), TouchPhase::Ended);
  h.Frames(3);
  EXPECT_TRUE(dialog.open());

  Tap(Child(dialog, RateDialog::kLaterName));
  h.Frames(3);
  EXPECT_FALSE(dialog.open());
  EXPECT_EQ(dialog.rated(), 0);
  EXPECT_EQ(clicks, 0) << "the closing tap stays with the dialog";
  EXPECT_TRUE(log.Contains("rate prompt: not now"));

  // Closed: touches reach the game again.
  h.TapWorld({3.0f, -3.0f, 0.0f});
  h.Frames(3);
  EXPECT_EQ(clicks, 1);

  dialog.Show();
  ASSERT_TRUE(dialog.open());
  h.Frames(1);
  Tap(Child(dialog, RateDialog::kRateName));
  h.Frames(3);
  EXPECT_FALSE(dialog.open());
  EXPECT_EQ(dialog.rated(), 1);
  EXPECT_EQ(clicks, 1);
}

// Enter rates and Escape says "not now"; a key the dialog answers or
// ignores never reaches what lies under it.
TEST_F(RateDialogFixture, EnterRatesEscapeDeclinesAndTheKeysStayWithTheDialog) {
  ScriptedKeys keys;
  h.app().SetKeySource(&keys);
  RateDialog dialog;
  struct Case {
    Key key;
    bool open;
    int rated;
  };
  dialog.Show();
  for (const Case& c : {Case{Key::R, true, 0}, Case{Key::Escape, false, 0}, Case{Key::Enter, false, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.key));
    if (!dialog.open()) dialog.Show();
    keys.PushKey(c.key);
    h.Frames(1);
    EXPECT_EQ(dialog.open(), c.open);
    EXPECT_EQ(dialog.rated(), c.rated);
    EXPECT_TRUE(Input::keyPresses().empty()) << "the key went on past the dialog";
  }
  dialog.Close(false);
  keys.PushKey(Key::Enter);
  h.Frames(1);
  EXPECT_EQ(Input::keyPresses().size(), 1u) << "closed, the dialog takes no keys";
  h.app().SetKeySource(nullptr);
}

}  // namespace
}  // namespace engine
