// Scene-file type of the sprite renderer:
//   { "type": "SpriteRenderer", "sprite": "paper0", "pixels": [256, 128], "pixelsPerUnit": 100,
//     "color": "#ffffff", "sortingOrder": 0, "enabled": true, "flipX": false, "flipY": false }
// Every field is optional. "pixels" is the picture's size; when it is left
// out, a PNG picture gives its own (read from the file's header). Without
// "sprite" the sprite is a plain rectangle of "color", "pixels" /
// "pixelsPerUnit" units large.
//
// Mesh generator (the "meshes" section):
//   plane         size [x, z], xCells, zCells (1 to 256 each)
#include <filesystem>
#include <string>

#include "engine/assets/component_registry.h"
#include "engine/assets/engine_types.h"
#include "engine/assets/mesh_registry.h"
#include "engine/render/picture_size.h"
#include "engine/render/plane_shape.h"
#include "engine/render/sprite_renderer.h"

namespace engine {
namespace {

// The picture's own size, when the scene knows where its pictures are.
void PictureSize(SpriteRenderer& s, const Fields& f, LoadContext& ctx) {
  const std::filesystem::path& root = ctx.options().assetsRoot;
  if (root.empty()) return;
  std::string why;
  int w = 0, h = 0;
  if (!ReadPngSize(root / s.sprite, w, h, why))
    f.Fail("sprite", "cannot take the sprite's size from it (" + why + "); give \"pixels\"");
  s.pixels = {static_cast<float>(w), static_cast<float>(h)};
}

void LoadSprite(SpriteRenderer& s, const Fields& f, LoadContext& ctx) {
  f.ReadPicture("sprite", s.sprite);
  f.Read("pixelsPerUnit", s.pixelsPerUnit);
  if (!(s.pixelsPerUnit > 0.0f))
    f.Fail("pixelsPerUnit", "must be greater than 0, got " + std::to_string(s.pixelsPerUnit));
  if (!f.Read("pixels", s.pixels) && !s.sprite.empty()) PictureSize(s, f, ctx);
  constexpr float kMaxPixels = 16384.0f;
  if (!(s.pixels.x > 0.0f && s.pixels.y > 0.0f && s.pixels.x <= kMaxPixels && s.pixels.y <= kMaxPixels))
    f.Fail("pixels", "both sides must be greater than 0 and at most 16384");
  f.Read("color", s.color);
  f.Read("sortingOrder", s.sortingOrder);
  f.Read("enabled", s.enabled);
  f.Read("flipX", s.flipX);
  f.Read("flipY", s.flipY);
}

MeshPtr MakePlane(const Fields& p, LoadContext&) {
  PlaneDef d;
  if (p.Read("size", d.size) && !(d.size.x > 0 && d.size.y > 0)) p.Fail("size", "both sides must be greater than 0");
  for (auto [key, cells] : {std::pair{"xCells", &d.xCells}, {"zCells", &d.zCells}})
    if (p.Read(key, *cells) && (*cells < 1 || *cells > 256))
      p.Fail(key, "must be 1 to 256, got " + std::to_string(*cells));
  return CreatePlane(d);
}

}  // namespace

void RegisterSpriteTypes() {
  ComponentRegistry::RegisterType<SpriteRenderer>("SpriteRenderer", LoadSprite);
  MeshRegistry::Register("plane", MakePlane);
}

}  // namespace engine
