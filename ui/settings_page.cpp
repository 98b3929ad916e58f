/*
 * Draws the switch pills from the stored settings and turns a button name into a toggle. A press
 * stores the flipped setting first and then redraws all the pills from the store, so no pill keeps
 * a state of its own.
 */
#include "ui/settings_page.h"

#include "core/game.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "motion/scene_object_extension.h"
#include "services/settings.h"

namespace hoopsort {
namespace {

constexpr engine::Color kOnColor{0.373f, 0.796f, 0.267f, 1.0f};   // #5fcb44, the page's green
constexpr engine::Color kOffColor{0.788f, 0.737f, 0.682f, 1.0f};  // #c9bcae
constexpr float kKnobTravel = 25.0f;

void ShowSwitch(engine::SceneObject* pill, bool on) {
  if (auto* image = pill->GetComponent<engine::Image>()) image->color = on ? kOnColor : kOffColor;
  if (engine::SceneObject* knob = SceneObjectExtension::Child(pill, "knob")) {
    engine::Vec3 p = knob->localPosition();
    // Only x moves, to 25 or -25; y and z stay as the scene placed them.
    knob->SetLocalPosition({on ? kKnobTravel : -kKnobTravel, p.y, p.z});
  }
}

}  // namespace

void ShowSwitches(const Game& game) {
  for (const SettingInfo& info : kSettings) {
    const bool on = Settings::Get(info.setting);
    for (engine::SceneObject* pill : game.button(info.button)) ShowSwitch(pill, on);
  }
}

bool PressSwitch(const Game& game, std::string_view buttonName) {
  const SettingInfo* info = Settings::ForButton(buttonName);
  // Game::OnButton passes on names it does not handle itself, so an unknown one is normal here.
  if (!info) return false;
  Settings::Toggle(info->setting);
  ShowSwitches(game);
  return true;
}

}  // namespace hoopsort
