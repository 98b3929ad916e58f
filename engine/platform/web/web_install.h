#pragma once
// Installing from the browser. The page (install.js) keeps the browser's
// install offer from the moment it comes, before the game has loaded, and
// knows whether the game already runs installed (display-mode standalone)
// and whether this browser installs only from its own menu (iOS: Share,
// then "Add to Home Screen"); this asks it.
#include "engine/platform/app_install.h"

namespace engine::web {

class WebInstall : public AppInstall {
 public:
  Offer offer() const override;
  bool Prompt() override;
};

}  // namespace engine::web
