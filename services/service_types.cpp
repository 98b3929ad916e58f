// Scene-file types of the services:
//   { "type": "TouchFeed" }, { "type": "Ads", "androidGameId": "..." }, { "type": "Notification" }
#include "services/service_types.h"

#include "engine/assets/component_registry.h"
#include "services/ads.h"
#include "services/notification.h"
#include "services/touch_feed.h"

namespace hoopsort {

void RegisterServiceTypes() {
  using engine::ComponentRegistry;
  ComponentRegistry::RegisterType<TouchFeed>("TouchFeed");
  ComponentRegistry::RegisterType<Ads>("Ads", [](Ads& a, const engine::Fields& f, engine::LoadContext&) {
    f.Read("androidGameId", a.androidGameId);
  });
  ComponentRegistry::RegisterType<Notification>("Notification");
}

}  // namespace hoopsort
