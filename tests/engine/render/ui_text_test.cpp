// The UI's text rasteriser: every script the game speaks drawn with no
// missing glyph, Japanese lines broken where Japanese breaks them, and a text
// too large for its box set smaller until its letters fit, one that fits left
// exactly as it was.
#include "engine/render/gl/ui_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::gl {
namespace {

std::vector<TextRun> Runs(const std::string& text, float pixels = 24, bool bold = false) {
  return {TextRun{text, bold, false, Color(1.0f), pixels}};
}

TEST(UiText, EveryScriptIsDrawnWithNoMissingGlyph) {
  TextRasterizer text;
  ASSERT_FALSE(text.facePaths().empty());
  for (const char* sample : {
           "Zażółć gęślą jaźń",           // Polish
           "Işık, ğüşöç; İstanbul",       // Turkish
           "Съешь же ещё этих булок",     // Russian
           "Größe, Straße, Übung",        // German
           "œuvre à côté « ça »",          // French
           "¿Qué tal? ¡Añadir!",           // Spanish
           "ação, você, pão",              // Portuguese
           "レベル 12 をクリア！「ヒント」", // Japanese, with Latin digits
           "色を一つにそろえよう。",
       })
    for (bool bold : {false, true}) {
      SCOPED_TRACE(std::string(sample) + (bold ? " (bold)" : ""));
      const TextPicture p = text.Rasterize(Runs(sample, 24, bold), TextAlign::Center, 0);
      EXPECT_TRUE(p.inked());
      EXPECT_EQ(p.missingGlyphs, 0);
    }
  // A character no face has is counted (and still drawn, as a box).
  const TextPicture none = text.Rasterize(Runs("a\U000F0001b"), TextAlign::Center, 0);
  EXPECT_EQ(none.missingGlyphs, 1);
}

TEST(UiText, JapaneseBreaksBetweenCharactersButNotAtSmallKanaOrBrackets) {
  struct Case {
    const char32_t* pair;
    bool breaks;
  };
  for (const Case& c : {
           Case{U"あい", true}, Case{U"色を", true}, Case{U"をa", true}, Case{U"1手", true},
           Case{U"あ。", false}, Case{U"あ、", false}, Case{U"あ」", false}, Case{U"あ！", false},
           Case{U"レッ", false}, Case{U"ルー", false}, Case{U"しょ", false}, Case{U"「あ", false},
           Case{U"あ「", true}, Case{U"」あ", true}, Case{U"ab", false}, Case{U"a.", false},
       }) {
    EXPECT_EQ(BreaksBetween(c.pair[0], c.pair[1]), c.breaks) << static_cast<uint32_t>(c.pair[0]) << " "
                                                             << static_cast<uint32_t>(c.pair[1]);
  }

  // A sentence with no spaces wraps inside its width; no line begins with
  // a closing mark or small kana, none ends with an opening bracket.
  TextRasterizer text;
  const std::string sentence = "ポストをタップして、いちばん上の輪っかを持ち上げ、別のポストに「そっと」落とします。";
  const TextPicture p = text.Rasterize(Runs(sentence), TextAlign::Left, 130);
  ASSERT_GE(p.lines.size(), 4u);
  std::string joined;
  for (const std::string& line : p.lines) {
    SCOPED_TRACE(line);
    joined += line;
    for (const char* noStart : {"、", "。", "」", "っ", "ッ", "ー"}) EXPECT_FALSE(line.starts_with(noStart));
    EXPECT_FALSE(line.ends_with("「"));
  }
  EXPECT_EQ(joined, sentence);
  EXPECT_LE(p.width - 2 * p.padding, 130);
  // Latin text still breaks at spaces only.
  const TextPicture latin = text.Rasterize(Runs("tap another post"), TextAlign::Left, 170);
  EXPECT_EQ(latin.lines, (std::vector<std::string>{"tap another", "post"}));
}

TEST(UiText, TooLargeForItsBoxIsSetSmallerUntilItsLettersFit) {
  TextRasterizer text;
  struct Case {
    const char* text;
    TextAlign align;
    float boxWidth, boxHeight;
    bool shrinks;
  };
  for (const Case& c : {
           Case{"level 12", TextAlign::Center, 200, 40, false},
           Case{"tap a post to lift its top hoop", TextAlign::Left, 200, 80, false},  // wraps in two lines
           Case{"Bestenlistenübersicht", TextAlign::Center, 150, 40, true},             // one long word
           Case{"Bestenlistenübersicht", TextAlign::Right, 150, 40, true},
           Case{"Einstellungen werden gespeichert", TextAlign::Center, 200, 30, true},  // too many lines
           Case{"設定はこのページに保存されます", TextAlign::Left, 150, 30, true},
       }) {
    SCOPED_TRACE(c.text);
    const TextPicture fitted = text.RasterizeToFit(Runs(c.text), c.align, c.boxWidth, c.boxHeight);
    ASSERT_TRUE(fitted.inked());
    const Vec4 ink = TextRasterizer::InkInBox(fitted, c.align, c.boxWidth);
    EXPECT_GE(ink.x, -c.boxWidth / 2 - 0.5f);
    EXPECT_LE(ink.z, c.boxWidth / 2 + 0.5f);
    EXPECT_GE(ink.y, -c.boxHeight / 2 - 0.5f);
    EXPECT_LE(ink.w, c.boxHeight / 2 + 0.5f);
    EXPECT_EQ(fitted.scale < 1.0f, c.shrinks) << fitted.scale;
    EXPECT_GT(fitted.scale, 0.4f);
    if (!c.shrinks) {
      // Exactly what it was before any fitting.
      const TextPicture plain = text.Rasterize(Runs(c.text), c.align, static_cast<int>(c.boxWidth));
      EXPECT_EQ(fitted.rgba, plain.rgba);
    }
  }
}

}  // namespace
}  // namespace engine::gl
