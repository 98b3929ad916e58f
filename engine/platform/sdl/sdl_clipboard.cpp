/*
 * Puts the text on the system clipboard through SDL and answers "copied", or the reason for the
 * failure, which is also logged.
 */
#include "engine/platform/sdl/sdl_clipboard.h"

#include <SDL2/SDL.h>

#include "engine/log/log.h"

namespace engine {

std::string SdlClipboardShare::Share(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    const std::string why = std::string("the clipboard cannot be written: ") + SDL_GetError();
    LogWarning(why);
    return why;
  }
  Log("copied to the clipboard: " + text);
  return "copied";
}

}  // namespace engine
