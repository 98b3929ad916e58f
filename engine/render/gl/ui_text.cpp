#include "engine/render/gl/ui_text.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/log/log.h"

namespace engine::gl {
namespace {

struct FaceFiles {
  const char* regular;
  const char* bold;
  int index;
};

// The chain, first to last; faces whose regular file is missing are left
// out. Index 0 of the CJK collections is its Japanese face.
constexpr FaceFiles kChain[] = {
    {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
     "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", 0},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 0},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0},
};

constexpr size_t kNoFace = static_cast<size_t>(-1);

// The error_code overload makes an unreadable path count as absent instead of throwing.
bool Exists(const char* path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The codepoint at `i` and the index after it; a malformed byte reads as
// U+FFFD and moves on by one.
size_t NextCodepoint(std::string_view s, size_t i, char32_t& c) {
  const auto b = static_cast<unsigned char>(s[i]);
  const int more = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (more == 0) {
    c = b;
    return i + 1;
  }
  c = 0xFFFD;
  if (more < 0 || i + static_cast<size_t>(more) >= s.size()) return i + 1;
  char32_t v = b & (0x3F >> more);
  for (int k = 1; k <= more; ++k) {
    const auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((n & 0xC0) != 0x80) return i + 1;
    v = (v << 6) | (n & 0x3F);
  }
  c = v;
  return i + 1 + static_cast<size_t>(more);
}

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) ||  // radicals, CJK punctuation, kana, ideographs
         (c >= 0xAC00 && c <= 0xD7AF) ||  // hangul
         (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||  // vertical forms
         (c >= 0xFF00 && c <= 0xFFEF) ||  // full- and half-width forms
         (c >= 0x20000 && c <= 0x3FFFF);  // ideographs beyond the basic plane
}

// A Japanese line may not begin with these: closing brackets and quotes,
// punctuation, the iteration and long-vowel marks, and small kana.
constexpr std::u32string_view kNoLineStart =
    U")]}）］｝〕〉》」』】〙〗〟’”｠»"
    U"、。，．,.・：；:;？！?!‼⁇⁈⁉…‥ー〜～゠–—"
    U"ゝゞヽヾ々〻゛゜"
    U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿｧｨｩｪｫｯｬｭｮ"
    U"%％‰℃°′″";
// Nor end with these: opening brackets and quotes.
constexpr std::u32string_view kNoLineEnd = U"([{（［｛〔〈《「『【〘〖〝‘“｟«";

struct Piece {
  std::string text;
  TTF_Font* font = nullptr;
  SDL_Color color{255, 255, 255, 255};
  int width = 0;
  bool space = false;
  bool breakBefore = false;  // a line may break before it with no space
};

// Ascent and descent are both positive distances from the baseline; skip is the step down to the
// next line.
struct Line {
  std::vector<Piece> pieces;
  int width = 0;
  int ascent = 0, descent = 0, skip = 0;
};

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
// Straight-alpha "over" of an SDL_ttf surface into the picture.
void Composite(TextPicture& out, SDL_Surface* src, int x0, int y0) {
  for (int y = 0; y < src->h; ++y) {
    const int ty = y0 + y;
    if (ty < 0 || ty >= out.height) continue;
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
    for (int x = 0; x < src->w; ++x) {
      const int tx = x0 + x;
      if (tx < 0 || tx >= out.width) continue;
      const Uint32 p = row[x];
      const float sa = static_cast<float>(p >> 24) / 255.0f;
      if (sa <= 0.0f) continue;
      uint8_t* d = &out.rgba[(static_cast<size_t>(ty) * out.width + tx) * 4];
      const float da = d[3] / 255.0f;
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

bool BreaksBetween(char32_t before, char32_t after) {
  if (!IsCjk(before) && !IsCjk(after)) return false;
  return kNoLineEnd.find(before) == std::u32string_view::npos && kNoLineStart.find(after) == std::u32string_view::npos;
}

TextRasterizer::TextRasterizer() {
  if (TTF_Init() != 0) {  // counted: every TTF_Init has its TTF_Quit
    LogError(std::string("text cannot be drawn: SDL_ttf did not start: ") + TTF_GetError());
    return;
  }
  ttfStarted_ = true;
  for (const FaceFiles& f : kChain) {
    if (!Exists(f.regular)) continue;
    faces_.push_back({f.regular, Exists(f.bold) ? f.bold : "", f.index});
    regularPaths_.push_back(f.regular);
  }
  if (faces_.empty()) {
    std::string looked;
    for (const FaceFiles& f : kChain) looked += std::string(looked.empty() ? "" : ", ") + f.regular;
    LogError("text cannot be drawn: no UI font found (looked for " + looked +
             "; install fonts-comfortaa or fonts-dejavu-core)");
    return;
  }
  regularPath_ = faces_.front().regular;
  boldPath_ = faces_.front().bold;
  ready_ = true;
}

// Fonts are closed before TTF_Quit, which ends the library they depend on.
TextRasterizer::~TextRasterizer() {
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
  if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextRasterizer::Font(size_t face, bool bold, bool italic, int pixels) {
  auto key = std::make_tuple(face, bold, italic, pixels);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const Face& f = faces_[face];
  const bool ownBold = bold && !f.bold.empty();
  TTF_Font* font = TTF_OpenFontIndex((ownBold ? f.bold : f.regular).c_str(), pixels, f.index);
  if (!font) {
    LogError(std::string("font could not be opened: ") + TTF_GetError());
  } else {
    int style = TTF_STYLE_NORMAL;
    if (bold && !ownBold) style |= TTF_STYLE_BOLD;
    if (italic) style |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(font, style);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  }
  fonts_.emplace(key, font);
  return font;
}

size_t TextRasterizer::FaceFor(char32_t c, bool bold, bool italic, int pixels, bool& missing) {
  auto& known = faceOf_[bold ? 1 : 0];
  auto it = known.find(c);
  if (it == known.end()) {
    size_t found = kNoFace;
    for (size_t i = 0; i < faces_.size() && found == kNoFace; ++i)
      if (TTF_Font* f = Font(i, bold, italic, pixels); f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(c)))
        found = i;
    it = known.emplace(c, found).first;
  }
  missing = it->second == kNoFace;
  return missing ? 0 : it->second;
}

TextPicture TextRasterizer::Rasterize(const std::vector<TextRun>& runs, TextAlign align, int wrapWidth) {
  TextPicture out;
  if (!ready_ || runs.empty()) return out;

  // Pieces: words (split where the face changes and where CJK text may
  // break), spaces and line breaks, each in its run's style.
  std::vector<Line> lines(1);
  TTF_Font* firstFont = nullptr;
  int largest = 0;
  auto finish = [&](Line& line) {
    while (!line.pieces.empty() && line.pieces.back().space) {
      line.width -= line.pieces.back().width;
      line.pieces.pop_back();
    }
  };
  auto add = [&](Piece piece) {
    Line* line = &lines.back();
    if (piece.space && line->pieces.empty() && lines.size() > 1) return;  // no leading space after a wrap
    if (!piece.space && wrapWidth > 0 && line->width > 0 && line->width + piece.width > wrapWidth) {
      // Break at the last place a line may break: after a space, or where
      // CJK text allows. A word split over runs ("colour" + "!") moves to
      // the next line whole; a line of one long word overflows.
      size_t cut = line->pieces.size();
      auto breaks = [&](size_t at) {
        const bool before = at < line->pieces.size() ? line->pieces[at].breakBefore : piece.breakBefore;
        return line->pieces[at - 1].space || before;
      };
      while (cut > 0 && !breaks(cut)) --cut;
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
  auto measure = [](Piece& p) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(p.font, p.text.c_str(), &w, &h) != 0) w = 0;
    p.width = w;
  };
  char32_t previous = U' ';  // the last character laid out, across runs
  for (const TextRun& run : runs) {
    const int pixels = std::clamp(static_cast<int>(run.size + 0.5f), 2, 1024);
    largest = std::max(largest, pixels);
    TTF_Font* font = Font(0, run.bold, run.italic, pixels);
    if (!font) continue;
    if (!firstFont) firstFont = font;
    const SDL_Color color{Byte(run.color.r), Byte(run.color.g), Byte(run.color.b), 255};
    Piece piece;
    auto flush = [&] {
      if (piece.text.empty()) return;
      measure(piece);
      add(std::move(piece));
      piece = Piece{};
    };
    for (size_t i = 0; i < run.text.size();) {
      const size_t from = i;
      char32_t c = 0;
      i = NextCodepoint(run.text, i, c);
      if (c == U'\n') {
        flush();
        finish(lines.back());
        lines.emplace_back();
        previous = U' ';
        continue;
      }
      const bool space = c == U' ';
      TTF_Font* face = font;
      bool breakBefore = false;
      if (!space) {
        bool missing = false;
        face = Font(FaceFor(c, run.bold, run.italic, pixels, missing), run.bold, run.italic, pixels);
        if (!face) face = font;
        out.missingGlyphs += missing;
        breakBefore = previous != U' ' && BreaksBetween(previous, c);
      }
      if (!piece.text.empty() && (piece.space != space || piece.font != face || breakBefore)) flush();
      if (piece.text.empty()) {
        piece.font = face;
        piece.color = color;
        piece.space = space;
        piece.breakBefore = breakBefore;
      }
      piece.text.append(run.text, from, i - from);
      previous = c;
    }
    flush();
  }
  if (!firstFont) return out;
  finish(lines.back());

  // Line metrics: the tallest font of each line; empty lines take the first font's.
  int contentWidth = 0, contentHeight = 0;
  for (Line& line : lines) {
    line.ascent = line.descent = line.skip = 0;
    if (line.pieces.empty()) {
      line.ascent = TTF_FontAscent(firstFont);
      line.descent = -TTF_FontDescent(firstFont);
      line.skip = TTF_FontLineSkip(firstFont);
    }
    for (const Piece& p : line.pieces) {
      line.ascent = std::max(line.ascent, TTF_FontAscent(p.font));
      line.descent = std::max(line.descent, -TTF_FontDescent(p.font));
      line.skip = std::max(line.skip, TTF_FontLineSkip(p.font));
    }
    line.skip = std::max(line.skip, line.ascent + line.descent);
    contentWidth = std::max(contentWidth, line.width);
    contentHeight += line.skip;
  }
  // The last line needs no space below its descent.
  contentHeight -= lines.back().skip - (lines.back().ascent + lines.back().descent);
  bool anything = false;
  for (const Line& line : lines) anything = anything || !line.pieces.empty();
  if (!anything || contentWidth <= 0 || contentHeight <= 0) return out;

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
    std::string& said = out.lines.emplace_back();
    for (const Piece& p : line.pieces) said += p.text;
    int x = out.padding;
    if (align == TextAlign::Center) x += (contentWidth - line.width) / 2;
    if (align == TextAlign::Right) x += contentWidth - line.width;
    const int baseline = top + line.ascent;
    for (const Piece& p : line.pieces) {
      if (!p.space && !p.text.empty()) {
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(p.font, p.text.c_str(), p.color);
        if (glyphs) {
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
      x += p.width;
    }
    top += line.skip;
  }

  // The letters' extent: pixels of a quarter opacity or more (the faint
  // edge of a smoothed glyph is not a letter out of its box).
  out.inkX0 = out.width, out.inkY0 = out.height, out.inkX1 = 0, out.inkY1 = 0;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      if (out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + 3] >= 64) {
        out.inkX0 = std::min(out.inkX0, x), out.inkX1 = std::max(out.inkX1, x + 1);
        out.inkY0 = std::min(out.inkY0, y), out.inkY1 = std::max(out.inkY1, y + 1);
      }
  if (!out.inked()) out.inkX0 = out.inkY0 = out.inkX1 = out.inkY1 = 0;
  return out;
}

Vec4 TextRasterizer::InkInBox(const TextPicture& p, TextAlign align, float boxWidth) {
  if (!p.inked()) return Vec4(0);
  // The picture's left edge from the box's centre, as the UI pass places it.
  const float content = static_cast<float>(p.width - 2 * p.padding);
  float left = -static_cast<float>(p.width) * 0.5f;
  if (align == TextAlign::Left) left = -boxWidth * 0.5f - static_cast<float>(p.padding);
  if (align == TextAlign::Right) left = boxWidth * 0.5f - content - static_cast<float>(p.padding);
  const float top = -static_cast<float>(p.height) * 0.5f;
  return {left + static_cast<float>(p.inkX0), top + static_cast<float>(p.inkY0), left + static_cast<float>(p.inkX1),
          top + static_cast<float>(p.inkY1)};
}

TextPicture TextRasterizer::RasterizeToFit(const std::vector<TextRun>& runs, TextAlign align, float boxWidth,
                                           float boxHeight, float minPixels) {
  const int wrap = boxWidth > 0 ? std::max(1, static_cast<int>(boxWidth)) : 0;
  float largest = 0;
  for (const TextRun& r : runs) largest = std::max(largest, r.size);
  constexpr float kSlack = 0.5f;  // of a pixel, for a box of fractional size
  std::vector<TextRun> sized = runs;
  float scale = 1.0f;
  for (;;) {
    TextPicture picture = Rasterize(sized, align, wrap);
    picture.scale = scale;
    if (picture.empty() || !picture.inked()) return picture;
    const Vec4 ink = InkInBox(picture, align, boxWidth);
    const float inkW = ink.z - ink.x, inkH = ink.w - ink.y;
    const bool wideOk = boxWidth <= 0 || (ink.x >= -boxWidth * 0.5f - kSlack && ink.z <= boxWidth * 0.5f + kSlack);
    const bool tallOk = boxHeight <= 0 || (ink.y >= -boxHeight * 0.5f - kSlack && ink.w <= boxHeight * 0.5f + kSlack);
    if (wideOk && tallOk) return picture;
    // Smaller by what the overflow suggests: widths shrink with the size,
    // wrapped heights faster (narrower letters take fewer lines).
    float step = 0.97f;
    if (!wideOk && inkW > boxWidth) step = std::min(step, boxWidth / inkW);
    if (!tallOk && inkH > boxHeight) step = std::min(step, std::sqrt(boxHeight / inkH));
    float next = scale * std::max(step, 0.5f);
    // At least a pixel smaller each time, so a small text does not stall.
    next = std::min(next, (std::round(largest * scale) - 1.0f) / largest);
    if (largest * next < minPixels) return picture;
    scale = next;
    for (size_t i = 0; i < runs.size(); ++i) sized[i].size = std::max(1.0f, std::round(runs[i].size * scale));
  }
}

}  // namespace engine::gl
