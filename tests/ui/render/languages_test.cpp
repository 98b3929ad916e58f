// Every page of the game in every language, on a tall phone and a small
// one: each text's drawn letters lie inside its box, as the UI pass laid
// them out (wrapped, or set smaller where they would not fit), and no
// character is drawn as a missing glyph. With HOOPSORT_UI_SHOTS set, every
// picture is written there for looking at; otherwise only those of a page
// that failed, into the run's picture folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/post.h"
#include "engine/app/screen.h"
#include "engine/locale/languages.h"
#include "engine/log/log.h"
#include "engine/platform/sdl/gl_app.h"
#include "engine/random/random.h"
#include "engine/render/gl/ui_pass.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "services/util.h"
#include "tests/support/game_harness.h"
#include "tests/ui/render/game_picture.h"
#include "tests/ui/render/shot_folder.h"

namespace hoopsort::testing {
namespace {

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{540, 960}, {320, 480}};

std::string TextOf(const engine::Graphic& g) {
  if (const auto* t = dynamic_cast<const engine::Text*>(&g)) return t->text;
  if (const auto* r = dynamic_cast<const engine::RichText*>(&g)) return r->text;
  return "";
}

class Languages : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetLogEcho(false);
    engine::Random::Seed(5);
  }
  void TearDown() override {
    windows_.clear();
    engine::Screen::SetSize(540, 960);
  }

  // Draws the game as it stands at `size` and checks every text drawn.
  void Check(GameHarness& h, const std::string& what, Size size) {
    SCOPED_TRACE(what + " at " + std::to_string(size.width) + "x" + std::to_string(size.height));
    engine::Screen::SetSize(size.width, size.height);
    std::string error;
    std::unique_ptr<engine::GlApp>& gl = windows_[size.width];
    if (!gl) {
      engine::WindowDef def;
      def.width = size.width;
      def.height = size.height;
      def.offscreen = true;
      def.vsync = false;
      def.resizable = false;
      gl = engine::GlApp::Open(def, error);
    }
    ASSERT_TRUE(gl) << error;
    engine::Application& app = h.session().app();
    gl->Attach(app);
    for (int i = 0; i < 3; ++i) app.Frame();

    const std::vector<engine::DrawnText>& drawn = gl->ui().drawnTexts();
    EXPECT_FALSE(drawn.empty()) << "no text drawn";
    bool failed = false;
    for (const engine::DrawnText& t : drawn) {
      const engine::Graphic& g = *t.graphic;
      const std::string name = g.sceneObject()->name + " \"" + TextOf(g) + "\"";
      EXPECT_EQ(t.missingGlyphs, 0) << name << " has " << t.missingGlyphs << " characters no font has";
      failed = failed || t.missingGlyphs != 0;
      if (g.size.x <= 0 || t.inkMax.x <= t.inkMin.x) continue;  // no box, or nothing inked
      // Within a canvas unit (under two pixels at these sizes) of its box.
      const engine::Vec2 half = g.size * 0.5f + engine::Vec2(1.0f);
      const bool inside = t.inkMin.x >= -half.x && t.inkMax.x <= half.x &&
                          (g.size.y <= 0 || (t.inkMin.y >= -half.y && t.inkMax.y <= half.y));
      EXPECT_TRUE(inside) << name << " at " << t.fontSize << ": letters over (" << t.inkMin.x << ", " << t.inkMin.y
                          << ")-(" << t.inkMax.x << ", " << t.inkMax.y << "), box " << g.size.x << " x " << g.size.y;
      failed = failed || !inside;
    }
    const char* shots = std::getenv("HOOPSORT_UI_SHOTS");
    if (failed || (shots && *shots)) {
      const std::filesystem::path folder = shots && *shots ? std::filesystem::path(shots) : ShotFolder();
      const std::string file = (folder / (what + "-" + std::to_string(size.width) + "x" +
                                          std::to_string(size.height) + ".png")).string();
      EXPECT_TRUE(gl->Screenshot(app, 1, file, error)) << error;
    }
    app.SetTouchSource(&h.touches());
    app.SetKeySource(&h.keys());
    app.SetRenderer(nullptr);
  }

  std::map<int, std::unique_ptr<engine::GlApp>> windows_;  // off-screen, one for each width
};

TEST_F(Languages, EveryPageFitsItsBoxesInEveryLanguage) {
  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  Util::Set(Keys::level, 1);  // the tutorial's level
  Game& game = h.game();
  game.StartLevel();
  h.Frames(30);
  struct PageCase {
    const char* name;
    bool overBoard;  // shown over the board's page
    std::function<void(Game&)> open, close;
  };
  const std::vector<PageCase> pages = {
      {"game", false, nullptr, nullptr},
      {"tutorial", true, nullptr, nullptr},
      {"settings", true, nullptr, nullptr},
      {"restart", true, nullptr, nullptr},
      {"language", true, nullptr, nullptr},
      {"language", true, nullptr, nullptr},
      {"statistics", true, [](Game& g) { g.ShowStatistics(); }, nullptr},
      {"store", false, nullptr, nullptr},
      {"daily", false, [](Game& g) { g.ShowDaily(); }, [](Game& g) { g.OnDailyButton("close daily"); }},
      {"custom", false, [](Game& g) { g.ShowCustom(); }, [](Game& g) { g.OnCustomButton("close custom"); }},
      {"map", false, [](Game& g) { g.OpenMap(); }, [](Game& g) { g.LeaveMap(); }},
  };
  for (const auto& [name, o] : game.ui.pages) {
    const bool listed = name == "ending" || std::any_of(pages.begin(), pages.end(), [&](const PageCase& c) {
                          return name == c.name;
                        });
    EXPECT_TRUE(listed) << "the page \"" << name << "\" is drawn in no language";
  }
  auto show = [&](const std::string& page, bool overBoard) {
    for (const auto& [name, o] : game.ui.pages)
      if (o) game.ShowPage(name, name == page || (overBoard && name == "game"));
  };
  for (const engine::LanguageInfo& language : engine::Languages()) {
    game.UseLanguage(language.code);
    for (const PageCase& page : pages) {
      if (page.open) page.open(game);
      show(page.name, page.overBoard);
      for (const Size& size : kSizes) Check(h, std::string(language.code) + "-" + page.name, size);
      if (page.close) page.close(game);
    }
  }

  // Level 1 solved: its ending, in every language.
  show("game", false);
  ASSERT_EQ(Post::pool.size(), 3u);
  ASSERT_TRUE(PlayLevelOneToItsEnding(h)) << "level 1 did not end";
  for (const engine::LanguageInfo& language : engine::Languages()) {
    game.UseLanguage(language.code);
    for (const Size& size : kSizes) Check(h, std::string(language.code) + "-ending", size);
  }
}

}  // namespace
}  // namespace hoopsort::testing
