// A rendered frame of the largest layout: every hoop shows in its own
// colour, told apart from the other eleven, behind the glass of its tube.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/game.h"
#include "core/hoop.h"
#include "core/post.h"
#include "engine/app/screen.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/platform/sdl/window.h"
#include "tests/core/board_scene.h"
#include "tests/core/lab_colour.h"
#include "tests/support/offscreen_gl.h"

namespace hoopsort::testing {
namespace {

using engine::Vec3;

// A pixel of the frame, 0 to 1 a channel.
Vec3 ReadPixel(int x, int y) {
  const engine::testing::Rgb p = engine::testing::ReadPixel(x, y);
  return Vec3(p.r, p.g, p.b) / 255.0f;
}

// How far a seen pixel is from a hoop colour under some amount of light.
float Distance(Vec3 seen, engine::Color colour) {
  float best = 1e9f;
  for (float light = 0.4f; light <= 1.5f; light += 0.05f) {
    const Vec3 lit = glm::clamp(Vec3(colour) * light, Vec3(0.0f), Vec3(1.0f));
    best = std::min(best, glm::distance(LabOfSrgb(seen), LabOfSrgb(lit)));
  }
  return best;
}

TEST(BoardFrame, EveryHoopShowsInItsOwnColour) {
  std::string error;
  engine::WindowDef def;
  def.width = 540;
  def.height = 960;
  def.offscreen = true;
  def.vsync = false;
  auto window = engine::Window::Open(def, error);
  ASSERT_TRUE(window) << "no off-screen OpenGL context: " << error;
  window->MakeCurrent();
  engine::Screen::SetSize(540, 960);

  BoardScene board;
  ASSERT_TRUE(board.ok()) << board.error();
  board.Build(FilledLevel(18, 4, 15), 0);
  board.app().RunFrames(120);
  engine::GlRenderer renderer;
  renderer.Render(board.scene());

  const auto& colours = Hoop::hoopColorValues;
  const engine::Camera* camera = engine::Camera::main();
  int wrong = 0;
  for (const auto& h : Hoop::pool) {
    // The front of the ring, beside the rod.
    const Vec3 s = camera->WorldToScreenPoint(h->go->position() + Vec3(0.15f, 0.0f, -0.3f));
    const Vec3 seen = ReadPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    int nearest = 0;
    for (int c = 1; c < static_cast<int>(colours.size()); c++)
      if (Distance(seen, colours[c]) < Distance(seen, colours[nearest])) nearest = c;
    if (nearest != static_cast<int>(h->color)) {
      wrong++;
      ADD_FAILURE() << ColorName(h->color) << " hoop at " << s.x << ", " << s.y << " looks "
                    << ColorName(static_cast<BallColor>(nearest)) << " (" << seen.r << ", " << seen.g << ", "
                    << seen.b << ")";
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace hoopsort::testing
