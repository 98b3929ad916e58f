/*
 * Lays out styled runs of text with SDL_ttf and paints them into one RGBA picture with straight
 * alpha. The constructor picks the first installed font family, and without one Rasterize returns
 * empty pictures. Rasterize cuts the runs into words and spaces, wraps them into lines, measures
 * the lines, and only then allocates the picture and composites each word at its line's baseline.
 * Fonts are opened on demand by Font and stay open until the destructor, so pieces can hold plain
 * pointers to them.
 */
#include "engine/render/gl/ui_text.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/log/log.h"

namespace engine::gl {
namespace {

struct Family {
  const char* regular;
  const char* bold;
};

// Searched in order; the first family whose regular file exists is used.
constexpr Family kFamilies[] = {
    {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
     "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
};

// The error_code overload makes an unreadable path count as absent instead of throwing.
bool Exists(const char* path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Either a stretch of spaces or a stretch without any, all in one font and colour. The font
// belongs to the rasterizer's cache.
struct Piece {
  std::string text;
  TTF_Font* font = nullptr;
  SDL_Color color{255, 255, 255, 255};
  int width = 0;
  bool space = false;
};

// Ascent and descent are both positive distances from the baseline; skip is the step down to the
// next line.
struct Line {
  std::vector<Piece> pieces;
  int width = 0;
  int ascent = 0, descent = 0, skip = 0;
};

// Rounds to nearest (0.5 gives 128) and clamps first, as converting an out-of-range float to an
// integer is undefined.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Straight-alpha "over" of an SDL_ttf surface into the picture.
void Composite(TextPicture& out, SDL_Surface* src, int x0, int y0) {
  for (int y = 0; y < src->h; ++y) {
    const int ty = y0 + y;
    if (ty < 0 || ty >= out.height) continue;
    // Rows are pitch bytes apart, which may be more than four times the width.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
    for (int x = 0; x < src->w; ++x) {
      const int tx = x0 + x;
      if (tx < 0 || tx >= out.width) continue;
      const Uint32 p = row[x];
      const float sa = static_cast<float>(p >> 24) / 255.0f;
      if (sa <= 0.0f) continue;
      uint8_t* d = &out.rgba[(static_cast<size_t>(ty) * out.width + tx) * 4];
      const float da = d[3] / 255.0f;
      // Positive here because sa is, so the division below holds. Half over half gives 0.5 + 0.5 *
      // 0.5 = 0.75.
      const float oa = sa + da * (1.0f - sa);
      const float src3[3] = {static_cast<float>((p >> 16) & 255), static_cast<float>((p >> 8) & 255),
                             static_cast<float>(p & 255)};
      for (int c = 0; c < 3; ++c) {
        float v = (src3[c] / 255.0f * sa + d[c] / 255.0f * da * (1.0f - sa)) / oa;
        d[c] = Byte(v);
      }
      d[3] = Byte(oa);
    }
  }
}

}  // namespace

TextRasterizer::TextRasterizer() {
  if (TTF_Init() != 0) {  // counted: every TTF_Init has its TTF_Quit
    LogError(std::string("text cannot be drawn: SDL_ttf did not start: ") + TTF_GetError());
    return;
  }
  // Kept apart from ready_, since TTF_Quit is owed even when no font is found.
  ttfStarted_ = true;
  for (const Family& f : kFamilies) {
    if (!Exists(f.regular)) continue;
    regularPath_ = f.regular;
    boldPath_ = Exists(f.bold) ? f.bold : "";
    break;
  }
  if (regularPath_.empty()) {
    std::string looked;
    for (const Family& f : kFamilies) looked += std::string(looked.empty() ? "" : ", ") + f.regular;
    LogError("text cannot be drawn: no UI font found (looked for " + looked +
             "; install fonts-comfortaa or fonts-dejavu-core)");
    return;
  }
  ready_ = true;
}

// Fonts are closed before TTF_Quit, which ends the library they depend on.
TextRasterizer::~TextRasterizer() {
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
  if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextRasterizer::Font(bool bold, bool italic, int pixels) {
  auto key = std::make_tuple(bold, italic, pixels);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const bool ownBold = bold && !boldPath_.empty();
  TTF_Font* font = TTF_OpenFont((ownBold ? boldPath_ : regularPath_).c_str(), pixels);
  if (!font) {
    LogError(std::string("font could not be opened: ") + TTF_GetError());
  } else {
    int style = TTF_STYLE_NORMAL;
    if (bold && !ownBold) style |= TTF_STYLE_BOLD;
    if (italic) style |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(font, style);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  }
  // A failed open is stored as null too, so the error is logged once for each style and size and
  // not at every text.
  fonts_.emplace(key, font);
  return font;
}

TextPicture TextRasterizer::Rasterize(const std::vector<TextRun>& runs, TextAlign align, int wrapWidth) {
  TextPicture out;
  if (!ready_ || runs.empty()) return out;

  // Pieces: words, spaces and line breaks, each in its run's font.
  std::vector<Line> lines(1);
  TTF_Font* firstFont = nullptr;
  int largest = 0;
  auto finish = [&](Line& line) {
    // Trailing spaces would shift centred and right-aligned lines.
    while (!line.pieces.empty() && line.pieces.back().space) {
      line.width -= line.pieces.back().width;
      line.pieces.pop_back();
    }
  };
  auto add = [&](Piece piece) {
    Line* line = &lines.back();
    if (piece.space && line->pieces.empty() && lines.size() > 1) return;  // no leading space after a wrap
    // Example with wrap 100: "big" 40, space 10 and "red" 40 fill 90, then "!" of 15 from another
    // run would make 105. The cut falls after the space, the first line ends at 40, and the next
    // holds "red!" at 55.
    if (!piece.space && wrapWidth > 0 && line->width > 0 && line->width + piece.width > wrapWidth) {
      // Break at the last space: a word split over runs ("colour" + "!")
      // moves to the next line whole. A line of one long word overflows.
      size_t cut = line->pieces.size();
      while (cut > 0 && !line->pieces[cut - 1].space) --cut;
      if (cut > 0) {
        std::vector<Piece> carried(line->pieces.begin() + static_cast<std::ptrdiff_t>(cut), line->pieces.end());
        line->pieces.resize(cut);
        line->width = 0;
        for (const Piece& p : line->pieces) line->width += p.width;
        finish(*line);
        lines.emplace_back();
        line = &lines.back();
        for (Piece& p : carried) {
          line->width += p.width;
          line->pieces.push_back(std::move(p));
        }
      }
    }
    line->width += piece.width;
    line->pieces.push_back(std::move(piece));
  };
  for (const TextRun& run : runs) {
    const int pixels = std::clamp(static_cast<int>(run.size + 0.5f), 2, 1024);
    largest = std::max(largest, pixels);
    TTF_Font* font = Font(run.bold, run.italic, pixels);
    if (!font) continue;
    if (!firstFont) firstFont = font;
    // Glyphs are painted opaque; UiPass fades the whole picture through its tint.
    const SDL_Color color{Byte(run.color.r), Byte(run.color.g), Byte(run.color.b), 255};
    size_t i = 0;
    while (i < run.text.size()) {
      // Going byte by byte works in UTF-8: the bytes of a space or newline do not occur inside a
      // longer character.
      const char c = run.text[i];
      if (c == '\n') {
        finish(lines.back());
        lines.emplace_back();
        ++i;
        continue;
      }
      const bool space = c == ' ';
      size_t j = i;
      while (j < run.text.size() && run.text[j] != '\n' && (run.text[j] == ' ') == space) ++j;
      Piece piece{run.text.substr(i, j - i), font, color, 0, space};
      int w = 0, h = 0;
      if (TTF_SizeUTF8(font, piece.text.c_str(), &w, &h) != 0) w = 0;
      piece.width = w;
      add(std::move(piece));
      i = j;
    }
  }
  if (!firstFont) return out;
  finish(lines.back());

  // Line metrics: the tallest font of each line; empty lines take the first font's.
  int contentWidth = 0, contentHeight = 0;
  for (Line& line : lines) {
    line.ascent = line.descent = line.skip = 0;
    if (line.pieces.empty()) {
      line.ascent = TTF_FontAscent(firstFont);
      // SDL_ttf reports descent as negative below the baseline.
      line.descent = -TTF_FontDescent(firstFont);
      line.skip = TTF_FontLineSkip(firstFont);
    }
    for (const Piece& p : line.pieces) {
      line.ascent = std::max(line.ascent, TTF_FontAscent(p.font));
      line.descent = std::max(line.descent, -TTF_FontDescent(p.font));
      line.skip = std::max(line.skip, TTF_FontLineSkip(p.font));
    }
    // A font's skip can be smaller than its height; the larger keeps lines from overlapping and
    // the correction for the last line from going negative.
    line.skip = std::max(line.skip, line.ascent + line.descent);
    contentWidth = std::max(contentWidth, line.width);
    contentHeight += line.skip;
  }
  // The last line needs no space below its descent.
  contentHeight -= lines.back().skip - (lines.back().ascent + lines.back().descent);
  bool anything = false;
  for (const Line& line : lines) anything = anything || !line.pieces.empty();
  if (!anything || contentWidth <= 0 || contentHeight <= 0) return out;

  // A largest size of 30 gives 2 + 5 = 7 pixels on each side; UiPass takes this border off again
  // when aligning.
  out.padding = 2 + largest / 6;  // room for slanted and outlined glyphs
  out.width = contentWidth + 2 * out.padding;
  out.height = contentHeight + 2 * out.padding;
  out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
  // Transparent pixels carry the first colour, so filtering shows no dark fringe.
  const SDL_Color first = lines.front().pieces.empty() ? SDL_Color{255, 255, 255, 255} : lines.front().pieces[0].color;
  for (size_t i = 0; i < out.rgba.size(); i += 4) {
    out.rgba[i] = first.r;
    out.rgba[i + 1] = first.g;
    out.rgba[i + 2] = first.b;
  }

  int top = out.padding;
  for (const Line& line : lines) {
    int x = out.padding;
    if (align == TextAlign::Center) x += (contentWidth - line.width) / 2;
    if (align == TextAlign::Right) x += contentWidth - line.width;
    // One baseline for the line, so mixed sizes stand level: with a line ascent of 20, a font of
    // ascent 12 starts 8 pixels lower.
    const int baseline = top + line.ascent;
    for (const Piece& p : line.pieces) {
      if (!p.space && !p.text.empty()) {
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(p.font, p.text.c_str(), p.color);
        if (glyphs) {
          // Composite reads channels by shifts that fit ARGB8888 only. Without a conversion argb
          // and glyphs are the same surface, which must be freed once.
          SDL_Surface* argb = glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                                  ? glyphs
                                  : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
          if (argb) {
            SDL_LockSurface(argb);
            Composite(out, argb, x, baseline - TTF_FontAscent(p.font));
            SDL_UnlockSurface(argb);
            if (argb != glyphs) SDL_FreeSurface(argb);
          }
          SDL_FreeSurface(glyphs);
        }
      }
      // Spaces are not painted but still advance x.
      x += p.width;
    }
    top += line.skip;
  }
  return out;
}

}  // namespace engine::gl
