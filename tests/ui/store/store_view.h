#pragma once
// What the store shows, read back from the real interface scene: the grid's
// items, their frames, locks and models, and the buttons' looks.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/game.h"
#include "engine/random/random.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "fx/pulsar.h"
#include "fx/rotato.h"
#include "motion/scene_object_extension.h"

namespace hoopsort::testing {

inline engine::SceneObject* StoreItem(Game& game, int index) { return game.image("grid").at(0)->GetChild(index); }

inline bool ChildShown(engine::SceneObject* item, const char* child) {
  engine::SceneObject* c = SceneObjectExtension::Child(item, child);
  return c && c->activeSelf();
}

// The items whose frame is shown, ascending.
inline std::vector<int> Framed(Game& game) {
  std::vector<int> framed;
  engine::SceneObject* grid = game.image("grid").at(0);
  for (int c = 0; c < grid->childCount(); ++c)
    if (ChildShown(grid->GetChild(c), "outline")) framed.push_back(c);
  return framed;
}

inline bool Spinning(Game& game, int index) {
  engine::SceneObject* model = SceneObjectExtension::Child(StoreItem(game, index), "item");
  auto* r = model ? model->GetComponent<Rotato>() : nullptr;
  return r && r->on;
}

inline engine::SceneObject* Button(Game& game, const std::string& name) { return game.button(name).at(0); }

inline float PulseSpeed(Game& game, const std::string& name) {
  return Button(game, name)->GetComponent<Pulsar>()->speed;
}

inline engine::Color ButtonColor(Game& game, const std::string& name) {
  return Button(game, name)->GetComponent<engine::Image>()->color;
}

// What every gem counter of the interface shows, when they all agree.
inline std::string GemCounters(Game& game) {
  std::string shown;
  for (const auto& t : game.ui.texts.at("gemcount")) {
    if (!shown.empty() && t->text != shown) return "counters disagree";
    shown = t->text;
  }
  return shown;
}

inline bool Shown(Game& game, const char* page) { return game.page(page)->activeSelf(); }

// Seeds the game's random numbers so that the next draw of a start among
// `n` locked items (as the purchase draws it) is `start`.
inline void SeedNextRollStart(int n, int start) {
  for (uint32_t seed = 1; seed < 10000; ++seed) {
    engine::Random::Seed(seed);
    std::mt19937 probe = engine::Random::Generator();
    if (std::uniform_int_distribution<int>(0, n - 1)(probe) == start) {
      engine::Random::Seed(seed);
      return;
    }
  }
}

}  // namespace hoopsort::testing
