// The level map and an ending with stars drawn on screens of every shape:
// every cell, heading and button of the map inside the picture and apart,
// the cells the window shows filling it from the bar down, and the ending's
// stars, new best and way on inside and apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/game.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "motion/scene_object_extension.h"
#include "services/util.h"
#include "tests/core/game/play_helpers.h"
#include "tests/ui/render/game_picture.h"
#include "ui/level_map.h"

namespace hoopsort::testing {
namespace {

// Brings a game to a chosen state through the harness, draws it at four screen sizes and checks in
// pixels where its parts land. Each test sets up its state once, with a fixed random seed, and
// then loops over the sizes, so the same state is measured on every shape. Within a round the
// drawing comes first, because the rectangles are projected through the main camera and belong to
// the size just drawn. Y grows upward from the bottom edge, so the top of a part is its y1.
struct Rect {
  // Starts inside out, so the first corner taken in by min and max replaces all four values.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool Inside(int w, int h) const { return x0 >= -0.5f && y0 >= -0.5f && x1 <= w + 0.5f && y1 <= h + 0.5f; }
  // Sides may cross by up to half a pixel and still count as apart, so neighbours can share an
  // edge: with one ending at 100.4 and the next starting at 100, 100 < 99.9 is false.
  bool Overlaps(const Rect& o) const { return x0 < o.x1 - 0.5f && o.x0 < x1 - 0.5f && y0 < o.y1 - 0.5f && o.y0 < y1 - 0.5f; }
  std::string Text() const {
    return "(" + std::to_string(x0) + ", " + std::to_string(y0) + ")-(" + std::to_string(x1) + ", " +
           std::to_string(y1) + ")";
  }
};

Rect ScreenRect(const engine::SceneObject* o) {
  const auto* g = o->GetComponent<engine::Graphic>();
  Rect r;
  // Without a Graphic the inside-out rectangle goes back; it overlaps nothing and counts as
  // Inside.
  if (!g) return r;
  engine::Vec3 corners[4];
  g->WorldCorners(corners);
  for (const engine::Vec3& c : corners) {
    const engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(c);
    r.x0 = std::min(r.x0, s.x), r.y0 = std::min(r.y0, s.y), r.x1 = std::max(r.x1, s.x), r.y1 = std::max(r.y1, s.y);
  }
  return r;
}

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{540, 960}, {1080, 2400}, {1920, 1080}, {320, 480}};

std::string Name(Size s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

TEST(MapScreens, TheMapFitsEveryShape) {
  engine::SetLogEcho(false);
  engine::Random::Seed(9);
  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  Util::Set(Keys::level, 58);
  // Levels 1 to 57 get a stored best, 40 for every third and 2 for the others: level 3 has 40,
  // level 4 has 2. Level 58, the frontier, gets none.
  for (int level = 1; level < 58; ++level) h.prefs().SetInt("best" + std::to_string(level), level % 3 == 0 ? 40 : 2);
  h.Frames(30);
  Game& game = h.game();
  game.OpenMap();
  h.Frames(2);
  LevelMap& map = *game.sceneObject()->GetComponent<LevelMap>();
  ASSERT_TRUE(map.IsOpen());

  for (const Size& s : kSizes) {
    SCOPED_TRACE(Name(s));
    Picture picture;
    std::string error;
    ASSERT_TRUE(DrawGame(h, s.width, s.height, "map-" + Name(s) + ".png", picture, error)) << error;
    ASSERT_EQ(picture.width, s.width);

    engine::SceneObject* bar = SceneObjectExtension::Child(game.page("map"), "map bar");
    const Rect barRect = ScreenRect(bar);
    EXPECT_NEAR(barRect.y1, s.height, 1.0f) << "the bar sits at the top";
    EXPECT_TRUE(ScreenRect(game.button("map close").front()).Inside(s.width, s.height));
    const Rect page = ScreenRect(game.page("map"));
    // The reverse of Inside: every edge must lie on or beyond the screen's edge, with half a pixel
    // to spare.
    EXPECT_TRUE(page.x0 <= 0.5f && page.y0 <= 0.5f && page.x1 >= s.width - 0.5f && page.y1 >= s.height - 0.5f)
        << "the page covers the screen: " << page.Text();

    // The cells on screen: apart, inside the width, and reaching the bottom.
    std::vector<Rect> cells;
    // Levels count from 1. CellOf can give null for a level, and such levels are skipped, so only
    // cells that exist at this scroll position are measured.
    for (int level = 1; level <= static_cast<int>(map.contents().cells.size()); ++level)
      if (engine::SceneObject* cell = map.CellOf(level)) cells.push_back(ScreenRect(cell));
    ASSERT_GE(cells.size(), 10u);  // two whole rows at least
    float lowest = 1e9f;
    for (size_t i = 0; i < cells.size(); ++i) {
      // Only the sides are checked, as the last row may run past the bottom edge; the check on the
      // lowest cell below even needs one to reach it.
      EXPECT_TRUE(cells[i].x0 >= 0 && cells[i].x1 <= s.width) << cells[i].Text();
      lowest = std::min(lowest, cells[i].y0);
      for (size_t j = i + 1; j < cells.size(); ++j) EXPECT_FALSE(cells[i].Overlaps(cells[j]));
    }
    EXPECT_LE(lowest, 0.5f) << "the cells fill the window to the bottom";
    // The frontier's chapter heading shows below the bar, apart from the cells.
    EXPECT_EQ(map.scroll().offset, map.layout().ChapterTops(map.contents())[1]);
    engine::SceneObject* frontier = map.CellOf(58);
    ASSERT_NE(frontier, nullptr);
    EXPECT_LT(ScreenRect(frontier).y1, barRect.y0);
  }
}

TEST(MapScreens, AnEndingWithStarsFitsEveryShape) {
  engine::SetLogEcho(false);
  engine::Random::Seed(9);
  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  Util::Set(Keys::level, 14);
  h.prefs().SetInt("best12", 11);
  h.Frames(30);
  Game& game = h.game();
  game.StartReplay(12);
  h.Frames(30);
  PlaySolution(h);
  ASSERT_TRUE(h.RunUntil([&] { return game.button("nextlevel").front()->activeInHierarchy(); }, 60 * 5));
  h.Frames(60);
  ASSERT_TRUE(TextActive(game, "newbest"));

  for (const Size& s : kSizes) {
    SCOPED_TRACE(Name(s));
    Picture picture;
    std::string error;
    ASSERT_TRUE(DrawGame(h, s.width, s.height, "ending-stars-" + Name(s) + ".png", picture, error)) << error;
    std::vector<std::pair<std::string, Rect>> parts;
    for (engine::SceneObject* star : game.image("star")) parts.emplace_back("star", ScreenRect(star));
    for (const char* key : {"newbest", "best"})
      for (const auto& t : game.ui.texts.at(key)) parts.emplace_back(key, ScreenRect(t->sceneObject()));
    parts.emplace_back("nextlevel", ScreenRect(game.button("nextlevel").front()));
    // The button adds one part, so the stars and the two texts must add five. The loops below see
    // only what was collected, and without this count a part that was not found would go
    // unnoticed.
    ASSERT_EQ(parts.size(), 6u);
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_TRUE(parts[i].second.Inside(s.width, s.height)) << parts[i].first << " " << parts[i].second.Text();
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(parts[i].second.Overlaps(parts[j].second)) << parts[i].first << " and " << parts[j].first;
    }
  }
}

}  // namespace
}  // namespace hoopsort::testing
