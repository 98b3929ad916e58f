#pragma once
// Text rasterising for the UI pass, through SDL2_ttf. Styled runs are laid
// out in lines (word wrap inside a width, explicit line breaks), each line
// aligned left, centred or right, lines on a common baseline per line, and
// drawn into straight-alpha RGBA pixels, top row first.
//
// Fonts come from Debian font packages at known paths, as a chain: every
// character is drawn in the first face that has it. Comfortaa
// (fonts-comfortaa) gives the game its rounded look and covers Latin and
// Cyrillic; Noto Sans CJK JP (fonts-noto-cjk) has kana and kanji; DejaVu
// Sans (fonts-dejavu-core) takes symbols and stands in for Comfortaa when it
// is missing. Bold runs use each face's bold file; italic is slanted by
// SDL_ttf. A character no face has is drawn as the first face's missing
// glyph and counted in the picture. Without any of the files nothing is
// drawn and one clear error names the paths looked at.
//
// Lines break at spaces, and between the characters of Japanese (and other
// CJK) text where Japanese allows it: not before small kana, the long-vowel
// mark, closing brackets and punctuation, nor after opening brackets.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/math/math.h"
#include "engine/ui/graphic.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::gl {

struct TextPicture {
  int width = 0, height = 0;  // pixels, padding included
  int padding = 0;            // transparent pixels on every side
  std::vector<uint8_t> rgba;
  // Where the drawn letters are, in pixels from the top left (x1, y1 past
  // the last inked column and row); x1 <= x0 when nothing is inked.
  int inkX0 = 0, inkY0 = 0, inkX1 = 0, inkY1 = 0;
  int missingGlyphs = 0;  // characters no face has, drawn as a box
  std::vector<std::string> lines;  // the text of each line, as broken
  float scale = 1.0f;     // of the runs' sizes, below 1 where set smaller to fit
  bool empty() const { return width <= 0 || height <= 0; }
  bool inked() const { return inkX1 > inkX0 && inkY1 > inkY0; }
};

// Whether a line may break between two characters with no space between:
// in CJK text, except where a Japanese line may not end (`before` opens a
// bracket) or begin (`after` is small kana, a closing mark or punctuation).
bool BreaksBetween(char32_t before, char32_t after);

class TextRasterizer {
 public:
  TextRasterizer();
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  // Runs with sizes in pixels (run.size > 0); `wrapWidth` in pixels, 0 for
  // no wrapping. An empty picture when there is nothing to draw or no font.
  TextPicture Rasterize(const std::vector<TextRun>& runs, TextAlign align, int wrapWidth);

  // The same, wrapped inside a box of `boxWidth` x `boxHeight` pixels (0
  // for no limit that way): the runs at their sizes when the letters fit in
  // it (the picture placed as the UI pass places it: centred, or its content
  // against the box's left or right side), else set smaller until they do,
  // down to `minPixels` for the largest run.
  TextPicture RasterizeToFit(const std::vector<TextRun>& runs, TextAlign align, float boxWidth, float boxHeight,
                             float minPixels = 4.0f);

  // Where the picture's letters fall in a box of that size, in pixels from
  // the box's centre, y down: {x0, y0, x1, y1}. Zero size when not inked.
  static Vec4 InkInBox(const TextPicture& picture, TextAlign align, float boxWidth);

  // The faces found, first to last, and the files in use for the first
  // ("" when none was found).
  const std::vector<std::string>& facePaths() const { return regularPaths_; }
  const std::string& regularPath() const { return regularPath_; }
  const std::string& boldPath() const { return boldPath_; }

 private:
  struct Face {
    std::string regular, bold;
    int index = 0;  // the face within a collection file
  };
  TTF_Font* Font(size_t face, bool bold, bool italic, int pixels);
  // The first face with a glyph for `c` (the first face, and `missing`
  // set, when none has one).
  size_t FaceFor(char32_t c, bool bold, bool italic, int pixels, bool& missing);

  bool ready_ = false;
  bool ttfStarted_ = false;
  std::vector<Face> faces_;
  std::vector<std::string> regularPaths_;
  std::string regularPath_, boldPath_;
  std::map<std::tuple<size_t, bool, bool, int>, TTF_Font*> fonts_;
  std::unordered_map<char32_t, size_t> faceOf_[2];  // by codepoint, regular and bold; npos: none has it
};

}  // namespace engine::gl
