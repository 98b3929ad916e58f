#pragma once
// SpritePass: draws every live, enabled SpriteRenderer of an active object
// after the opaque surfaces, lowest sortingOrder first, each over the ones
// before it: alpha blended, hidden by nearer opaque surfaces, writing no
// depth, seen from both sides. GlRenderer runs one itself every frame.
#include "engine/render/gl/gl_renderer.h"

namespace engine {

class SpritePass : public RenderPass {
 public:
  void Draw(GlRenderer& renderer, const FrameView& view) override;
  bool Describe(GlRenderer& renderer, const FrameView& view, FramePrint& print) override;
};

}  // namespace engine
