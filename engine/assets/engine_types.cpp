#include "engine/assets/engine_types.h"

namespace engine {

void RegisterEngineTypes() {
  RegisterRenderTypes();
  RegisterSpriteTypes();
  // Physics and UI add their register functions here as they land.
}

}  // namespace engine
