#pragma once
// The rate prompt in the game's own style: the card and the pill buttons of
// every other page.
#include "engine/platform/rate_dialog.h"

namespace hoopsort {

inline const engine::RateDialogStyle kRateDialogStyle{"pictures/panel_card.png", "pictures/button_pill.png"};

}  // namespace hoopsort
