// The scene side of Hoop: cloning a skin template for a level and drawing it
// in its colour.
#include <string>

#include "core/game.h"
#include "core/hoop.h"
#include "core/rounded_cube.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "fx/colour_symbol.h"

namespace hoopsort {

using engine::SceneObject;

namespace {

bool g_setUp = false;

void EnsureSetUp() {
  // Once per scene: templates that were found and have died belonged to a
  // scene that is gone.
  bool templatesGone = false;
  // A template that was not found compares equal to nullptr and does not count as gone, so one
  // missing skin does not run the set-up again for each hoop. Only a reference that once held an
  // object and is now empty does.
  for (const auto& t : Hoop::templates) templatesGone |= !(t == nullptr) && !t;
  if (!g_setUp || templatesGone) Hoop::SetUp();
}

// One material pointer fills three slots, so the colour set on it shows in each of them.
void Colour(SceneObject* go, engine::Color color) {
  for (engine::MeshRenderer* r : go->GetComponentsInChildren<engine::MeshRenderer>()) {
    if (r->sceneObject()->name == "no") continue;
    engine::MaterialPtr material = r->material();
    material->color = color;
    r->SetMaterials({material, material, material});
  }
}

}  // namespace

// Empties the pool without destroying scene objects, unlike Reset.
void Hoop::SetUp() {
  pool.clear();
  templates.clear();
  for (const char* name : kTemplateNames) {
    SceneObject* t = engine::Find(name);
    if (!t) engine::LogError(std::string("the scene has no active hoop template \"") + name + "\"");
    // A template that is missing is stored as well, so that positions in the list stay equal to
    // skin indexes.
    templates.emplace_back(t);
  }
  for (const auto& t : templates)
    if (t)
      if (auto* cube = t->GetComponent<RoundedCube>()) cube->Generate(-1, true);
  if (SceneObject* game = engine::Find("Game"); game && game->GetComponent<Game>())
    hoopColorValues = game->GetComponent<Game>()->hoopColorValues;
  else
    engine::LogError("the scene has no \"Game\" with the hoop colours");
  g_setUp = true;
}

// The record enters the pool before its skin is looked up, so with no usable template the caller
// still gets a valid hoop, with an empty `go`.
Hoop& Hoop::Create(BallColor c, int32_t skinIndex) {
  EnsureSetUp();
  pool.push_back(std::make_unique<Hoop>(c));
  Hoop& hoop = *pool.back();
  hoop.startingPointPosition = engine::Vec3(0.0f);

  if (skinIndex < 0 || skinIndex >= kSkinCount || !templates[skinIndex]) {
    engine::LogError("no hoop skin " + std::to_string(skinIndex) + "; using skin 0");
    skinIndex = 0;
  }
  if (!templates[skinIndex]) return hoop;
  SceneObject* go = engine::Instantiate(*templates[skinIndex]);
  hoop.go = go;
  go->SetLocalEulerAngles({0.0f, engine::Random::value() * 360.0f, 0.0f});

  // BallColor::Null becomes -1 here, which the lower bound keeps from indexing the colours.
  const int index = static_cast<int>(c);
  if (index >= 0 && index < static_cast<int>(hoopColorValues.size()))
    Colour(go, hoopColorValues[index]);
  else
    engine::LogError("no hoop colour for value " + std::to_string(index));
  ColourSymbol::Attach(go, c);
  return hoop;
}

void Hoop::Reset() {
  // If the templates have died, this empties the pool first, and the loop below has nothing left
  // to destroy.
  EnsureSetUp();
  for (const auto& hoop : pool)
    if (hoop->go) engine::Destroy(hoop->go.Get());
  pool.clear();
}

}  // namespace hoopsort
