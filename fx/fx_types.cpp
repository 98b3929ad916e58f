// Scene-file types of the effects: the paper peel, the procedural meshes and
// the small behaviours:
//   { "type": "MaskFollow", "frontside": "paper/front", "backside": "paper/back",
//     "originDot": "paper/origin dot", "fingerDot": "paper/finger dot", "cam": "Paper Camera",
//     "buf": 0.1 }
//   (the four sprites are objects with a SpriteRenderer, cam one with a Camera)
//   { "type": "PeelMask", "peel": "paper/mask", "lift": 0.01 }
//   (on an object with a MeshFilter and a MeshRenderer; peel names the MaskFollow's object)
//   { "type": "Grid", "xSize": 10, "ySize": 5 }
//   { "type": "Water", "waveSource1": [2, 0, 2], "waveFrequency": 0.53, "waveHeight": 0.48,
//     "waveLength": 0.71, "linearWaveFrequency": ..., "linearWaveHeight": ..., "linearWaveLength": ...,
//     "linear2WaveFrequency": ..., "linear2WaveHeight": ..., "linear2WaveLength": ...,
//     "edgeBlend": true, "forceFlatShading": true }
//   { "type": "Pulsar", "speed": 1, "max": 0.2, "min": 0.9 }
//   { "type": "Slider", "speed": 1, "max": 0.2, "min": 0 }
//   { "type": "Rotato", "speed": 60, "on": false }
//   { "type": "InverseCollider" }, { "type": "HideIfAndroid" }, { "type": "Animato" }
//   { "type": "Movable", "moveParent": true }, { "type": "Pressed" }
//   { "type": "ConfettiBurst", "count": 60, "speed": 7, "spread": 35, "gravity": 9,
//     "lifetime": 2, "size": 0.18, "colors": [...] }
#include "fx/fx_types.h"

#include <string>

#include "engine/assets/component_registry.h"
#include "fx/animato.h"
#include "fx/confetti_burst.h"
#include "fx/grid.h"
#include "fx/hide_if_android.h"
#include "fx/inverse_collider.h"
#include "fx/mask_follow.h"
#include "fx/movable.h"
#include "fx/peel_mask.h"
#include "fx/pressed.h"
#include "fx/pulsar.h"
#include "fx/rotato.h"
#include "fx/slider.h"
#include "fx/water.h"

namespace hoopsort {
namespace {

using engine::ComponentRegistry;
using engine::Fields;
using engine::LoadContext;

void LoadMaskFollow(MaskFollow& m, const Fields& f, LoadContext&) {
  f.ReadRef("frontside", m.frontside);
  f.ReadRef("backside", m.backside);
  f.ReadRef("originDot", m.originDot);
  f.ReadRef("fingerDot", m.fingerDot);
  f.ReadRef("cam", m.cam);
  f.Read("buf", m.buf);
}

void LoadPeelMask(PeelMask& p, const Fields& f, LoadContext&) {
  f.ReadRef("peel", p.peel);
  f.Read("lift", p.lift);
}

void LoadGrid(Grid& g, const Fields& f, LoadContext&) {
  // Bounded so that a slip of the pen cannot ask for millions of vertices.
  constexpr int kMaxCells = 512;
  for (auto [key, value] : {std::pair{"xSize", &g.xSize}, {"ySize", &g.ySize}}) {
    *value = f.Require<int>(key);
    f.CheckRange(key, *value, 1, kMaxCells);
  }
}

void Length(const Fields& f, const char* key, float& out) {
  if (f.Read(key, out)) f.CheckPositive(key, out);
}

void LoadWater(Water& w, const Fields& f, LoadContext&) {
  f.Read("waveSource1", w.waveSource1);
  f.Read("waveFrequency", w.waveFrequency);
  f.Read("waveHeight", w.waveHeight);
  Length(f, "waveLength", w.waveLength);
  f.Read("linearWaveFrequency", w.linearWaveFrequency);
  f.Read("linearWaveHeight", w.linearWaveHeight);
  Length(f, "linearWaveLength", w.linearWaveLength);
  f.Read("linear2WaveFrequency", w.linear2WaveFrequency);
  f.Read("linear2WaveHeight", w.linear2WaveHeight);
  Length(f, "linear2WaveLength", w.linear2WaveLength);
  f.Read("edgeBlend", w.edgeBlend);
  f.Read("forceFlatShading", w.forceFlatShading);
}

template <class Wave>
void LoadWave(Wave& w, const Fields& f, LoadContext&) {
  f.Read("speed", w.speed);
  f.Read("max", w.max);
  f.Read("min", w.min);
}

void LoadRotato(Rotato& r, const Fields& f, LoadContext&) {
  f.Read("speed", r.speed);
  f.Read("on", r.on);
}

void LoadConfetti(ConfettiBurst& c, const Fields& f, LoadContext&) {
  f.Read("count", c.count);
  f.CheckRange("count", c.count, 0, 2000);
  f.Read("speed", c.speed);
  f.Read("spread", c.spread);
  f.Read("gravity", c.gravity);
  f.Read("lifetime", c.lifetime);
  f.Read("size", c.size);
  f.Read("colors", c.colors);
  f.CheckNotNegative("speed", c.speed);
  f.CheckNotNegative("size", c.size);
  if (!(c.lifetime > 0.0f)) f.Fail("lifetime", "must be greater than 0");
}

}  // namespace

void RegisterFxTypes() {
  ComponentRegistry::RegisterType<MaskFollow>("MaskFollow", LoadMaskFollow);
  ComponentRegistry::RegisterType<PeelMask>("PeelMask", LoadPeelMask);
  ComponentRegistry::RegisterType<Grid>("Grid", LoadGrid);
  ComponentRegistry::RegisterType<Water>("Water", LoadWater);
  ComponentRegistry::RegisterType<Pulsar>("Pulsar", LoadWave<Pulsar>);
  ComponentRegistry::RegisterType<Slider>("Slider", LoadWave<Slider>);
  ComponentRegistry::RegisterType<Rotato>("Rotato", LoadRotato);
  ComponentRegistry::RegisterType<InverseCollider>("InverseCollider");
  ComponentRegistry::RegisterType<HideIfAndroid>("HideIfAndroid");
  ComponentRegistry::RegisterType<Animato>("Animato");
  ComponentRegistry::RegisterType<Movable>(
      "Movable", [](Movable& m, const Fields& f, LoadContext&) { f.Read("moveParent", m.moveParent); });
  ComponentRegistry::RegisterType<Pressed>("Pressed");
  ComponentRegistry::RegisterType<ConfettiBurst>("ConfettiBurst", LoadConfetti);
}

}  // namespace hoopsort
