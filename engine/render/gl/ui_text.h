#pragma once
// Text rasterising for the UI pass, through SDL2_ttf. Styled runs are laid
// out in lines (word wrap inside a width, explicit line breaks), each line
// aligned left, centred or right, lines on a common baseline per line, and
// drawn into straight-alpha RGBA pixels, top row first.
//
// Fonts come from Debian font packages at known paths: Comfortaa
// (fonts-comfortaa) for the game's rounded look, DejaVu Sans
// (fonts-dejavu-core) when it is missing. Bold runs use the family's bold
// file; italic is slanted by SDL_ttf. Without any of the files nothing is
// drawn and one clear error names the paths looked at.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/math/math.h"
#include "engine/ui/graphic.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::gl {

struct TextPicture {
  int width = 0, height = 0;  // pixels, padding included
  int padding = 0;            // transparent pixels on every side
  std::vector<uint8_t> rgba;
  bool empty() const { return width <= 0 || height <= 0; }
};

class TextRasterizer {
 public:
  TextRasterizer();
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  // Runs with sizes in pixels (run.size > 0); `wrapWidth` in pixels, 0 for
  // no wrapping. An empty picture when there is nothing to draw or no font.
  TextPicture Rasterize(const std::vector<TextRun>& runs, TextAlign align, int wrapWidth);

  // The font files in use ("" when none was found).
  const std::string& regularPath() const { return regularPath_; }
  const std::string& boldPath() const { return boldPath_; }

 private:
  TTF_Font* Font(bool bold, bool italic, int pixels);

  bool ready_ = false;
  bool ttfStarted_ = false;
  std::string regularPath_, boldPath_;
  std::map<std::tuple<bool, bool, int>, TTF_Font*> fonts_;
};

}  // namespace engine::gl
