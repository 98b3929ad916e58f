/*
 * Keeps a process-wide list of attached sprites and derives from each sprite's fields what a
 * renderer needs: a shared quad, a world matrix and a material. OnAttach enters a sprite in the
 * list, and OnDestroy or the destructor takes it out, so no pointer to a freed sprite stays
 * behind. InDrawOrder filters and sorts a copy, which leaves the list itself in attach order.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/scene_object.h"

namespace engine {
namespace {
std::vector<SpriteRenderer*>& Sprites() {
  static std::vector<SpriteRenderer*> sprites;
  return sprites;
}

MeshPtr MakeQuad() {
  auto quad = std::make_shared<Mesh>();
  quad->name = "Sprite Quad";
  quad->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  quad->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  quad->colors32.assign(4, Color32(255));
  // Clockwise as seen from -z, where the camera looks from.
  quad->SetTriangles({0, 3, 2, 0, 2, 1});
  quad->RecalculateNormals();
  quad->RecalculateBounds();
  return quad;
}
}  // namespace

// listed_ keeps its default of false, because the copy is not in the list yet; a copied true would
// make OnAttach skip it.
SpriteRenderer::SpriteRenderer(const SpriteRenderer& other)
    : ComponentOf<SpriteRenderer>(other),
      enabled(other.enabled),
      sprite(other.sprite),
      pixels(other.pixels),
      pixelsPerUnit(other.pixelsPerUnit),
      color(other.color),
      sortingOrder(other.sortingOrder),
      flipX(other.flipX),
      flipY(other.flipY) {}

SpriteRenderer::~SpriteRenderer() { Unlist(); }

void SpriteRenderer::OnAttach() {
  if (listed_) return;
  Sprites().push_back(this);
  listed_ = true;
}

void SpriteRenderer::OnDestroy() { Unlist(); }

void SpriteRenderer::Unlist() {
  if (!listed_) return;
  std::erase(Sprites(), this);
  listed_ = false;
}

Bounds SpriteRenderer::bounds() const {
  // A pixelsPerUnit of zero or less counts as 1, which avoids a division by zero. With 256 pixels
  // at 100 per unit the width is 2.56 and the x extent 1.28.
  const float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
  return Bounds{Vec3(0.0f), Vec3(pixels.x / ppu * 0.5f, pixels.y / ppu * 0.5f, 0.0f)};
}

const MeshPtr& SpriteRenderer::Quad() {
  static const MeshPtr quad = MakeQuad();
  return quad;
}

Mat4 SpriteRenderer::QuadMatrix() const {
  const Vec3 size = bounds().extents * 2.0f;
  const Vec3 flip(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f, 1.0f);
  // The z scale is 1 rather than the size's 0, which would make the matrix singular.
  return sceneObject()->LocalToWorld() * glm::scale(Mat4(1.0f), Vec3(size.x, size.y, 1.0f) * flip);
}

const Material& SpriteRenderer::DrawMaterial() const {
  material_.name = sprite.empty() ? "sprite" : sprite;
  material_.shading = Shading::Unlit;
  material_.color = color;
  material_.texture = sprite;
  material_.useVertexColor = false;
  return material_;
}

const std::vector<SpriteRenderer*>& SpriteRenderer::All() { return Sprites(); }

std::vector<SpriteRenderer*> SpriteRenderer::InDrawOrder() {
  std::vector<SpriteRenderer*> out;
  for (SpriteRenderer* s : Sprites())
    if (s->enabled && s->Alive() && s->sceneObject() && s->sceneObject()->activeInHierarchy()) out.push_back(s);
  // The sort is stable, so sprites of equal sortingOrder stay in attach order.
  std::stable_sort(out.begin(), out.end(),
                   [](const SpriteRenderer* a, const SpriteRenderer* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

}  // namespace engine
