#pragma once
// The desktop's share: the system clipboard, through SDL (which needs its
// video subsystem, so a window or an offscreen driver).
#include "engine/platform/share.h"

namespace engine {

class SdlClipboardShare : public TextShare {
 public:
  std::string Share(const std::string& text) override;
};

}  // namespace engine
