#pragma once
// The browser's wish for less motion (the page's
// `prefers-reduced-motion: reduce` media query).
namespace engine::web {

// True when the browser asks pages for less motion.
bool PrefersReducedMotion();

}  // namespace engine::web
