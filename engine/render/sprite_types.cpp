// Scene-file type of the sprite renderer:
//   { "type": "SpriteRenderer", "sprite": "paper0", "pixels": [256, 128], "pixelsPerUnit": 100,
//     "color": "#ffffff", "sortingOrder": 0, "enabled": true, "flipX": false, "flipY": false }
// Every field is optional; without "sprite" the sprite is a plain rectangle
// of "color", "pixels" / "pixelsPerUnit" units large.
#include <string>

#include "engine/assets/component_registry.h"
#include "engine/assets/engine_types.h"
#include "engine/render/sprite_renderer.h"

namespace engine {
namespace {

void LoadSprite(SpriteRenderer& s, const Fields& f, LoadContext&) {
  f.ReadPicture("sprite", s.sprite);
  f.Read("pixelsPerUnit", s.pixelsPerUnit);
  if (!(s.pixelsPerUnit > 0.0f))
    f.Fail("pixelsPerUnit", "must be greater than 0, got " + std::to_string(s.pixelsPerUnit));
  f.Read("pixels", s.pixels);
  constexpr float kMaxPixels = 16384.0f;
  if (!(s.pixels.x > 0.0f && s.pixels.y > 0.0f && s.pixels.x <= kMaxPixels && s.pixels.y <= kMaxPixels))
    f.Fail("pixels", "both sides must be greater than 0 and at most 16384");
  f.Read("color", s.color);
  f.Read("sortingOrder", s.sortingOrder);
  f.Read("enabled", s.enabled);
  f.Read("flipX", s.flipX);
  f.Read("flipY", s.flipY);
}

}  // namespace

void RegisterSpriteTypes() { ComponentRegistry::RegisterType<SpriteRenderer>("SpriteRenderer", LoadSprite); }

}  // namespace engine
