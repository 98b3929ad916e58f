#pragma once
// The OpenGL entry points the renderer calls: libepoxy's loader on the
// desktop (OpenGL 3.3 core or OpenGL ES 3.0), the browser's WebGL 2 through
// OpenGL ES 3.0 on the web.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

// True on desktop OpenGL, false on OpenGL ES (and so WebGL 2).
inline bool DesktopGl() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

}  // namespace engine::gl
