// The game's interface rendered off-screen at phone size, one picture per
// page, over the board when hoopsort.scene is there. The pictures are kept
// for looking at (see shot_folder.h).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/game.h"
#include "app/game_session.h"
#include "core/post.h"
#include "app/scene_types.h"
#include "services/skins.h"
#include "services/util.h"
#include "engine/app/application.h"
#include "engine/app/screen.h"
#include "engine/assets/scene_loader.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/rate_dialog.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/camera.h"
#include "engine/platform/sdl/gl_app.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "motion/scene_object_extension.h"
#include "tests/ui/render/shot_folder.h"
#include "ui/rate_style.h"
#include "tests/support/stored_prefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(HOOPSORT_SOURCE_DIR) / "assets";

struct Rgb {
  int r, g, b;
};

Rgb PixelOf(SDL_Surface* rgba, int x, int y) {  // RGBA32, top row first
  auto* p = static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
  return {p[0], p[1], p[2]};
}

using hoopsort::testing::ShotFolder;

// What the store's first opening does to its items, for the picture: a copy
// of each skin template in front of its paper, in a colour of its own.
void AddStoreModels(Scene& scene) {
  const char* colours[] = {"#0c6d33", "#ffe13b", "#fabddb", "#b2b3b3", "#95c6f8",
                           "#d219c2", "#f57c17", "#0c6d33", "#ffe13b"};
  SceneObject* grid = scene.FindIncludingInactive("_grid");
  for (int p = 0; grid && p < grid->childCount() && p < hoopsort::kSkinCount; ++p) {
    SceneObject* skin = scene.FindIncludingInactive(hoopsort::kSkins[p].templateName);
    if (!skin) continue;
    SceneObject* model = scene.Instantiate(*skin);
    model->name = "item";
    if (auto* body = model->GetComponent<Rigidbody>()) body->isKinematic = true;
    model->SetParent(grid->GetChild(p), true);
    model->SetLocalPosition({0, 0, -30});
    model->SetLocalScale(model->localScale() * 0.8f);
    Color colour(1.0f);
    const std::string hex = colours[p];
    for (int i = 0; i < 3; ++i) colour[i] = static_cast<float>(std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f;
    for (MeshRenderer* r : model->GetComponentsInChildren<MeshRenderer>()) {
      if (r->sceneObject()->name == "no" || r->sharedMaterials.empty()) continue;
      r->material()->color = colour;
    }
  }
}

TEST(UiScreens, EveryPageRendersAtPhoneSize) {
  Screen::SetSize(540, 960);
  hoopsort::RegisterSceneTypes();
  Scene scene;
  Application app(scene);
  if (fs::exists(kAssets / "hoopsort.scene")) {
    SceneLoadResult board = LoadScene(scene, kAssets / "hoopsort.scene");
    ASSERT_TRUE(board.ok()) << board.error;
  } else {
    SceneObject* eye = scene.CreateObject("Main Camera");
    eye->SetPosition({0, 10.836f, -36.047f});
    eye->SetLocalEulerAngles({16, 0, 0});
    Camera* cam = eye->AddComponent<Camera>();
    cam->fieldOfView = 30;
    cam->backgroundColor = Color(0.992f, 0.953f, 0.882f, 1.0f);
  }
  SceneLoadResult ui = LoadScene(scene, kAssets / "ui.scene");
  ASSERT_TRUE(ui.ok()) << ui.error;

  struct Shot {
    const char* file;
    std::vector<const char*> shown;
  };
  const char* pages[] = {"game page", "ending page", "store page", "settings page", "tutorial page"};
  const Shot shots[] = {
      {"game.png", {"game page"}},
      {"ending.png", {"ending page"}},
      {"store.png", {"store page"}},
      {"settings.png", {"settings page"}},
      {"tutorial.png", {"tutorial page"}},
      {"rate.png", {"game page"}},
  };
  AddStoreModels(scene);
  RateDialog rate;
  rate.style = hoopsort::kRateDialogStyle;  // as the game wears it
  const fs::path folder = ShotFolder();
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.file);
    for (const char* page : pages) {
      SceneObject* o = scene.FindIncludingInactive(page);
      ASSERT_NE(o, nullptr) << page;
      o->SetActive(std::find(shot.shown.begin(), shot.shown.end(), std::string_view(page)) != shot.shown.end());
    }
    if (std::string_view(shot.file) == "rate.png") rate.Show();
    const std::string path = (folder / shot.file).string();
    std::string error;
    ASSERT_TRUE(RenderScreenshot(app, 3, path, error)) << error;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 540);
    EXPECT_EQ(picture->h, 960);
    // The level number's dark letters on the game page, the store's cream
    // background where the board would be, the settings dim.
    if (std::string_view(shot.file) == "store.png") {
      Rgb p = PixelOf(picture, 20, 600);
      EXPECT_NEAR(p.r, 0xfd, 3);
      EXPECT_NEAR(p.g, 0xf3, 3);
      EXPECT_NEAR(p.b, 0xe1, 3);
    }
    if (std::string_view(shot.file) == "game.png") {
      int dark = 0;
      for (int x = 200; x < 340; ++x)
        for (int y = 60; y < 100; ++y)
          if (PixelOf(picture, x, y).r < 140) ++dark;
      EXPECT_GT(dark, 50) << "the level number";
    }
    SDL_FreeSurface(picture);
    std::printf("ui screenshot: %s\n", path.c_str());
  }
}



// Level 1 played to its end through real taps: the ending page while the
// level's gems fly into its counter, and once they have all arrived.
TEST(UiScreens, TheEndingOfLevelOne) {
  Screen::SetSize(540, 960);
  hoopsort::GameSession session;
  ASSERT_TRUE(session.Load()) << session.error();
  hoopsort::Util::Set(hoopsort::Keys::level, 1);  // whatever a test before left stored
  ScriptedTouches touches;
  session.app().SetTouchSource(&touches);
  session.app().RunFrames(10);
  ASSERT_EQ(hoopsort::Post::pool.size(), 3u) << "level 1 has three posts";
  const int gemsBefore = hoopsort::stored::Int("gemcount", 0);
  auto tap = [&](Vec3 world) {
    Vec3 s = Camera::main()->WorldToScreenPoint(world);
    touches.PushTap({s.x, s.y});
  };
  // The lone blue hoop goes onto the other blues.
  tap(hoopsort::Post::pool[2]->go->position());
  session.app().RunFrames(20);
  tap(hoopsort::Post::pool[1]->go->position());
  SceneObject* ending = session.scene().FindIncludingInactive("ending page");
  ASSERT_NE(ending, nullptr);
  ASSERT_TRUE(session.app().RunUntil([&] { return ending->activeSelf(); }, 600)) << "the level did not end";

  const fs::path folder = ShotFolder();
  session.app().RunFrames(50);  // the first gems are on their way
  std::string error;
  const std::string flying = (folder / "ending-gems.png").string();
  session.app().SetTouchSource(nullptr);
  ASSERT_TRUE(RenderScreenshot(session.app(), 1, flying, error)) << error;
  session.app().SetTouchSource(&touches);

  SceneObject* next = session.scene().FindIncludingInactive("nextlevel");
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(session.app().RunUntil([&] { return next->activeSelf(); }, 600)) << "no next-level button";
  session.app().RunFrames(10);
  // Every gem counter shows the stored count, six gems up for six hoops.
  int counters = 0;
  for (Text* t : session.scene().FindIncludingInactive("Canvas")->GetComponentsInChildren<Text>(true))
    if (t->sceneObject()->name == "_gemcount") {
      ++counters;
      EXPECT_EQ(t->text, std::to_string(gemsBefore + 6));
    }
  EXPECT_EQ(counters, 3);
  const std::string done = (folder / "ending-done.png").string();
  session.app().SetTouchSource(nullptr);
  ASSERT_TRUE(RenderScreenshot(session.app(), 1, done, error)) << error;
  std::printf("ui screenshots: %s %s\n", flying.c_str(), done.c_str());
}


// The store opened by its button on the game page: the skins' models stand
// in front of their papers and the owned one is framed.
TEST(UiScreens, TheStoreOpenedByItsButton) {
  Screen::SetSize(540, 960);
  hoopsort::GameSession session;
  ASSERT_TRUE(session.Load()) << session.error();
  ScriptedTouches touches;
  session.app().SetTouchSource(&touches);
  session.app().RunFrames(10);
  SceneObject* store = session.scene().Find("store");
  ASSERT_NE(store, nullptr);
  Vec3 s = Camera::main()->WorldToScreenPoint(store->position());
  touches.PushTap({s.x, s.y});
  session.app().RunFrames(40);
  SceneObject* page = session.scene().FindIncludingInactive("store page");
  ASSERT_TRUE(page->activeSelf()) << "the store button did not open the store";
  SceneObject* first = session.scene().FindIncludingInactive("paperunlock (0)");
  ASSERT_NE(first, nullptr);
  bool framed = false, model = false;
  for (SceneObject* c : first->children()) {
    framed = framed || (c->name == "outline" && c->activeSelf());
    model = model || (c->name == "item" && c->activeSelf());
  }
  EXPECT_TRUE(framed);
  EXPECT_TRUE(model);
  const std::string path = (ShotFolder() / "store-opened.png").string();
  session.app().SetTouchSource(nullptr);
  std::string error;
  ASSERT_TRUE(RenderScreenshot(session.app(), 1, path, error)) << error;
  std::printf("ui screenshot: %s\n", path.c_str());
}

// A hint on level 1, as the player sees it: the ring round the foot of the
// post the hoop should go to, in the hint's yellow.
TEST(UiScreens, AHintMarksTheTargetPost) {
  Screen::SetSize(540, 960);
  hoopsort::GameSession session;
  ASSERT_TRUE(session.Load()) << session.error();
  hoopsort::Util::Set(hoopsort::Keys::level, 1);  // the ending of level 1 before has passed it
  session.app().RunFrames(10);
  hoopsort::Game& game = *session.game();
  game.Hint();
  ASSERT_TRUE(session.app().RunUntil([&] { return game.shownHint.has_value(); }, 120));
  session.app().RunFrames(5);
  const int target = game.shownHint->to;
  const Vec3 foot = hoopsort::SceneObjectExtension::Bottom(hoopsort::Post::pool[target]->go.Get());
  const Vec3 s = Camera::main()->WorldToScreenPoint(foot);

  const std::string path = (ShotFolder() / "hint.png").string();
  std::string error;
  ASSERT_TRUE(RenderScreenshot(session.app(), 1, path, error)) << error;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(picture, nullptr);
  // Screen y runs up, the picture's rows down.
  const int cx = static_cast<int>(s.x), cy = picture->h - 1 - static_cast<int>(s.y);
  auto yellowNear = [&](int x0, int y0) {
    int yellow = 0;
    for (int x = std::max(0, x0 - 40); x < std::min(picture->w, x0 + 40); ++x)
      for (int y = std::max(0, y0 - 30); y < std::min(picture->h, y0 + 30); ++y) {
        const Rgb p = PixelOf(picture, x, y);
        if (p.r > 200 && p.g > 160 && p.b < 110) ++yellow;
      }
    return yellow;
  };
  EXPECT_GT(yellowNear(cx, cy), 40) << "the ring at the target's foot, around (" << cx << ", " << cy << ")";
  // The other posts are not marked.
  for (int p = 0; p < static_cast<int>(hoopsort::Post::pool.size()); ++p) {
    if (p == target) continue;
    const Vec3 o = Camera::main()->WorldToScreenPoint(
        hoopsort::SceneObjectExtension::Bottom(hoopsort::Post::pool[p]->go.Get()));
    EXPECT_LT(yellowNear(static_cast<int>(o.x), picture->h - 1 - static_cast<int>(o.y)), 10) << "post " << p;
  }
  SDL_FreeSurface(picture);
  std::printf("ui screenshot: %s\n", path.c_str());
}

}  // namespace
}  // namespace engine
