#include "ui/settings_page.h"

#include <vector>

#include "core/game.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "motion/scene_object_extension.h"
#include "services/settings.h"
#include "services/util.h"

namespace hoopsort {
namespace {

constexpr engine::Color kOnColor{0.373f, 0.796f, 0.267f, 1.0f};   // #5fcb44, the page's green
constexpr engine::Color kOffColor{0.788f, 0.737f, 0.682f, 1.0f};  // #c9bcae
constexpr float kKnobTravel = 25.0f;
// The mute button's two faces (pictures by their path, as the scene file's
// names of them resolve).
constexpr const char* kSoundIcon = "pictures/icon_sound.png";
constexpr const char* kMutedIcon = "pictures/icon_muted.png";

void ShowSwitch(engine::SceneObject* pill, bool on) {
  if (auto* image = pill->GetComponent<engine::Image>()) image->color = on ? kOnColor : kOffColor;
  if (engine::SceneObject* knob = SceneObjectExtension::Child(pill, "knob")) {
    engine::Vec3 p = knob->localPosition();
    // Only x moves, to 25 or -25; y and z stay as the scene placed them.
    knob->SetLocalPosition({on ? kKnobTravel : -kKnobTravel, p.y, p.z});
  }
}

// Whether a switch does anything on this device: vibration needs something
// that vibrates.
bool SwitchApplies(Setting s) { return s != Setting::Haptics || Util::CanVibrate(); }

}  // namespace

void ShowSwitches(const Game& game) {
  // The rows of the switches that apply close up under the first two
  // (sound and music, which always do), one row's step apart.
  std::vector<engine::SceneObject*> rows;
  for (const SettingInfo& info : kSettings) {
    if (info.button.empty()) continue;
    const bool on = Settings::Get(info.setting);
    for (engine::SceneObject* pill : game.button(info.button)) {
      ShowSwitch(pill, on);
      if (engine::SceneObject* row = pill->parent()) {
        row->SetActive(SwitchApplies(info.setting));
        rows.push_back(row);
      }
    }
  }
  if (rows.size() >= 2) {
    const float top = rows[0]->localPosition().y, step = top - rows[1]->localPosition().y;
    int shown = 0;
    for (engine::SceneObject* row : rows)
      if (row->activeSelf()) {
        const engine::Vec3 p = row->localPosition();
        row->SetLocalPosition({p.x, top - step * static_cast<float>(shown++), p.z});
      }
  }
  // The game page's one-tap sound switch shows which way it stands.
  const bool sound = Settings::Get(Setting::Sound);
  for (engine::SceneObject* mute : game.button(kMuteButton))
    if (engine::SceneObject* icon = SceneObjectExtension::Child(mute, "icon"))
      if (auto* image = icon->GetComponent<engine::Image>()) image->sprite = sound ? kSoundIcon : kMutedIcon;
}

bool PressSwitch(const Game& game, std::string_view buttonName) {
  if (buttonName == kMuteButton) {
    Settings::Toggle(Setting::Sound);
    ShowSwitches(game);
    return true;
  }
  const SettingInfo* info = Settings::ForButton(buttonName);
  if (!info) return false;
  Settings::Toggle(info->setting);
  ShowSwitches(game);
  return true;
}

}  // namespace hoopsort
