/*
 * Reads the reduced-motion media query afresh on each call and, once asked to listen, forwards its
 * changes to the program.
 */
#include "engine/platform/web/web_motion.h"

#include <emscripten.h>

namespace engine::web {
namespace {

EM_JS(int, MediaAsksLessMotion, (), {
  return typeof matchMedia === "function" && matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});

EM_JS(void, ListenForMotionMedia, (), {
  if (typeof matchMedia !== "function") return;
  matchMedia("(prefers-reduced-motion: reduce)").addEventListener("change", function() {
    // The call carries no value, so the receiver has to ask PrefersReducedMotion again.
    if (Module._hoopsort_motion_wish_changed) Module._hoopsort_motion_wish_changed();
  });
});

}  // namespace

bool PrefersReducedMotion() { return MediaAsksLessMotion() != 0; }

void ListenForMotionWish() { ListenForMotionMedia(); }

}  // namespace engine::web
