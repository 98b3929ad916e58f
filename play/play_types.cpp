// Scene-file types of play:
//   { "type": "KeyboardPlay" }
#include "play/play_types.h"

#include "engine/assets/component_registry.h"
#include "play/keyboard_play.h"

namespace hoopsort {

void RegisterPlayTypes() { engine::ComponentRegistry::RegisterType<KeyboardPlay>("KeyboardPlay"); }

}  // namespace hoopsort
