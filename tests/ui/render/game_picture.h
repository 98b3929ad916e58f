#pragma once
// The real game drawn off-screen into a picture the test can read: the
// harness's session runs a few frames at the screen size asked for, the last
// one is written as a PNG (in the run's ShotFolder) and read back. Pixels
// are counted from the bottom left, as the camera's screen points are.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/post.h"
#include "engine/app/screen.h"
#include "engine/platform/sdl/gl_app.h"
#include "engine/scene/scene.h"
#include "tests/support/game_harness.h"
#include "tests/ui/render/shot_folder.h"

namespace hoopsort::testing {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first
  std::string path;

  struct Rgb {
    int r, g, b;
  };
  Rgb At(int x, int yFromBottom) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - yFromBottom) * width + x) * 4];
    return {p[0], p[1], p[2]};
  }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Draws `frames` frames of the harness's game at width x height and reads
// the last one into `out`. The harness keeps its scripted touches and keys.
// Plays level 1's one move by taps and lets its ending settle on screen;
// false when the ending never comes.
inline bool PlayLevelOneToItsEnding(GameHarness& h) {
  h.TapPost(2);
  h.Frames(20);
  h.TapPost(1);
  engine::SceneObject* next = h.scene().FindIncludingInactive("nextlevel");
  if (!next || !h.RunUntil([&] { return next->activeInHierarchy(); }, 900)) return false;
  h.Frames(120);
  return true;
}

inline bool DrawGame(GameHarness& h, int width, int height, const std::string& file, Picture& out,
                     std::string& error, int frames = 3) {
  engine::Screen::SetSize(width, height);
  out.path = (ShotFolder() / file).string();
  const bool drawn = engine::RenderScreenshot(h.session().app(), frames, out.path, error);
  h.session().app().SetTouchSource(&h.touches());
  h.session().app().SetKeySource(&h.keys());
  if (!drawn) return false;
  SDL_Surface* loaded = IMG_Load(out.path.c_str());
  if (!loaded) {
    error = IMG_GetError();
    return false;
  }
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!picture) {
    error = SDL_GetError();
    return false;
  }
  out.width = picture->w;
  out.height = picture->h;
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y)
    std::memcpy(&out.rgba[static_cast<size_t>(y) * out.width * 4],
                static_cast<uint8_t*>(picture->pixels) + y * picture->pitch, static_cast<size_t>(out.width) * 4);
  SDL_FreeSurface(picture);
  return true;
}

}  // namespace hoopsort::testing
