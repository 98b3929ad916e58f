// Colour symbols: twelve shapes far enough apart to tell at a glance, and on
// the largest board every hoop shows its own colour's shape where a player
// sees it.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "core/hoop.h"
#include "services/skins.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "fx/colour_symbol.h"
#include "fx/colour_symbols.h"
#include "services/settings.h"
#include "services/util.h"
#include "tests/support/shipped_levels.h"
#include "tests/ui/render/game_picture.h"

namespace hoopsort::testing {
namespace {

BallColor ColourOf(int i) { return static_cast<BallColor>(i); }

// Points of a square grid over the white disc of the badge (the rim left
// out), in the badge's own units.
std::vector<engine::Vec2> DiscGrid(int steps, float reach) {
  std::vector<engine::Vec2> points;
  for (int i = 0; i < steps; ++i)
    for (int j = 0; j < steps; ++j) {
      engine::Vec2 p{(i + 0.5f) / steps * 2.0f - 1.0f, (j + 0.5f) / steps * 2.0f - 1.0f};
      if (glm::length(p) < reach) points.push_back(p);
    }
  return points;
}

TEST(ColourSymbols, TwelveShapesInsideTheDiscAndFarApart) {
  const std::vector<engine::Vec2> grid = DiscGrid(64, kSymbolRim);
  std::vector<std::vector<bool>> masks;
  for (int c = 0; c < kSymbolCount; ++c) {
    const SymbolShape& shape = SymbolShapeOf(ColourOf(c));
    ASSERT_FALSE(shape.empty()) << c;
    for (const auto& t : shape)
      for (engine::Vec2 p : t) EXPECT_LT(glm::length(p), kSymbolRim - 0.1f) << "colour " << c << " touches the rim";
    std::vector<bool> mask;
    int covered = 0;
    for (engine::Vec2 p : grid) {
      mask.push_back(OnShape(shape, p));
      covered += mask.back();
    }
    // Enough ink to read, enough paper to see the outline.
    EXPECT_GT(covered, static_cast<int>(grid.size()) / 8) << c;
    EXPECT_LT(covered, static_cast<int>(grid.size()) * 2 / 3) << c;
    masks.push_back(mask);
  }
  // Two shapes differ over at least a quarter of the ink either of them lays.
  for (int a = 0; a < kSymbolCount; ++a)
    for (int b = a + 1; b < kSymbolCount; ++b) {
      int differ = 0, either = 0;
      for (size_t i = 0; i < grid.size(); ++i) {
        differ += masks[a][i] != masks[b][i];
        either += masks[a][i] || masks[b][i];
      }
      EXPECT_GT(differ, either / 4) << "colours " << a << " and " << b << " look alike";
    }
  EXPECT_TRUE(SymbolShapeOf(BallColor::Null).empty());
  EXPECT_EQ(SymbolMesh(BallColor::Null), nullptr);
}

// How well the picture around a badge matches each shape: of the grid
// points that are dark or on the shape, the share that are both.
struct Reading {
  int best = -1;
  float bestScore = 0, ownScore = 0;
};

// `pixelsPerUnit` across and up: a badge is wider than tall on a wide band.
Reading ReadBadge(const Picture& picture, engine::Vec2 centre, engine::Vec2 pixelsPerUnit, BallColor own) {
  // Away from the rim, where the edge of the badge blurs into the hoop.
  const std::vector<engine::Vec2> grid = DiscGrid(20, kSymbolRim * 0.85f);
  std::vector<bool> dark;
  for (engine::Vec2 p : grid) {
    const int x = static_cast<int>(std::floor(centre.x + p.x * pixelsPerUnit.x));
    const int y = static_cast<int>(std::floor(centre.y + p.y * pixelsPerUnit.y));
    if (!picture.Inside(x, y)) return {};
    const Picture::Rgb c = picture.At(x, y);
    dark.push_back(c.r + c.g + c.b < 3 * 128);
  }
  Reading r;
  for (int s = 0; s < kSymbolCount; ++s) {
    int both = 0, either = 0;
    for (size_t i = 0; i < grid.size(); ++i) {
      const bool on = OnShape(SymbolShapeOf(ColourOf(s)), grid[i]);
      both += on && dark[i];
      either += on || dark[i];
    }
    const float score = either ? static_cast<float>(both) / static_cast<float>(either) : 0.0f;
    if (score > r.bestScore) r.bestScore = score, r.best = s;
    if (s == static_cast<int>(own)) r.ownScore = score;
  }
  return r;
}

// Where a badge shows on screen and how many pixels one of its units spans,
// across and up.
void OnScreen(const ColourSymbol& s, engine::Vec2& centre, engine::Vec2& pixelsPerUnit) {
  const engine::Camera* camera = engine::Camera::main();
  const engine::SceneObject* o = s.sceneObject();
  const engine::Vec3 size = o->lossyScale();
  const engine::Vec3 mid = camera->WorldToScreenPoint(o->position());
  const engine::Vec3 side = camera->WorldToScreenPoint(o->position() + o->right() * size.x);
  const engine::Vec3 top = camera->WorldToScreenPoint(o->position() + o->up() * size.y);
  centre = {mid.x, mid.y};
  pixelsPerUnit = {glm::length(engine::Vec2(side.x - mid.x, side.y - mid.y)),
                   glm::length(engine::Vec2(top.x - mid.x, top.y - mid.y))};
}

// The board with the most hoops, and the one with the most posts (the
// smallest hoops, and all twelve colours).
class LargestBoards : public ::testing::TestWithParam<bool> {};

TEST_P(LargestBoards, EveryHoopShowsItsOwnColoursShape) {
  engine::SetLogEcho(false);
  engine::Random::Seed(5);
  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  const int level = GetParam() ? LevelWithMostPosts() : LevelWithMostHoops();
  Util::Set(Keys::level, level);
  Settings::Set(Setting::Symbols, true);
  h.Frames(40);  // the board stands and the stacks settle
  Picture picture;
  std::string error;
  std::set<int> colours;
  // The game's own picture, and a phone 390 CSS px wide drawn at two device
  // pixels a CSS pixel, as such phones draw (the board is laid out the same
  // at every pixel ratio), where every symbol is still 14 CSS px across.
  struct Size {
    int width, height, ratio;
  };
  for (const Size size : {Size{540, 960, 1}, Size{390, 844, 2}}) {
    const std::string shape = std::to_string(size.width) + "x" + std::to_string(size.height);
    SCOPED_TRACE(shape + " at " + std::to_string(size.ratio) + " pixels a CSS pixel");
    ASSERT_TRUE(DrawGame(h, size.width * size.ratio, size.height * size.ratio,
                         "symbols-level" + std::to_string(level) + "-" + shape + ".png", picture, error))
        << error;
    for (const auto& hoop : Hoop::pool) {
      const auto* s = hoop->go->GetComponentInChildren<ColourSymbol>();
      ASSERT_NE(s, nullptr);
      engine::Vec2 centre, ppu;
      OnScreen(*s, centre, ppu);
      SCOPED_TRACE("hoop of colour " + std::to_string(static_cast<int>(hoop->color)) + " at pixel (" +
                   std::to_string(centre.x) + ", " + std::to_string(centre.y) + ")");
      // The white disc the shape is drawn on, inside the badge's rim.
      EXPECT_GE(2.0f * ppu.x * kSymbolRim / size.ratio, 14.0f) << "CSS px across";
      // No more stretched than half as wide again as tall.
      EXPECT_LE(ppu.x, 1.5f * ppu.y + 0.5f);
      Reading r = ReadBadge(picture, centre, ppu, hoop->color);
      // Read as its own shape rather than any of the other eleven.
      EXPECT_EQ(r.best, static_cast<int>(hoop->color)) << "best " << r.bestScore << " own " << r.ownScore;
      EXPECT_GT(r.ownScore, 0.55f);
      colours.insert(static_cast<int>(hoop->color));
    }
  }
  if (GetParam()) EXPECT_EQ(colours.size(), static_cast<size_t>(kSymbolCount)) << "level " << level;

  // Switched off, the badges go at once and the hoops show their colour.
  Settings::Set(Setting::Symbols, false);
  ASSERT_TRUE(DrawGame(h, 540, 960, "symbols-off-level" + std::to_string(level) + ".png", picture, error, 1))
      << error;
  for (const auto& hoop : Hoop::pool) {
    const auto* s = hoop->go->GetComponentInChildren<ColourSymbol>();
    EXPECT_FALSE(s->sceneObject()->GetComponent<engine::MeshRenderer>()->enabled);
    engine::Vec2 centre, ppu;
    OnScreen(*s, centre, ppu);
    EXPECT_LT(ReadBadge(picture, centre, ppu, hoop->color).ownScore, 0.55f);
  }
}

INSTANTIATE_TEST_SUITE_P(ColourSymbols, LargestBoards, ::testing::Bool());

// On every skin the badge sits on its own hoop: within the height of the
// hoop's coloured parts (not hanging over the hoop below) and in front of
// every part (not buried in the cube's studs).
TEST(ColourSymbols, OnEverySkinTheBadgeSitsOnItsHoopInFront) {
  engine::SetLogEcho(false);
  // The hoops start at a random turn, and a turned part's world box grows
  // past the part: seeded, every run measures the same boxes.
  engine::Random::Seed(5);
  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  Settings::Set(Setting::Symbols, true);
  h.Frames(2);
  for (int skin = 0; skin < kSkinCount; ++skin) {
    SCOPED_TRACE(kSkins[skin].templateName);
    Hoop& hoop = Hoop::Create(BallColor::Blue, skin);
    ASSERT_TRUE(hoop.go);
    hoop.go->SetPosition({40.0f + 2.0f * skin, 20.0f, 0.0f});
    hoop.go->SetRotation(engine::Quat(1, 0, 0, 0));  // square to the view, so its parts' boxes are tight
    if (auto* body = hoop.go->GetComponent<engine::Rigidbody>()) body->isKinematic = true;
    h.Frames(1);
    const auto* s = hoop.go->GetComponentInChildren<ColourSymbol>();
    ASSERT_NE(s, nullptr);
    const engine::Vec3 at = s->sceneObject()->position();
    const float r = s->sceneObject()->lossyScale().y;
    const float across = s->sceneObject()->lossyScale().x;
    float low = 1e9f, high = -1e9f, nearest = 1e9f, left = 1e9f, right = -1e9f;
    for (const engine::MeshRenderer* m : hoop.go->GetComponentsInChildren<engine::MeshRenderer>()) {
      if (!m->enabled || m->sceneObject() == s->sceneObject()) continue;
      const engine::Bounds b = m->WorldBounds();
      nearest = std::min(nearest, b.center.z - b.extents.z);
      if (m->sceneObject()->name == "no") continue;
      low = std::min(low, b.center.y - b.extents.y);
      high = std::max(high, b.center.y + b.extents.y);
      left = std::min(left, b.center.x - b.extents.x);
      right = std::max(right, b.center.x + b.extents.x);
    }
    EXPECT_LT(at.z, nearest) << "behind a part of the hoop";
    EXPECT_GE(at.y - r, low - 1e-3f) << "below the hoop";
    EXPECT_LE(at.y + r, high + 1e-3f) << "above the hoop";
    // Wider than tall where the band is, with the hoop's colour at both ends.
    EXPECT_GE(across, r);
    EXPECT_LT(across, (right - left) * 0.5f * 0.9f) << "reaches the hoop's sides";
  }
}

// The switch on the settings page shows the badges as soon as the board is
// back, and hides them again.
TEST(ColourSymbols, TheSettingsSwitchShowsAndHidesThemAtOnce) {
  engine::SetLogEcho(false);
  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  h.Frames(2);
  auto shown = [] {
    int on = 0;
    for (const auto& hoop : Hoop::pool)
      on += hoop->go->GetComponentInChildren<ColourSymbol>()->sceneObject()->GetComponent<engine::MeshRenderer>()->enabled;
    return on;
  };
  ASSERT_FALSE(Hoop::pool.empty());
  EXPECT_EQ(shown(), 0) << "a fresh install has the symbols off";
  for (bool on : {true, false}) {
    ASSERT_TRUE(h.PressButton("burger"));
    ASSERT_TRUE(h.PressButton("symbols switch"));
    ASSERT_TRUE(h.PressButton("resume"));
    EXPECT_EQ(Settings::Get(Setting::Symbols), on);
    EXPECT_EQ(shown(), on ? static_cast<int>(Hoop::pool.size()) : 0);
  }
}

TEST(ColourSymbols, StoreModelsWearTheSymbolOfTheirColour) {
  engine::SetLogEcho(false);
  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  h.Frames(2);
  ASSERT_TRUE(h.PressButton("store"));
  int models = 0;
  for (engine::SceneObject* grid : h.game().image("grid"))
    for (int p = 0; p < grid->childCount() && p < kSkinCount; ++p) {
      engine::SceneObject* item = grid->GetChild(p);
      const ColourSymbol* s = item->GetComponentInChildren<ColourSymbol>(/*includeInactive=*/true);
      ASSERT_NE(s, nullptr) << "store item " << p;
      EXPECT_EQ(s->color, kSkins[p].storeColor) << "store item " << p;
      ++models;
    }
  EXPECT_EQ(models, kSkinCount);
}

}  // namespace
}  // namespace hoopsort::testing
