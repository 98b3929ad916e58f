// Scene-file types of the game:
//   { "type": "Game", "hoopColorValues": ["#e6194b", ...], "buttonColor": ..., "disabledColor": ..., "brown": ... }
//   { "type": "RoundedCube", "xSize": 10, "ySize": 10, "zSize": 10, "roundness": 1,
//     "autoRenderer": false, "autoCollider": false, "outbuf": 1.1 }
//   { "type": "Pulsar", "speed": 1, "max": 0.2, "min": 0.9 }
//   { "type": "Slider", "speed": 1, "max": 0.2, "min": 0 }
//   { "type": "Rotato", "speed": 60, "on": false }
//   { "type": "InverseCollider" }, { "type": "HideIfAndroid" }, { "type": "Animato" }
//   { "type": "Movable", "moveParent": true }, { "type": "Pressed" }
//   { "type": "ConfettiBurst", "count": 60, "speed": 7, "spread": 35, "gravity": 9,
//     "lifetime": 2, "size": 0.18, "colors": [...] }
//   { "type": "Ads", "androidGameId": "..." }, { "type": "Notification" }, { "type": "KeyboardPlay" }
#include "core/register_components.h"

#include <string>

#include "core/game.h"
#include "core/rounded_cube.h"
#include "engine/assets/component_registry.h"
#include "fx/animato.h"
#include "fx/confetti_burst.h"
#include "fx/hide_if_android.h"
#include "fx/inverse_collider.h"
#include "fx/movable.h"
#include "fx/pressed.h"
#include "fx/pulsar.h"
#include "fx/rotato.h"
#include "fx/slider.h"
#include "play/keyboard_play.h"
#include "services/ads.h"
#include "services/notification.h"

namespace hoopsort {
namespace {

using engine::ComponentRegistry;
using engine::Fields;
using engine::LoadContext;

// Shared lower bound for float fields. Zero passes; a failure is reported against the key, with
// the value the component holds.
void NotNegative(const Fields& f, const char* key, float value) {
  if (value < 0.0f) f.Fail(key, "must be 0 or more, got " + std::to_string(value));
}

void LoadGame(Game& g, const Fields& f, LoadContext&) {
  f.Read("hoopColorValues", g.hoopColorValues);
  // The count is checked only when the scene names the key, so a Game that leaves the list out is
  // not held to 12 entries.
  if (f.Has("hoopColorValues") && g.hoopColorValues.size() != 12)
    f.Fail("hoopColorValues", "needs one colour per hoop colour (12), got " +
                                  std::to_string(g.hoopColorValues.size()));
  f.Read("buttonColor", g.buttonColor);
  f.Read("disabledColor", g.disabledColor);
  f.Read("brown", g.brown);
}

// Reads the fields first and checks them afterwards, so the checks see what the component holds
// whether or not the scene named the key. A ySize given here is replaced when the cube is
// generated for a capacity of 1 or more.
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
  // Both ends are allowed: 1 and 512 pass, 0 and 513 fail.
  for (auto [key, value] : {std::pair{"xSize", c.xSize}, {"ySize", c.ySize}, {"zSize", c.zSize}})
    if (value < 1 || value > kMaxCells)
      f.Fail(key, "must be 1 to " + std::to_string(kMaxCells) + ", got " + std::to_string(value));
  // A width or depth of 1 passes the range above but leaves no inner cap vertices to walk, and
  // RoundedCube::Generate refuses it. ySize may be 1.
  if (c.xSize < 2) f.Fail("xSize", "must be at least 2");
  if (c.zSize < 2) f.Fail("zSize", "must be at least 2");
  // Zero is allowed and gives sharp edges; Generate refuses a negative value as well.
  if (c.roundness < 0) f.Fail("roundness", "must be 0 or more, got " + std::to_string(c.roundness));
}

// One loader for component types that have speed, max and min fields. No order is enforced between
// min and max: the Pulsar sample in the head comment has max 0.2 and min 0.9, which a min <= max
// check would reject.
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
  // 0 and 2000 pass, 2001 fails.
  if (c.count < 0 || c.count > 2000) f.Fail("count", "must be 0 to 2000, got " + std::to_string(c.count));
  f.Read("speed", c.speed);
  f.Read("spread", c.spread);
  f.Read("gravity", c.gravity);
  f.Read("lifetime", c.lifetime);
  f.Read("size", c.size);
  f.Read("colors", c.colors);
  // Speed and size may be 0. Gravity and spread are taken with either sign.
  NotNegative(f, "speed", c.speed);
  NotNegative(f, "size", c.size);
  // The negated comparison also fails for NaN, which would slip past a test for lifetime <= 0.
  if (!(c.lifetime > 0.0f)) f.Fail("lifetime", "must be greater than 0");
}

void LoadAds(Ads& a, const Fields& f, LoadContext&) { f.Read("androidGameId", a.androidGameId); }

}  // namespace

// The strings are the "type" values used in scene files, so changing one breaks the scenes that
// name it, while the C++ type can be renamed freely. Types registered without a loader have no
// fields read by this code.
void RegisterGameComponents() {
  ComponentRegistry::RegisterType<Game>("Game", LoadGame);
  ComponentRegistry::RegisterType<RoundedCube>("RoundedCube", LoadRoundedCube);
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
  ComponentRegistry::RegisterType<Ads>("Ads", LoadAds);
  ComponentRegistry::RegisterType<Notification>("Notification");
  ComponentRegistry::RegisterType<KeyboardPlay>("KeyboardPlay");
}

}  // namespace hoopsort
