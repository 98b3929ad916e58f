#pragma once
// UiPass: draws the world-space UI after the 3D scene. Every active canvas
// is drawn in Canvas::InDrawOrder() (sorting order, then scene order), its
// graphics in hierarchy order, so a later element covers an earlier one:
//   Image     its picture (or a plain rectangle without one) stretched over
//             its rectangle, or fitted inside it with preserveAspect, tinted
//             by its colour;
//   Text      rasterised by SDL2_ttf at the size it takes on screen (so it
//             stays crisp), word-wrapped inside the rectangle's width,
//             aligned left, centred or right and centred vertically, tinted
//             by its colour; set smaller where its letters would still
//             spill out of the rectangle;
//   RichText  the same, in runs of their own weight, slant, colour and size;
//   Graphic   any other graphic is a plain rectangle of its colour.
// Elements sit in their object's plane and are alpha blended. They are
// depth tested against the 3D scene without writing depth, so a 3D model
// placed in front of a canvas (the store's hoop models) shows over it and
// the canvas covers whatever lies behind it. Canvases of the platform's
// overlay order (Canvas::kOverlaySortingOrder and up) are drawn over
// everything. A graphic belongs to its nearest canvas only.
//
// Rasterised texts are kept by content and pixel size; a text not drawn for
// a while is dropped. Needs the GL context of its renderer for its whole
// life.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/gl/gl_renderer.h"
#include "engine/ui/graphic.h"

namespace engine {

struct UiStats {
  int graphicsDrawn = 0;        // in the last frame
  uint64_t textRasters = 0;     // texts rasterised since the pass was made
  size_t cachedTexts = 0;       // rasterised texts kept now
};

// A text as the last frame laid it out, in its graphic's local units from
// its centre (y up).
struct DrawnText {
  const Graphic* graphic = nullptr;
  Vec2 inkMin{0}, inkMax{0};  // where its drawn letters are; equal when none
  float scale = 1.0f;         // below 1 where it was set smaller to fit its box
  float fontSize = 0;         // the size it was drawn at
  int missingGlyphs = 0;      // characters no font has, drawn as a box
};

class UiPass : public RenderPass {
 public:
  UiPass();
  ~UiPass() override;
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;

  void Draw(GlRenderer& renderer, const FrameView& view) override;
  bool Describe(GlRenderer& renderer, const FrameView& view, FramePrint& print) override;
  UiStats stats() const;
  // Every text the last frame planned, in drawing order.
  const std::vector<DrawnText>& drawnTexts() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
