/*
 * Copies the platform's touches into Util each frame as a new list, or, while throttled, queues
 * only the first of them.
 */
#include "services/utility.h"

#include "engine/input/input.h"
#include "engine/time/time.h"
#include "services/util.h"

namespace hoopsort {

void Utility::Awake() {
  engine::Time::SetTargetFrameRate(60);
  Util::Init(this);
}

void Utility::Update() {
  const auto& platform = engine::Input::touches();
  auto frame = std::make_shared<std::vector<engine::TouchPoint>>(platform.begin(), platform.end());
  if (!Util::throttling) {
    Util::queuedTouches.clear();
    Util::touches = std::move(frame);  // last frame's list stays as it was
    return;
  }
  // Empties the shared list in place, so its holders see no touches either.
  Util::touches->clear();
  if (!frame->empty()) Util::queuedTouches.push_back(frame->front());
}

}  // namespace hoopsort
