/*
 * Calls the engine modules' register functions: rendering, sprites, UI, then physics.
 */
#include "engine/assets/engine_types.h"

namespace engine {

void RegisterEngineTypes() {
  RegisterRenderTypes();
  RegisterSpriteTypes();
  RegisterUiTypes();
  RegisterPhysicsTypes();
}

}  // namespace engine
