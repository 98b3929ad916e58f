#include "fx/colour_symbol.h"

#include <algorithm>

#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "fx/colour_symbols.h"
#include "services/settings.h"

namespace hoopsort {
namespace {

engine::MaterialPtr BadgeMaterial() {
  static const engine::MaterialPtr material = [] {
    auto m = std::make_shared<engine::Material>();
    m->name = "colour symbol";
    m->shading = engine::Shading::Unlit;
    m->useVertexColor = true;
    return m;
  }();
  return material;
}

// The hoop's coloured body in its own space: its drawn parts that take the
// hoop's colour (not the parts that keep their look, "no"), or else the
// collision body's mesh on the root. A skin whose drawn parts reach past its
// collision body (the cube's studs) or fill only part of it (the peg's head
// and neck) gets its badge on what is drawn.
// With `everyPart`, the parts that keep their look count too.
engine::Bounds BodyBounds(engine::SceneObject* hoop, bool everyPart = false) {
  const engine::Mat4 toHoop = glm::inverse(hoop->LocalToWorld());
  engine::Vec3 mn(0.0f), mx(0.0f);
  bool any = false;
  for (engine::MeshRenderer* r : hoop->GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!r->enabled || (!everyPart && r->sceneObject()->name == "no") || r->sceneObject()->GetComponent<ColourSymbol>())
      continue;
    const auto* f = r->sceneObject()->GetComponent<engine::MeshFilter>();
    if (!f || !f->sharedMesh) continue;
    // The mesh's own box carried into the hoop's space (a world box of a
    // turned hoop would be wider than the hoop).
    const engine::Bounds local = f->sharedMesh->bounds;
    const engine::Mat4 toHoopOfPart = toHoop * r->sceneObject()->LocalToWorld();
    for (int i = 0; i < 8; ++i) {
      const engine::Vec3 corner =
          local.center + local.extents * engine::Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
      const engine::Vec3 p(toHoopOfPart * engine::Vec4(corner, 1.0f));
      mn = any ? glm::min(mn, p) : p;
      mx = any ? glm::max(mx, p) : p;
      any = true;
    }
  }
  if (any) return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
  if (auto* f = hoop->GetComponent<engine::MeshFilter>(); f && f->sharedMesh) return f->sharedMesh->bounds;
  return {engine::Vec3(0.0f), engine::Vec3(0.0f)};
}

}  // namespace

ColourSymbol* ColourSymbol::Attach(engine::SceneObject* hoop, BallColor c) {
  engine::MeshPtr mesh = SymbolMesh(c);
  if (!hoop || !mesh) return nullptr;
  const engine::Bounds body = BodyBounds(hoop);
  engine::SceneObject* o = engine::Scene::Active().CreateObject("symbol", hoop);
  o->SetLayer(hoop->layer());
  o->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
  o->AddComponent<engine::MeshRenderer>()->SetMaterials({BadgeMaterial()});
  auto* s = o->AddComponent<ColourSymbol>();
  s->color = c;
  s->centre = body.center;
  // Nearly as tall as the hoop's band, so it reads on the smallest hoops and
  // still leaves the colour round it; in front of every drawn part however
  // the hoop turns (it spins while held).
  // (every drawn part: a can's silver rims reach as far out as its band)
  const engine::Bounds all = BodyBounds(hoop, true);
  const float across = std::max({std::abs(body.center.x) + body.extents.x, std::abs(body.center.z) + body.extents.z,
                                 std::abs(all.center.x) + all.extents.x, std::abs(all.center.z) + all.extents.z});
  s->centre.x = s->centre.z = 0.0f;
  s->radius = std::min(body.extents.y * 0.92f, across * 0.6f);
  // A hoop is much wider than tall, and on the smallest hoops a round badge
  // as tall as the band is a few pixels across: it widens along the band as
  // far as the band allows (half as wide again at most, so a shape keeps its
  // look), leaving the hoop's colour at both ends of its front.
  s->width = std::clamp(across * 0.72f, s->radius, s->radius * 1.5f);
  s->front = across * 1.0f + 0.02f / std::max(hoop->lossyScale().x, 1e-3f);
  s->Place();
  return s;
}

bool ColourSymbol::SwitchedOn() {
  static int frame = -1;
  static bool on = false;
  if (engine::Time::frameCount() != frame) {
    frame = engine::Time::frameCount();
    on = Settings::Get(Setting::Symbols);
  }
  return on;
}

void ColourSymbol::Update() { Place(); }

void ColourSymbol::Place() {
  engine::SceneObject* self = sceneObject();
  engine::SceneObject* hoop = self->parent();
  auto* renderer = self->GetComponent<engine::MeshRenderer>();
  const bool on = SwitchedOn() && hoop;
  if (renderer) renderer->enabled = on;
  if (!on) return;
  // Upright and facing the viewer (who looks along +z, a little from above),
  // so the band's rounded front never reaches past the badge's edge.
  const float scale = hoop->lossyScale().x;
  self->SetPosition(hoop->TransformPoint(centre) + engine::Vec3(0, 0, -front * scale));
  self->SetRotation(engine::Quat(1, 0, 0, 0));
  self->SetLocalScale(engine::Vec3(width, radius, radius));
}

}  // namespace hoopsort
