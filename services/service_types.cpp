#include "services/service_types.h"

#include "engine/assets/component_registry.h"
#include "services/utility.h"

namespace hoopsort {

void RegisterServiceTypes() { engine::ComponentRegistry::RegisterType<Utility>("Utility"); }

}  // namespace hoopsort
