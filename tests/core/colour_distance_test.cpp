// The twelve hoop colours as a player sees them: rendered on every skin
// under the board's own lighting, behind the glass of their tubes, each
// colour is far enough from every other one and from the empty glass, for
// normal vision and for the three common colour-vision deficiencies
// (simulated on the seen pixels with the matrices of Machado, Oliveira and
// Fernandes, 2009). Distances are CIE L*a*b* (1976) differences.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/hoop.h"
#include "core/post.h"
#include "services/skins.h"
#include "engine/app/screen.h"
#include "engine/platform/sdl/window.h"
#include "engine/random/random.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "tests/core/board_scene.h"
#include "tests/core/lab_colour.h"
#include "tests/support/offscreen_gl.h"

namespace hoopsort::testing {
namespace {

using engine::Vec3;

struct View {
  const char* name;
  glm::mat3 m;  // on linear RGB
  float apart;  // the least distance between two colours
  float fromGlass;
};

// Written row by row; glm takes columns, hence the transposes.
const View kViews[] = {
    {"normal vision", glm::mat3(1.0f), 18.0f, 18.0f},
    {"protanopia",
     glm::transpose(glm::mat3(0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f, -0.003882f,
                              -0.048116f, 1.051998f)),
     8.0f, 10.0f},
    {"deuteranopia",
     glm::transpose(glm::mat3(0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f, -0.011820f,
                              0.042940f, 0.968881f)),
     8.0f, 10.0f},
    {"tritanopia",
     glm::transpose(glm::mat3(1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f, 0.147602f, 0.004733f,
                              0.691367f, 0.303900f)),
     8.0f, 10.0f},
};

float Encode(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

// L*a*b* of a seen sRGB pixel through a view.
Vec3 Seen(const View& v, Vec3 srgb) {
  const Vec3 linear = v.m * Vec3(Linear(srgb.r), Linear(srgb.g), Linear(srgb.b));
  return LabOfSrgb(Vec3(Encode(linear.r), Encode(linear.g), Encode(linear.b)));
}

Vec3 Pixel(Vec3 screen) {
  const engine::testing::Rgb p =
      engine::testing::ReadPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
  return Vec3(p.r, p.g, p.b) / 255.0f;
}

// The middle value of each channel.
Vec3 Median(std::vector<Vec3> v) {
  Vec3 m;
  for (int c = 0; c < 3; ++c) {
    std::vector<float> ch;
    for (const Vec3& p : v) ch.push_back(p[c]);
    std::nth_element(ch.begin(), ch.begin() + static_cast<long>(ch.size() / 2), ch.end());
    m[c] = ch[ch.size() / 2];
  }
  return m;
}

TEST(ColourDistance, EveryPairReadsApartOnEverySkinBehindTheGlass) {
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

  // HOOPSORT_COLOUR_TABLE=1 prints every distance (for tuning the colours).
  const bool table = std::getenv("HOOPSORT_COLOUR_TABLE") != nullptr;
  float worst[std::size(kViews)];
  std::fill(std::begin(worst), std::end(worst), 1e9f);
  for (int skin = 0; skin < kSkinCount; ++skin) {
    SCOPED_TRACE(kSkins[skin].templateName);
    // Fifteen full posts (five hoops of each colour) and three empty ones,
    // the hoops turned the same way every run.
    engine::Random::Seed(11);
    board.Build(FilledLevel(18, 4, 15), skin);
    board.app().RunFrames(120);
    engine::GlRenderer renderer;
    renderer.Render(board.scene());
    const engine::Camera* camera = engine::Camera::main();

    // The front of each hoop either side of its rod, at its middle (the
    // peg's colour is its head).
    const float y = std::string_view(kSkins[skin].templateName) == "hoop_tack" ? 0.19f : 0.0f;
    std::array<std::vector<Vec3>, kColorCount> samples;
    for (const auto& h : Hoop::pool)
      for (float x : {-0.22f, -0.15f, 0.15f, 0.22f})
        samples[static_cast<int>(h->color)].push_back(
            Pixel(camera->WorldToScreenPoint(h->go->position() + Vec3(x, y, -0.3f))));
    // The glass of the empty tubes, either side of the rod.
    std::vector<Vec3> glassSamples;
    for (const auto& p : Post::pool) {
      if (!p->hoops.empty()) continue;
      for (float y : {-0.4f, 0.0f, 0.4f})
        for (float x : {-0.2f, 0.2f})
          glassSamples.push_back(Pixel(camera->WorldToScreenPoint(p->go->position() + Vec3(x, y, -0.3f))));
    }
    ASSERT_FALSE(glassSamples.empty());
    const Vec3 glass = Median(glassSamples);
    std::array<Vec3, kColorCount> colour;
    for (int c = 0; c < kColorCount; ++c) {
      ASSERT_FALSE(samples[c].empty()) << ColorName(static_cast<BallColor>(c));
      colour[c] = Median(samples[c]);
    }

    for (size_t v = 0; v < std::size(kViews); ++v) {
      const View& view = kViews[v];
      for (int a = 0; a < kColorCount; ++a) {
        const float g = glm::distance(Seen(view, colour[a]), Seen(view, glass));
        EXPECT_GE(g, view.fromGlass) << ColorName(static_cast<BallColor>(a)) << " fades into the glass in "
                                     << view.name;
        worst[v] = std::min(worst[v], g);
        if (table) std::printf("D %d %zu %d glass %.2f\n", skin, v, a, static_cast<double>(g / view.fromGlass));
        for (int b = a + 1; b < kColorCount; ++b) {
          const float d = glm::distance(Seen(view, colour[a]), Seen(view, colour[b]));
          EXPECT_GE(d, view.apart) << ColorName(static_cast<BallColor>(a)) << " and "
                                   << ColorName(static_cast<BallColor>(b)) << " in " << view.name;
          worst[v] = std::min(worst[v], d);
          if (table) std::printf("D %d %zu %d %d %.2f\n", skin, v, a, b, static_cast<double>(d / view.apart));
        }
      }
    }
  }
  for (size_t v = 0; v < std::size(kViews); ++v)
    std::printf("closest in %s: %.1f\n", kViews[v].name, static_cast<double>(worst[v]));
}

}  // namespace
}  // namespace hoopsort::testing
