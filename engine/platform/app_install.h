#pragma once
// Installing the game as an app of its own, where the platform lets a page
// do that: a browser that offers to install it (and lets the page ask when
// the player wants), or one whose own menu does it (adding the page to the
// home screen). A desktop game comes from its package; there is nothing to
// offer.

namespace engine {

class AppInstall {
 public:
  enum class Offer {
    None,    // installed already, or nothing to install from here
    Prompt,  // the browser installs it when asked: Prompt() opens its dialog
    HowTo,   // the player does it from the browser's own menu
  };

  virtual ~AppInstall() = default;
  // What can be offered now; it changes when the browser makes its offer,
  // and once the game is installed.
  virtual Offer offer() const = 0;
  // Opens the browser's install dialog while offer() is Prompt; the offer is
  // then used up (the browser may make another). False when there was none.
  virtual bool Prompt() = 0;

  // The service the game uses (offering nothing until one is installed).
  static AppInstall& Current();
  static void SetCurrent(AppInstall* service);  // null restores the stand-in
};

// For tests: offers what it is told and counts the prompts it opens.
class RecordingAppInstall : public AppInstall {
 public:
  Offer offer() const override { return offered; }
  bool Prompt() override {
    if (offered != Offer::Prompt) return false;
    ++prompts;
    offered = Offer::None;
    return true;
  }
  Offer offered = Offer::None;
  int prompts = 0;
};

}  // namespace engine
