#include "services/touch_feed.h"

#include "engine/input/input.h"
#include "engine/time/time.h"
#include "services/util.h"

namespace hoopsort {

void TouchFeed::Awake() {
  engine::Time::SetTargetFrameRate(60);
  Util::Init(this);
}

void TouchFeed::Update() {
  const auto& frame = engine::Input::touches();
  if (!Util::throttling) {
    Util::queuedTouches.clear();
    // An empty list already in place cannot be told from a new empty one, so
    // frames without touches allocate nothing.
    if (frame.empty() && Util::touches && Util::touches->empty()) return;
    // A new list each frame: whoever holds last frame's list keeps it as it was.
    Util::touches = std::make_shared<std::vector<engine::TouchPoint>>(frame.begin(), frame.end());
    return;
  }
  if (Util::touches) Util::touches->clear();
  if (!frame.empty()) Util::queuedTouches.push_back(frame.front());
}

}  // namespace hoopsort
