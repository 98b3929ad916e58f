// The UI components as scene files name them: every field lands where it
// belongs, and values no layout can mean fail the load naming the field.
#include <gtest/gtest.h>

#include "app/scene_types.h"
#include "engine/assets/scene_loader.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {

// One scene text goes through the real loader, then each component is fetched by its object's name
// and compared with the text. raycastTarget is covered three ways: switched off on the Image,
// switched on for the RichText and left out on the Text, which shows the default.
TEST(UiTypes, FieldsLoadIntoTheirComponents) {
  // Must come before the load: the scene text names components by string, and the loader can only
  // build types that have been registered.
  hoopsort::RegisterSceneTypes();
  Scene scene;
  SceneLoadResult r = LoadSceneFromText(scene, R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 7},
                                      {"type": "CanvasScaler", "referenceResolution": [600, 1000], "distance": 4}],
     "children": [
      {"name": "img", "components": [{"type": "Image", "color": "#ff0000", "size": [30, 40], "raycastTarget": false,
                                      "preserveAspect": true},
                                     {"type": "Button", "interactable": false}, {"type": "EventTrigger"}]},
      {"name": "txt", "components": [{"type": "Text", "text": "hi", "fontSize": 20, "bold": true, "align": "Right"}]},
      {"name": "rich", "components": [{"type": "RichText", "text": "<b>a</b>", "align": "Left", "raycastTarget": true}]}
    ]},
    {"name": "EventSystem", "components": [{"type": "EventSystem", "dragThreshold": 4}]}]})");
  // Stops the test here on failure, because the lines below dereference what Find and GetComponent
  // return without checking for null.
  ASSERT_TRUE(r.ok()) << r.error;
  SceneObject* canvas = scene.Find("Canvas");
  EXPECT_EQ(canvas->GetComponent<Canvas>()->sortingOrder, 7);
  EXPECT_EQ(canvas->GetComponent<CanvasScaler>()->referenceResolution, Vec2(600, 1000));
  EXPECT_EQ(canvas->GetComponent<CanvasScaler>()->distance, 4.0f);
  Image* img = scene.Find("img")->GetComponent<Image>();
  // Six hex digits carry no alpha, so the colour must come out opaque; ff maps to exactly 1, which
  // lets the comparison be exact.
  EXPECT_EQ(img->color, Color(1, 0, 0, 1));
  EXPECT_EQ(img->size, Vec2(30, 40));
  EXPECT_FALSE(img->raycastTarget);
  EXPECT_TRUE(img->preserveAspect);
  EXPECT_FALSE(scene.Find("img")->GetComponent<Button>()->interactable);
  EXPECT_NE(scene.Find("img")->GetComponent<EventTrigger>(), nullptr);
  Text* txt = scene.Find("txt")->GetComponent<Text>();
  EXPECT_EQ(txt->text, "hi");
  EXPECT_EQ(txt->fontSize, 20.0f);
  EXPECT_TRUE(txt->bold);
  EXPECT_EQ(txt->align, TextAlign::Right);
  EXPECT_FALSE(txt->raycastTarget);  // texts take no touches unless asked
  RichText* rich = scene.Find("rich")->GetComponent<RichText>();
  EXPECT_EQ(rich->align, TextAlign::Left);
  EXPECT_TRUE(rich->raycastTarget);
  EXPECT_EQ(scene.Find("EventSystem")->GetComponent<EventSystem>()->dragThreshold, 4.0f);
}

TEST(UiTypes, ImpossibleValuesFailNamingTheField) {
  hoopsort::RegisterSceneTypes();
  struct Case {
    // The component's whole JSON object, pasted into a scene below; `field` is the text its error
    // must contain.
    const char* component;
    const char* field;
  };
  // Each row breaks one thing: a number out of range, an unknown enum word, a path that climbs out
  // with "..", a reference to an object the scene lacks, or a key Button must refuse.
  const Case cases[] = {
      {R"({"type": "Text", "fontSize": 0})", "fontSize"},
      {R"({"type": "RichText", "fontSize": 5000})", "fontSize"},
      {R"({"type": "Image", "size": [-1, 10]})", "size"},
      {R"({"type": "Text", "align": "Middle"})", "align"},
      {R"({"type": "Image", "sprite": "../secret.png"})", "sprite"},
      {R"({"type": "EventSystem", "dragThreshold": -1})", "dragThreshold"},
      {R"({"type": "CanvasScaler", "referenceResolution": [0, 960]})", "referenceResolution"},
      {R"({"type": "Canvas", "worldCamera": "No Such Camera"})", "worldCamera"},
      {R"({"type": "Button", "clicks": 3})", "clicks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    // A fresh scene for each case, so an "o" found at the end can only come from this load.
    Scene scene;
    // The closing brackets end, in order, the component list, object "o", the object list and the
    // root.
    SceneLoadResult r =
        LoadSceneFromText(scene, std::string(R"({"objects": [{"name": "o", "components": [)") + c.component + "]}]}");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.field), std::string::npos) << r.error;
    // The object is named before its bad component is read, so this catches a half-built "o", even
    // an inactive one.
    EXPECT_EQ(scene.FindIncludingInactive("o"), nullptr) << "a failed load leaves nothing behind";
  }
}

}  // namespace
}  // namespace engine
