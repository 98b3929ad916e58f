/*
 * Draws the sprites as blended quads in the order SpriteRenderer gives, and describes the same
 * quads for partial redraw. Draw and Describe share RectOf, which projects a unit quad through the
 * sprite's matrix, so the pixels reported as changed are found the same way as those tested
 * against the clip.
 */
#include "engine/render/gl/sprite_pass.h"

#include "engine/render/sprite_renderer.h"

namespace engine {
namespace {

PixelRect RectOf(const FrameView& view, const Mat4& quad) {
  const Vec3 corners[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  return ScreenRectOf(corners, view.viewProjection * quad, view.width, view.height);
}

}  // namespace

void SpritePass::Draw(GlRenderer& renderer, const FrameView& view) {
  DrawOptions options;
  options.alphaBlend = true;
  options.depthWrite = false;
  options.twoSided = true;
  const bool everything = view.clip == PixelRect::Whole(view.width, view.height);
  for (SpriteRenderer* s : SpriteRenderer::InDrawOrder()) {
    const Mat4 quad = s->QuadMatrix();
    if (!everything && !RectOf(view, quad).Touches(view.clip)) continue;
    renderer.DrawMesh(SpriteRenderer::Quad(), 0, s->DrawMaterial(), quad, options);
  }
}

bool SpritePass::Describe(GlRenderer& /*renderer*/, const FrameView& view, FramePrint& print) {
  for (SpriteRenderer* s : SpriteRenderer::InDrawOrder()) {
    const Mat4 quad = s->QuadMatrix();
    const Material& m = s->DrawMaterial();
    PrintKey key;
    // Matrix, colour and texture path make the key, so a sprite that only changes its tint is
    // still drawn again.
    key.AddMatrix(quad).Add(m.color.r).Add(m.color.g).Add(m.color.b).Add(m.color.a).Add(std::string_view(m.texture));
    print.draws.push_back({key.value(), RectOf(view, quad), {}});
  }
  return true;
}

}  // namespace engine
