// Scene-file types and layer names of the core:
//   { "type": "Game", "hoopColorValues": ["#e6194b", ...], "buttonColor": ..., "disabledColor": ..., "brown": ... }
//   { "type": "RoundedCube", "xSize": 10, "ySize": 10, "zSize": 10, "roundness": 1,
//     "autoRenderer": false, "autoCollider": false, "outbuf": 1.1 }
#include "core/core_types.h"

#include <string>

#include "core/game.h"
#include "core/layers.h"
#include "core/rounded_cube.h"
#include "ui/level_map.h"
#include "engine/assets/component_registry.h"
#include "engine/scene/layer_names.h"

namespace hoopsort {
namespace {

using engine::ComponentRegistry;
using engine::Fields;
using engine::LoadContext;

void LoadGame(Game& g, const Fields& f, LoadContext&) {
  f.Read("hoopColorValues", g.hoopColorValues);
  if (f.Has("hoopColorValues") && g.hoopColorValues.size() != 12)
    f.Fail("hoopColorValues", "needs one colour per hoop colour (12), got " +
                                  std::to_string(g.hoopColorValues.size()));
  f.Read("buttonColor", g.buttonColor);
  f.Read("disabledColor", g.disabledColor);
  f.Read("brown", g.brown);
}

void LoadRoundedCube(RoundedCube& c, const Fields& f, LoadContext&) {
  f.Read("xSize", c.xSize);
  f.Read("ySize", c.ySize);
  f.Read("zSize", c.zSize);
  f.Read("roundness", c.roundness);
  f.Read("autoRenderer", c.autoRenderer);
  f.Read("autoCollider", c.autoCollider);
  f.Read("outbuf", c.outbuf);
  // Bounded so that a slip of the pen cannot ask for millions of vertices.
  constexpr int kMaxCells = 512;
  for (auto [key, value] : {std::pair{"xSize", c.xSize}, {"ySize", c.ySize}, {"zSize", c.zSize}})
    f.CheckRange(key, value, 1, kMaxCells);
  if (c.xSize < 2) f.Fail("xSize", "must be at least 2");
  if (c.zSize < 2) f.Fail("zSize", "must be at least 2");
  if (c.roundness < 0) f.Fail("roundness", "must be 0 or more, got " + std::to_string(c.roundness));
}

}  // namespace

void Layers::NameLayers() {
  engine::NameLayer(kTap, "tap");
  engine::NameLayer(kPlatform, "platform");
  engine::NameLayer(kTarget, "target");
}

void RegisterCoreTypes() {
  Layers::NameLayers();
  ComponentRegistry::RegisterType<Game>("Game", LoadGame);
  ComponentRegistry::RegisterType<LevelMap>("LevelMap");
  ComponentRegistry::RegisterType<RoundedCube>("RoundedCube", LoadRoundedCube);
}

}  // namespace hoopsort
