// The game on screens of every shape, from a small window to a tall phone
// and a wide monitor: the whole board and every button inside the picture,
// no two buttons overlapping, and nothing stretched.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/game.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "services/util.h"
#include "tests/support/shipped_levels.h"
#include "tests/ui/render/game_picture.h"

namespace hoopsort::testing {
namespace {

struct Rect {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  void Add(engine::Vec3 screen) {
    x0 = std::min(x0, screen.x), y0 = std::min(y0, screen.y);
    x1 = std::max(x1, screen.x), y1 = std::max(y1, screen.y);
  }
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
  bool Inside(int w, int h) const { return x0 >= -0.5f && y0 >= -0.5f && x1 <= w + 0.5f && y1 <= h + 0.5f; }
  bool Overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  std::string Text() const {
    return "(" + std::to_string(x0) + ", " + std::to_string(y0) + ")-(" + std::to_string(x1) + ", " +
           std::to_string(y1) + ")";
  }
};

// Where the drawn parts of `o` and its children show on screen.
Rect ScreenBounds(const engine::SceneObject* o) {
  const engine::Camera* cam = engine::Camera::main();
  Rect r;
  for (const engine::MeshRenderer* m : o->GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!m->enabled) continue;
    const engine::Bounds b = m->WorldBounds();
    for (int i = 0; i < 8; ++i) {
      const engine::Vec3 corner = b.center + b.extents * engine::Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
      r.Add(cam->WorldToScreenPoint(corner));
    }
  }
  return r;
}

Rect ScreenRect(const engine::Graphic& g) {
  engine::Vec3 corners[4];
  g.WorldCorners(corners);
  Rect r;
  for (const engine::Vec3& c : corners) r.Add(engine::Camera::main()->WorldToScreenPoint(c));
  return r;
}

struct Layout {
  std::vector<Rect> posts;
  std::vector<std::pair<std::string, Rect>> buttons;  // what the player can press on the board's page
};

Layout Measure(Game& game) {
  Layout l;
  for (const auto& p : Post::pool) l.posts.push_back(ScreenBounds(p->go.Get()));
  for (const auto& [name, list] : game.ui.buttons)
    for (const auto& b : list)
      if (b && b->sceneObject()->activeInHierarchy())
        if (const auto* g = b->sceneObject()->GetComponent<engine::Graphic>())
          l.buttons.emplace_back(name, ScreenRect(*g));
  return l;
}

struct Size {
  int width, height;
};

TEST(ScreenSizes, BoardAndButtonsFitEveryShapeUnstretched) {
  engine::SetLogEcho(false);
  engine::Random::Seed(9);
  GameHarness h;
  ASSERT_TRUE(h.loaded()) << h.error();
  Util::Set(Keys::level, LevelWithMostPosts());  // the widest board
  h.Frames(30);

  const Size sizes[] = {{540, 960}, {1080, 2400}, {1920, 1080}, {320, 480}};
  float boardShape = 0, buttonShape = 0;  // width / height at the first size
  for (const Size& s : sizes) {
    const std::string name = std::to_string(s.width) + "x" + std::to_string(s.height);
    SCOPED_TRACE(name);
    Picture picture;
    std::string error;
    ASSERT_TRUE(DrawGame(h, s.width, s.height, "screen-" + name + ".png", picture, error)) << error;
    ASSERT_EQ(picture.width, s.width);
    ASSERT_EQ(picture.height, s.height);

    const Layout l = Measure(h.game());
    ASSERT_FALSE(l.posts.empty());
    Rect board;
    for (const Rect& p : l.posts) {
      EXPECT_TRUE(p.Inside(s.width, s.height)) << "a post at " << p.Text();
      board.Add({p.x0, p.y0, 0});
      board.Add({p.x1, p.y1, 0});
    }
    ASSERT_GE(l.buttons.size(), 4u);
    for (size_t i = 0; i < l.buttons.size(); ++i) {
      const auto& [bn, b] = l.buttons[i];
      EXPECT_TRUE(b.Inside(s.width, s.height)) << "button " << bn << " at " << b.Text();
      for (size_t j = i + 1; j < l.buttons.size(); ++j)
        EXPECT_FALSE(b.Overlaps(l.buttons[j].second)) << bn << " and " << l.buttons[j].first;
      for (const Rect& p : l.posts) EXPECT_FALSE(b.Overlaps(p)) << "button " << bn << " over a post";
    }

    // Round things stay round: the board and the first button keep the
    // shape they have on the phone-sized screen.
    const float bs = board.width() / board.height(), us = l.buttons[0].second.width() / l.buttons[0].second.height();
    if (boardShape == 0) {
      boardShape = bs, buttonShape = us;
    } else {
      EXPECT_NEAR(bs / boardShape, 1.0f, 0.03f);
      EXPECT_NEAR(us / buttonShape, 1.0f, 0.01f);
    }
    // And the board is drawn where it is measured: its middle is not the
    // empty background.
    const Picture::Rgb mid = picture.At(static_cast<int>((board.x0 + board.x1) / 2), static_cast<int>((board.y0 + board.y1) / 2));
    const engine::Color bg = engine::Camera::main()->backgroundColor;
    EXPECT_GT(std::abs(mid.r - bg.r * 255) + std::abs(mid.g - bg.g * 255) + std::abs(mid.b - bg.b * 255), 12)
        << "board middle shows the background";
  }
}

}  // namespace
}  // namespace hoopsort::testing
