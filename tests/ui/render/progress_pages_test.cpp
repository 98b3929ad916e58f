// The statistics page and the settings page's backup row on screens of
// every shape: each text and button inside the picture, none over another,
// the statistics inside their card; the rows show the stored numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/game.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "services/util.h"
#include "tests/ui/render/game_picture.h"

namespace hoopsort::testing {
namespace {

// Fills the stored progress with long numbers, opens the statistics page through its buttons,
// compares the texts with what was stored, and then measures two pages at four screen sizes. Each
// round starts with the statistics page open, goes back to the settings page to measure that, and
// opens the statistics again for the next size. A page's visible children are gathered as named
// rectangles, which are then tested against a boundary and against each other. The rectangles are
// in pixels of the latest drawing, so each page is drawn before it is measured.
struct Rect {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool Inside(const Rect& o) const { return x0 >= o.x0 - 0.5f && y0 >= o.y0 - 0.5f && x1 <= o.x1 + 0.5f && y1 <= o.y1 + 0.5f; }
  // There is no slack here, unlike in Inside: parts that share an edge are apart, but the smallest
  // crossing counts.
  bool Overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Rect ScreenRect(const engine::Graphic& g) {
  engine::Vec3 corners[4];
  g.WorldCorners(corners);
  Rect r;
  for (const engine::Vec3& c : corners) {
    const engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(c);
    r.x0 = std::min(r.x0, s.x), r.y0 = std::min(r.y0, s.y), r.x1 = std::max(r.x1, s.x), r.y1 = std::max(r.y1, s.y);
  }
  return r;
}

// The texts and buttons of a page the player sees, by name (the card and
// the page's own dimming left out).
std::vector<std::pair<std::string, Rect>> Parts(const engine::SceneObject* page) {
  std::vector<std::pair<std::string, Rect>> parts;
  // Looks at direct children only, so a graphic nested deeper is not measured.
  for (const engine::SceneObject* child : page->children()) {
    if (!child->activeSelf() || child->name == "card") continue;
    if (const auto* g = child->GetComponent<engine::Graphic>()) parts.emplace_back(child->name, ScreenRect(*g));
  }
  return parts;
}

// Each of `mine` inside `within` and over none of `parts`.
void ExpectApart(const std::vector<std::pair<std::string, Rect>>& parts, const Rect& within,
                 const std::vector<std::string>& mine) {
  for (size_t i = 0; i < parts.size(); ++i) {
    // An empty list means every part is checked. Otherwise the names only filter, and one that
    // matches no visible child adds no check.
    const bool checked = mine.empty() || std::find(mine.begin(), mine.end(), parts[i].first) != mine.end();
    if (!checked) continue;
    EXPECT_TRUE(parts[i].second.Inside(within)) << parts[i].first;
    // Starts from 0 and not from i + 1, because a checked part must also be compared with
    // unchecked ones that come before it.
    for (size_t j = 0; j < parts.size(); ++j)
      if (j != i) EXPECT_FALSE(parts[i].second.Overlaps(parts[j].second)) << parts[i].first << " and " << parts[j].first;
  }
}

TEST(ProgressPages, TheStatisticsAndTheBackupRowFitEveryShape) {
  engine::SetLogEcho(false);
  engine::Random::Seed(9);
  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  engine::Preferences& p = h.prefs();
  p.SetInt("level", 41);
  for (int level = 1; level <= 40; ++level) p.SetInt("best" + std::to_string(level), 100 + level);
  p.SetInt("best2", 1);  // in par whatever par is
  p.SetInt("statMoves", 123456);
  p.SetInt("statHints", 78);
  p.SetInt("statUndos", 9012);
  // 359940 seconds, which the page has to show as 99 h 59 min.
  p.SetInt("statSeconds", 99 * 3600 + 59 * 60);
  p.SetInt("statGemsEarned", 1234567);
  p.SetInt("statGemsSpent", 1200);
  p.SetInt("unlock2", 1);
  p.SetInt("unlock5", 1);
  h.Frames(30);
  Game& game = h.game();
  ASSERT_TRUE(h.PressButton("burger"));
  h.Frames(20);
  ASSERT_TRUE(h.PressButton("statistics"));
  h.Frames(20);
  ASSERT_TRUE(game.page("statistics")->activeSelf());
  auto shown = [&](const std::string& key) { return game.ui.texts.at(key).front()->text; };
  EXPECT_EQ(shown("statlabel0"), "levels solved");
  EXPECT_EQ(shown("statvalue0"), "40");
  // Only the text from the slash on is compared, as the test does not fix the number before it.
  // The 120 is three for each of the 40 solved levels.
  EXPECT_EQ(shown("statvalue1").substr(shown("statvalue1").find('/')), "/ 120");
  EXPECT_EQ(shown("statvalue3"), "123,456");
  EXPECT_EQ(shown("statvalue5"), "9,012");
  EXPECT_EQ(shown("statvalue6"), "99 h 59 min");
  EXPECT_EQ(shown("statvalue7"), "1,234,567");
  // One more than the two unlocks stored above.
  EXPECT_EQ(shown("statvalue9"), "3 / 9");

  const struct {
    int width, height;
  } sizes[] = {{540, 960}, {1080, 2400}, {1920, 1080}, {320, 480}};
  for (const auto& s : sizes) {
    const std::string name = std::to_string(s.width) + "x" + std::to_string(s.height);
    SCOPED_TRACE(name);
    const Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    Picture picture;
    std::string error;
    ASSERT_TRUE(DrawGame(h, s.width, s.height, "statistics-" + name + ".png", picture, error)) << error;
    const engine::SceneObject* page = game.page("statistics");
    // Relies on the card being the page's first child; Parts leaves it out by name.
    const Rect card = ScreenRect(*page->children().front()->GetComponent<engine::Graphic>());
    ASSERT_TRUE(card.Inside(screen));
    // The card was just found to be inside the screen, so whatever is inside the card is on the
    // screen too.
    ExpectApart(Parts(page), card, {});

    ASSERT_TRUE(h.PressButton("done"));
    h.Frames(20);
    // About the longest line it shows: a refused file.
    game.MenuNote("not restored: the checksum does not match (the file was changed or damaged)");
    ASSERT_TRUE(DrawGame(h, s.width, s.height, "settings-" + name + ".png", picture, error)) << error;
    // The named parts must also keep clear of the page's other visible parts, which are not
    // checked among themselves. The boundary is the whole screen here, not a card.
    ExpectApart(Parts(game.page("settings")), screen, {"_menunote", "statistics", "export", "import", "levels", "resume"});
    // Leaves the statistics page open, as the next round draws it first.
    ASSERT_TRUE(h.PressButton("statistics"));
    h.Frames(20);
  }
}

}  // namespace
}  // namespace hoopsort::testing
