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

// The hoop's body in its own space: the collision body's mesh on the root
// when there is one, else the union of the meshes of its drawn parts.
engine::Bounds BodyBounds(engine::SceneObject* hoop) {
  if (auto* f = hoop->GetComponent<engine::MeshFilter>(); f && f->sharedMesh) return f->sharedMesh->bounds;
  engine::Bounds b{engine::Vec3(0.0f), engine::Vec3(0.0f)};
  const engine::Mat4 toHoop = glm::inverse(hoop->LocalToWorld());
  bool any = false;
  for (engine::MeshRenderer* r : hoop->GetComponentsInChildren<engine::MeshRenderer>()) {
    engine::Bounds w = r->WorldBounds();
    engine::Vec3 lo = engine::Vec3(toHoop * engine::Vec4(w.center - w.extents, 1.0f));
    engine::Vec3 hi = engine::Vec3(toHoop * engine::Vec4(w.center + w.extents, 1.0f));
    engine::Vec3 mn = glm::min(lo, hi), mx = glm::max(lo, hi);
    if (any) {
      mn = glm::min(mn, b.center - b.extents);
      mx = glm::max(mx, b.center + b.extents);
    }
    b = {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
    any = true;
  }
  return b;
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
  // still leaves the colour round it.
  s->radius = std::min(body.extents.y * 0.9f, std::max(body.extents.x, body.extents.z) * 0.6f);
  s->front = std::max(body.extents.x, body.extents.z) + 0.02f;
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
  self->SetLocalScale(engine::Vec3(radius));
}

}  // namespace hoopsort
