#include "engine/platform/web/web_motion.h"

#include <emscripten.h>

namespace engine::web {
namespace {

EM_JS(int, MediaAsksLessMotion, (), {
  return typeof matchMedia === "function" && matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});

}  // namespace

bool PrefersReducedMotion() { return MediaAsksLessMotion() != 0; }

}  // namespace engine::web
