#include "core/scene_types.h"

#include "core/register_components.h"
#include "engine/assets/engine_types.h"
#include "fx/fx_types.h"
#include "services/service_types.h"

namespace hoopsort {

void RegisterSceneTypes() {
  engine::RegisterEngineTypes();
  RegisterGameComponents();
  RegisterServiceTypes();
  RegisterFxTypes();
  // Each game module adds its register function here (core, play, motion,
  // ui, services, fx) as its behaviours land.
}

}  // namespace hoopsort
