#include "app/scene_types.h"

#include "core/core_types.h"
#include "engine/assets/engine_types.h"
#include "fx/fx_types.h"
#include "play/play_types.h"
#include "services/service_types.h"

namespace hoopsort {

void RegisterSceneTypes() {
  engine::RegisterEngineTypes();
  // One register function per game folder that has scene-file types.
  RegisterCoreTypes();
  RegisterPlayTypes();
  RegisterServiceTypes();
  RegisterFxTypes();
}

}  // namespace hoopsort
