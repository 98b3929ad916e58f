#include "engine/platform/web/web_share.h"
#include "engine/locale/locale.h"

#include <emscripten.h>

#include "engine/log/log.h"

namespace engine::web {
namespace {

// 1: the share sheet opened, 2: the text went to the clipboard, 0: neither
// is there. Both are asynchronous; a refusal later is only logged.
EM_JS(int, ShareOrCopy, (const char* utf8), {
  const text = UTF8ToString(utf8);
  window.hoopsortShared = text;
  try {
    if (navigator.share) {
      navigator.share({text}).catch((e) => console.log("share: " + e));
      return 1;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch((e) => console.log("clipboard: " + e));
      return 2;
    }
  } catch (e) {
    console.log("share: " + e);
  }
  return 0;
});

}  // namespace

std::string WebShare::Share(const std::string& text) {
  switch (ShareOrCopy(text.c_str())) {
    case 1: return TrMark("shared");
    case 2: return TrMark("copied");
    default: break;
  }
  Log("share: this browser has neither a share sheet nor a clipboard: " + text);
  return TrMark("this browser cannot share or copy");
}

}  // namespace engine::web
