/*
 * Hands out the installed service, or a fallback that offers nothing while none is set.
 */
#include "engine/platform/app_install.h"

namespace engine {
namespace {

class NothingToInstall : public AppInstall {
 public:
  Offer offer() const override { return Offer::None; }
  bool Prompt() override { return false; }
};

// Not owned: the caller keeps the installed service alive.
AppInstall* g_install = nullptr;

}  // namespace

AppInstall& AppInstall::Current() {
  static NothingToInstall fallback;
  return g_install ? *g_install : fallback;
}

void AppInstall::SetCurrent(AppInstall* service) { g_install = service; }

}  // namespace engine
