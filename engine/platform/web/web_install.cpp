/*
 * Passes install questions to the page's window.hoopsortInstall object. Nothing is cached, so each
 * call sees the page's present answer, and without that object there is no offer and Prompt
 * returns false.
 */
#include "engine/platform/web/web_install.h"

#include <emscripten.h>

#include "engine/log/log.h"

namespace engine::web {
namespace {

// 0 nothing to offer, 1 the browser's dialog, 2 the browser's menu.
EM_JS(int, PageInstallOffer, (), {
  return window.hoopsortInstall ? window.hoopsortInstall.offer() : 0;
});

EM_JS(int, PageInstallPrompt, (), {
  return window.hoopsortInstall && window.hoopsortInstall.prompt() ? 1 : 0;
});

}  // namespace

AppInstall::Offer WebInstall::offer() const {
  switch (PageInstallOffer()) {
    case 1: return Offer::Prompt;
    case 2: return Offer::HowTo;
    default: return Offer::None;
  }
}

bool WebInstall::Prompt() {
  if (!PageInstallPrompt()) {
    Log("install: the browser has no install offer now");
    return false;
  }
  // True means the page's prompt() returned a truthy value; the player's choice is not reported
  // here.
  Log("install: the browser's install dialog is open");
  return true;
}

}  // namespace engine::web
