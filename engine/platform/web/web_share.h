#pragma once
// The browser's share: the share sheet (navigator.share) where the browser
// has one, else the clipboard (navigator.clipboard). The page keeps the last
// text it was given in window.hoopsortShared, for its tests.
#include "engine/platform/share.h"

namespace engine::web {

class WebShare : public TextShare {
 public:
  std::string Share(const std::string& text) override;
};

}  // namespace engine::web
