// The settings page's install button: where the browser can install the
// game as an app, a press asks it to (its own dialog); where the browser
// installs only from its menu, the page says how. Installed already, or on
// the desktop (which installs from its package), there is no button.
#include <string>

#include "core/game.h"
#include "engine/locale/locale.h"
#include "engine/platform/app_install.h"
#include "services/backup_port.h"

namespace hoopsort {
namespace {

using Offer = engine::AppInstall::Offer;

constexpr std::string_view kHowTo = engine::TrMark("to play from your home screen:\ntap Share, then \"Add to Home Screen\"");

}  // namespace

void Game::ShowInstallOffer() {
  // The browser's offer may come, or be used up, while the page is open.
  const int offer = static_cast<int>(engine::AppInstall::Current().offer());
  if (offer == shownInstallOffer) return;
  shownInstallOffer = offer;
  button("install", offer != static_cast<int>(Offer::None));
}

void Game::PressInstall() {
  engine::AppInstall& install = engine::AppInstall::Current();
  switch (install.offer()) {
    case Offer::Prompt:
      install.Prompt();
      break;
    case Offer::HowTo:
      MenuNote(engine::Tr(kHowTo));
      break;
    case Offer::None:
      break;
  }
  ShowInstallOffer();
}

std::string Game::MenuOpeningNote() const {
  // On the home screen the browser keeps the game's storage as an app's
  // (a page only visited may lose it), so the how-to comes before the
  // storage's note.
  if (engine::AppInstall::Current().offer() == Offer::HowTo) return engine::Tr(kHowTo);
  return BackupPort::Current() ? BackupPort::Current()->StorageNote() : std::string();
}

}  // namespace hoopsort
