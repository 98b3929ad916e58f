#include "engine/render/gl/sprite_pass.h"

#include "engine/render/sprite_renderer.h"

namespace engine {

void SpritePass::Draw(GlRenderer& renderer, const FrameView& /*view*/) {
  DrawOptions options;
  options.alphaBlend = true;
  options.depthWrite = false;
  options.twoSided = true;
  for (SpriteRenderer* s : SpriteRenderer::InDrawOrder())
    renderer.DrawMesh(SpriteRenderer::Quad(), 0, s->DrawMaterial(), s->QuadMatrix(), options);
}

}  // namespace engine
