/*
 * Checks how UiRegistry finds interface elements from their object names, and how it fits a line
 * of text to its box. Each test builds its own small scene, passes the root and a press callback
 * to Establish, and only then compares the registry's answers with the pointers kept from building
 * the scene.
 */
#include "ui/ui_registry.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/scene.h"
#include "tests/support/harness.h"

namespace hoopsort {
namespace {

using engine::SceneObject;

// A canvas with one of each kind of element the naming rules know, and a
// few they must pass over.
struct Canvas {
  // Must stay the first member: the initializers below run in declaration order and create their
  // objects in this harness's scene.
  hoopsort::testing::Harness h;
  SceneObject* root = h.scene().CreateObject("Canvas");
  SceneObject* store = h.scene().CreateObject("store page", root);
  SceneObject* map = h.scene().CreateObject("level map page", root);
  SceneObject* gems = h.scene().CreateObject("_gemcount", store);
  SceneObject* title = h.scene().CreateObject("_level#", root);
  SceneObject* note = h.scene().CreateObject("_note_left", root);
  SceneObject* icon = h.scene().CreateObject("_gem icon alt", store);
  SceneObject* close = h.scene().CreateObject("x", store);
  SceneObject* plain = h.scene().CreateObject("label", root);
  engine::Text* count = gems->AddComponent<engine::Text>();

  Canvas() {
    store->AddComponent<engine::Image>();
    map->AddComponent<engine::Image>();
    icon->AddComponent<engine::Image>();
    close->AddComponent<engine::Image>();
    close->AddComponent<engine::Button>();
    plain->AddComponent<engine::Text>();
    note->AddComponent<engine::RichText>();
    count->fontSize = 36;
    count->size = {100, 50};
    engine::Text* t = title->AddComponent<engine::Text>();
    t->fontSize = 42;
    t->size = {192, 54};
    // Hidden last, so the counter, icon and button below this page must be found although their
    // page is inactive.
    store->SetActive(false);
  }
};

TEST(UiRegistry, FindsEveryElementByItsNamingRule) {
  Canvas c;
  UiRegistry ui;
  SceneObject* pressed = nullptr;
  ui.Establish(c.root, [&](SceneObject* o) { pressed = o; });

  EXPECT_EQ(ui.page("store"), c.store);
  EXPECT_EQ(ui.page("levelmap"), c.map) << "a page's name runs its words together";
  EXPECT_EQ(ui.page("nope"), nullptr);
  ASSERT_EQ(ui.texts["gemcount"].size(), 1u);
  EXPECT_EQ(ui.texts["gemcount"].front().Get(), c.count);
  EXPECT_EQ(ui.texts.count("label"), 0u) << "a text without the leading underscore has no key";
  EXPECT_EQ(ui.proTexts.count("note"), 1u) << "a key ends at the next underscore";
  EXPECT_EQ(ui.image("gem icon alt"), std::vector<SceneObject*>{c.icon});
  ASSERT_EQ(ui.button("x"), std::vector<SceneObject*>{c.close});

  // The callback receives the scene object that holds the button, not the Button component.
  c.close->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(pressed, c.close);

  ui.ShowPage("store", true);
  EXPECT_TRUE(ui.PageShown("store"));
  ui.ShowPage("store", false);
  EXPECT_FALSE(ui.PageShown("store"));

  // Found again, it holds only what is there now.
  c.h.scene().Destroy(c.icon);
  // A frame runs between the destroy and the new search, so the test does not require the icon to
  // vanish at once.
  c.h.Frames(1);
  ui.Establish(c.root, [](SceneObject*) {});
  EXPECT_TRUE(ui.image("gem icon alt").empty());
  ui.Establish(nullptr, [](SceneObject*) {});
  EXPECT_TRUE(ui.pages.empty() && ui.texts.empty() && ui.buttons.empty());
}

TEST(UiRegistry, ALineTooLongForItsBoxIsSetSmallerAndBackAgain) {
  Canvas c;
  UiRegistry ui;
  ui.Establish(c.root, [](SceneObject*) {});
  struct Case {
    const char* text;
    bool smaller;
  };
  // At half a font size a glyph, the 100-unit box takes five glyphs at 36.
  for (const Case k : {Case{"12", false}, Case{"123,456", true}, Case{"1 234 567 890", true}, Case{"5", false},
                       Case{"123\n456789", false}}) {
    // The cases share one counter, so their order matters: "5" follows a shrunken text and shows
    // that the size returns to 36.
    SCOPED_TRACE(k.text);
    ui.text("gemcount", k.text);
    EXPECT_EQ(c.count->text, k.text);
    // The last text stays at 36 although its second line needs 6 * 18 = 108 units: text with a
    // line break is not shrunk.
    EXPECT_EQ(c.count->fontSize < 36.0f, k.smaller) << c.count->fontSize;
    // "123,456" needs 7 * 18 = 126 units at 36, so its size must drop to about 28.6; the extra
    // half unit allows for rounding.
    if (k.smaller) EXPECT_LE(std::string(k.text).size() * UiRegistry::kGlyphWidth * c.count->fontSize, 100.5f);
  }
  ui.text("gemcount", false);
  EXPECT_FALSE(c.gems->activeSelf());
}

}  // namespace
}  // namespace hoopsort
