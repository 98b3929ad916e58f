/*
 * Drives simulated touches through EventSystem and checks which buttons click and which drag
 * events fire, then checks how rich text is split into runs. The fixture sets up a camera, a
 * scaled canvas and the event system; tests add buttons in canvas units and touch them in world
 * positions. Expectations are checked after Frames has run.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include "engine/app/screen.h"
#include "tests/support/harness.h"

namespace engine {
namespace {

using hoopsort::testing::Harness;

struct UiFixture : ::testing::Test {
  Harness h;
  SceneObject* canvas = nullptr;
  void SetUp() override {
    Screen::SetSize(540, 960);
    SceneObject* cam = h.scene().CreateObject("Main Camera");
    cam->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    canvas = h.scene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->SetLocalScale(Vec3(0.01f));  // 100 canvas units = 1 world unit
    h.scene().CreateObject("EventSystem")->AddComponent<EventSystem>();
  }
  // The listener keeps the pointer, so the counter must outlive every frame in which the button
  // can be clicked.
  Button* AddButton(const char* name, Vec3 local, Vec2 size, int* clicks) {
    SceneObject* o = h.scene().CreateObject(name, canvas);
    o->SetLocalPosition(local);
    o->AddComponent<Image>()->size = size;
    Button* b = o->AddComponent<Button>();
    b->AddListener([clicks] { ++*clicks; });
    return b;
  }
  Vec3 World(Vec3 canvasLocal) { return canvas->TransformPoint(canvasLocal); }
};

TEST_F(UiFixture, ClickIsPressAndReleaseOnTheSameTopmostButton) {
  int under = 0, over = 0, other = 0;
  AddButton("under", {0, 0, 0}, {200, 200}, &under);
  AddButton("over", {50, 0, 0}, {100, 100}, &over);  // later sibling: on top
  AddButton("other", {0, 300, 0}, {100, 100}, &other);

  // Canvas x 60 lies on both buttons, as "under" spans -100 to 100 and "over" 0 to 100; only the
  // upper one may count it.
  h.TapWorld(World({60, 0, 0}));
  h.Frames(3);
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 0);

  h.TapWorld(World({-60, 0, 0}));
  h.Frames(3);
  EXPECT_EQ(under, 1);

  // Pressed on one button, released on another: no click anywhere.
  h.TouchWorld(World({-60, 0, 0}), TouchPhase::Began);
  h.TouchWorld(World({0, 300, 0}), TouchPhase::Ended);
  h.Frames(3);
  EXPECT_EQ(under, 1);
  EXPECT_EQ(other, 0);

  // Inactive buttons take no presses.
  h.scene().Find("over")->SetActive(false);
  // With "over" inactive, the same spot falls through to the button below, whose count rises from
  // 1 to 2.
  h.TapWorld(World({60, 0, 0}));
  h.Frames(3);
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 2);
}

TEST_F(UiFixture, DragEventsFollowThePointerAndCancelTheClick) {
  int clicks = 0;
  Button* b = AddButton("handle", {0, 0, 0}, {100, 100}, &clicks);
  auto* trigger = b->sceneObject()->AddComponent<EventTrigger>();
  std::vector<std::string> log;
  for (auto type : {EventTriggerType::PointerDown, EventTriggerType::BeginDrag, EventTriggerType::Drag,
                    EventTriggerType::EndDrag, EventTriggerType::PointerUp})
    trigger->Add(type, [&log, type](PointerEvent&) { log.push_back(std::to_string(static_cast<int>(type))); });

  // The drag ends at y 200, far outside the handle's 50 units of half height.
  h.DragWorld(World({0, 0, 0}), World({0, 200, 0}), 4);
  h.Frames(8);
  // At least one event of each of the five kinds; the number of drag events in the middle is left
  // open.
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(log.front(), "0");  // down
  EXPECT_EQ(log[1], "3");       // begin drag
  EXPECT_EQ(log[log.size() - 2], "1");  // up, then the end of the drag
  EXPECT_EQ(log.back(), "5");
  // The press began on this button, but the drag takes the click away.
  EXPECT_EQ(clicks, 0);
}

TEST(RichText, TagsSplitRunsAndUnknownTagsStayText) {
  Color white(1.0f);
  // The colour nests inside bold, so "c" carries both, and closing tags restore what was there
  // before. Size 0 marks a run without a size tag.
  auto runs = ParseRichText("a<b>b<color=#ff0000>c</color></b><size=20>d</size><x>e</b>", white);
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0], (TextRun{"a", false, false, white, 0}));
  EXPECT_EQ(runs[1], (TextRun{"b", true, false, white, 0}));
  EXPECT_EQ(runs[2], (TextRun{"c", true, false, Color(1, 0, 0, 1), 0}));
  EXPECT_EQ(runs[3], (TextRun{"d", false, false, white, 20}));
  // Neither the unknown tag nor a closing tag with nothing open splits the run; both stay as
  // written.
  EXPECT_EQ(runs[4].text, "<x>e</b>");
}

}  // namespace
}  // namespace engine
