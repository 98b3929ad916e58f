/*
 * Hands out one process-wide text-sharing service through a plain pointer, with a fallback that
 * only logs while none is installed.
 */
#include "engine/platform/share.h"
#include "engine/locale/locale.h"

#include "engine/log/log.h"

namespace engine {
namespace {

class LogTextShare : public TextShare {
 public:
  std::string Share(const std::string& text) override {
    Log("share: " + text);
    return TrMark("nowhere to share it here");
  }
};

// Not owned: an installed service must outlive its use here.
TextShare* g_share = nullptr;

}  // namespace

TextShare& TextShare::Current() {
  static LogTextShare fallback;
  return g_share ? *g_share : fallback;
}

void TextShare::SetCurrent(TextShare* service) { g_share = service; }

}  // namespace engine
