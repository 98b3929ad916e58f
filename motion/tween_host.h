#pragma once
// The one behaviour every tween runs on. Tweens never run on the object they
// move, so switching that object off does not stop its tween.
#include "engine/scene/behaviour.h"

namespace hoopsort {

// The registered host, or null before one registered.
engine::Behaviour* TweenHost();
void SetTweenHost(engine::Behaviour* host);

}  // namespace hoopsort
