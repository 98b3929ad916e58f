// ui.scene against the names the game looks up: every page, text, image and
// button key is found by the registry's naming rules, and the store grid,
// the action buttons and the gem template have what the game needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/scene_types.h"
#include "engine/assets/scene_loader.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/event_system.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "fx/pulsar.h"
#include "ui/rate_style.h"

namespace hoopsort {
namespace {

namespace fs = std::filesystem;
using engine::SceneObject;

const fs::path kAssets = fs::path(HOOPSORT_SOURCE_DIR) / "assets";

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> pieces;
  std::string piece;
  std::istringstream in(s);
  while (std::getline(in, piece, sep)) pieces.push_back(piece);
  if (!s.empty() && s.back() == sep) pieces.emplace_back();
  return pieces;
}

// The registry's rules, written out once more: "_key rest" -> "key";
// "a b page" -> page "ab"; buttons by their whole name.
struct Keys {
  std::map<std::string, std::vector<SceneObject*>> pages, images, texts, buttons;
};

template <class T>
void ByUnderscore(const std::vector<T*>& found, std::map<std::string, std::vector<SceneObject*>>& out) {
  for (T* c : found) {
    std::vector<std::string> pieces = Split(c->sceneObject()->name, '_');
    if (pieces.size() >= 2 && pieces[0].empty()) out[pieces[1]].push_back(c->sceneObject());
  }
}

Keys Collect(SceneObject* canvas) {
  Keys k;
  for (auto* b : canvas->GetComponentsInChildren<engine::Button>(true)) k.buttons[b->sceneObject()->name].push_back(b->sceneObject());
  auto images = canvas->GetComponentsInChildren<engine::Image>(true);
  ByUnderscore(images, k.images);
  for (auto* i : images) {
    std::vector<std::string> pieces = Split(i->sceneObject()->name, ' ');
    if (pieces.size() < 2 || pieces.back() != "page") continue;
    std::string key;
    for (size_t p = 0; p + 1 < pieces.size(); ++p) key += pieces[p];
    k.pages[key].push_back(i->sceneObject());
  }
  ByUnderscore(canvas->GetComponentsInChildren<engine::Text>(true), k.texts);
  ByUnderscore(canvas->GetComponentsInChildren<engine::RichText>(true), k.texts);
  return k;
}

class UiSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSceneTypes();
    scene_.MakeActive();
  }
  engine::Scene scene_;
};

TEST_F(UiSceneTest, EveryNameTheGameLooksUpIsThere) {
  engine::SceneLoadResult ui = engine::LoadScene(scene_, kAssets / "ui.scene");
  ASSERT_TRUE(ui.ok()) << ui.error;
  SceneObject* canvas = scene_.Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  ASSERT_NE(canvas->GetComponent<engine::Canvas>(), nullptr);
  SceneObject* events = scene_.Find("EventSystem");
  ASSERT_NE(events, nullptr);
  EXPECT_NE(events->GetComponent<engine::EventSystem>(), nullptr);
  Keys k = Collect(canvas);

  for (const char* page : {"game", "ending", "store", "settings", "tutorial", "restart"}) {
    ASSERT_EQ(k.pages[page].size(), 1u) << "page " << page << " (page keys are unique)";
  }
  EXPECT_TRUE(k.pages["game"][0]->activeSelf());
  for (const char* page : {"ending", "store", "settings", "tutorial", "restart"}) EXPECT_FALSE(k.pages[page][0]->activeSelf()) << page;
  for (const char* image : {"tutfinger", "grid", "darkpanel", "headerpaper", "gem icon", "gem icon alt"})
    EXPECT_FALSE(k.images[image].empty()) << "image " << image;
  for (const char* text : {"level#", "tuttext", "gemcount", "restartlost"}) EXPECT_FALSE(k.texts[text].empty()) << "text " << text;
  for (const char* button : {"reset", "burger", "skip", "x", "resume", "nextlevel", "tutorial", "store", "home",
                             "watch video", "unlock random", "restart level", "keep playing"})
    EXPECT_FALSE(k.buttons[button].empty()) << "button " << button;

  // The first next-level button is the ending page's; the first gem icon
  // is the store's, beside the watch-video button.
  ASSERT_FALSE(k.buttons["nextlevel"].empty());
  EXPECT_TRUE(k.buttons["nextlevel"][0]->IsChildOf(k.pages["ending"][0]));
  ASSERT_FALSE(k.images["gem icon"].empty());
  EXPECT_TRUE(k.images["gem icon"][0]->IsChildOf(k.pages["store"][0]));
  EXPECT_TRUE(k.images["gem icon alt"][0]->IsChildOf(k.pages["ending"][0]));
  for (const char* button : {"watch video", "unlock random"})
    for (SceneObject* b : k.buttons[button]) {
      EXPECT_NE(b->GetComponent<Pulsar>(), nullptr) << button;
      EXPECT_NE(b->GetComponent<engine::Image>(), nullptr) << button;
    }

  // The store grid: exactly nine items, each named after its position.
  for (SceneObject* grid : k.images["grid"]) {
    ASSERT_EQ(grid->childCount(), 9);
    for (int n = 0; n < 9; ++n) {
      SceneObject* item = grid->GetChild(n);
      EXPECT_EQ(item->name, "paperunlock (" + std::to_string(n) + ")");
      EXPECT_NE(item->GetComponent<engine::Image>(), nullptr) << item->name;
      EXPECT_NE(item->GetComponent<engine::Button>(), nullptr) << item->name;
      EXPECT_FALSE(k.buttons[item->name].empty());
      bool outline = false, lock = false;
      for (SceneObject* c : item->children()) {
        outline = outline || (c->name == "outline" && c->GetComponent<engine::Image>());
        lock = lock || c->name == "lock";
      }
      EXPECT_TRUE(outline && lock) << item->name;
    }
  }
  // Nine different papers.
  std::map<std::string, int> papers;
  for (SceneObject* item : k.images["grid"][0]->children()) ++papers[item->GetComponent<engine::Image>()->sprite];
  EXPECT_EQ(papers.size(), 9u);

  // The gem template is found by name, so it must be active.
  SceneObject* gem = scene_.Find("gemobject");
  ASSERT_NE(gem, nullptr);
  EXPECT_TRUE(gem->IsChildOf(canvas));
  EXPECT_NE(gem->GetComponent<engine::Image>(), nullptr);
}

// The game loads hoopsort.scene and then ui.scene into one scene: paths in
// the second file reach objects of the first.
TEST_F(UiSceneTest, LoadsAfterTheBoardAndReachesItsObjects) {
  if (!fs::exists(kAssets / "hoopsort.scene")) GTEST_SKIP() << "no hoopsort.scene yet";
  engine::SceneLoadResult board = engine::LoadScene(scene_, kAssets / "hoopsort.scene");
  ASSERT_TRUE(board.ok()) << board.error;
  engine::SceneLoadResult ui = engine::LoadScene(scene_, kAssets / "ui.scene");
  ASSERT_TRUE(ui.ok()) << ui.error;
  engine::SceneLoadResult extra = engine::LoadSceneFromText(scene_, R"({"objects": [
    {"name": "second canvas", "components": [{"type": "Canvas", "worldCamera": "Main Camera", "sortingOrder": 5}]}]})");
  ASSERT_TRUE(extra.ok()) << extra.error;
  auto* second = scene_.Find("second canvas")->GetComponent<engine::Canvas>();
  EXPECT_EQ(second->worldCamera.Get(), scene_.Find("Main Camera")->GetComponent<engine::Camera>());
  EXPECT_EQ(second->sortingOrder, 5);
  // The canvas without a camera of its own looks through the main one.
  EXPECT_EQ(scene_.Find("Canvas")->GetComponent<engine::Canvas>()->camera(), engine::Camera::main());
}

}  // namespace
}  // namespace hoopsort

namespace hoopsort {
namespace {

// The rate prompt wears the game's card and buttons: pictures that are there.
TEST(RatePromptStyle, ItsPicturesAreTheGames) {
  for (const std::string& picture : {kRateDialogStyle.card, kRateDialogStyle.button}) {
    EXPECT_FALSE(picture.empty());
    EXPECT_TRUE(fs::exists(kAssets / picture)) << picture;
  }
}

}  // namespace
}  // namespace hoopsort
