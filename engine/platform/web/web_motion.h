#pragma once
// The browser's wish for less motion (the page's
// `prefers-reduced-motion: reduce` media query).
namespace engine::web {

// True when the browser asks pages for less motion.
bool PrefersReducedMotion();
// From now on a change of that wish calls the program's exported
// hoopsort_motion_wish_changed().
void ListenForMotionWish();

}  // namespace engine::web
