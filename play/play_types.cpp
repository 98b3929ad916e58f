// Scene-file types of play:
//   { "type": "KeyboardPlay" }, { "type": "SoundPlayer" }
#include "play/play_types.h"

#include "engine/assets/component_registry.h"
#include "play/keyboard_play.h"
#include "play/sound_player.h"

namespace hoopsort {

void RegisterPlayTypes() {
  engine::ComponentRegistry::RegisterType<KeyboardPlay>("KeyboardPlay");
  engine::ComponentRegistry::RegisterType<SoundPlayer>("SoundPlayer");
}

}  // namespace hoopsort
