#include "engine/assets/engine_types.h"

namespace engine {

void RegisterEngineTypes() {
  RegisterRenderTypes();
  RegisterSpriteTypes();
  RegisterUiTypes();
  // Physics adds its register function here as it lands.
}

}  // namespace engine
