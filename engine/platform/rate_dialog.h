#pragma once
// RateDialog: the desktop's rate-the-app prompt, a small dialog drawn with
// the engine's own UI: "Enjoying hoopsort?" on a card over a dimmed screen,
// with a "rate" and a "not now" button that both close it (nothing comes
// back to the game; the answer is a log line). While it is open it takes
// every touch and key, so neither the UI under it nor the board sees them
// (Enter rates, Escape is "not now"); the ad
// simulator's overlay, when shown, sits above it.
//
// The dialog is a scene object of the active scene ("rate prompt"), made
// when Show() is called and destroyed when it closes; a Show() while it is
// open does nothing. Its canvas stands just in front of the main camera and
// follows it, one canvas unit to a screen pixel.
#include <string>

#include "engine/platform/attribution.h"
#include "engine/locale/locale.h"
#include "engine/scene/ref.h"

namespace engine {

class SceneObject;

// The pictures the dialog is drawn with (paths under assets/), so it wears
// the game's own card and buttons; empty: plain rectangles.
struct RateDialogStyle {
  std::string card;
  std::string button;
};

class RateDialog : public RatePrompt {
 public:
  RateDialogStyle style;
  static constexpr const char* kObjectName = "rate prompt";
  static constexpr const char* kTitle = TrMark("Enjoying hoopsort?");
  static constexpr const char* kRateName = "rate";
  static constexpr const char* kLaterName = "not now";
  static constexpr int kSortingOrder = 29000;  // under the platform's overlays

  RateDialog() = default;
  ~RateDialog() override;
  RateDialog(const RateDialog&) = delete;
  RateDialog& operator=(const RateDialog&) = delete;

  void Show() override;
  bool open() const { return static_cast<bool>(dialog_); }
  Ref<SceneObject> dialog() const { return dialog_; }
  int shown() const { return shown_; }
  int rated() const { return rated_; }

  // The dialog's behaviour calls these each frame, before the UI and the game.
  void TakeTouches();
  void TakeKeys();
  void Layout();
  // Closes the dialog; `rate` says which button did it.
  void Close(bool rate);

 private:
  Ref<SceneObject> dialog_;
  Ref<SceneObject> pressed_;
  int shown_ = 0;
  int rated_ = 0;
};

}  // namespace engine
