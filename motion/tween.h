#pragma once
// Fire-and-forget tweens: move an object's world position, or scale its
// local scale, to a target over a duration with an easing flavour. `pre`
// runs when the tween begins, `done` once it has arrived (the target is then
// written exactly). Tweens cannot be queried or cancelled; two tweens on the
// same object both run, and the value written last in a frame stands. Only
// a position tween given a flight token (below) can be stopped.
//
// Timing: the first step runs inside the call and already advances by the
// current frame's delta time; later steps run at the end of each frame. The
// end (exact write, then `done`) comes one step after the elapsed time has
// reached the duration. A duration of zero or less calls `pre`, writes the
// target and calls `done` inside the call.
//
// Tweens run on one host behaviour (SetTweenHost; the scene's TouchFeed
// installs itself), which must exist before the first one starts; without it
// nothing starts and an error is logged. A tween on a missing or destroyed object does nothing (neither
// action runs). An object destroyed while its tween runs only loses the
// writes: `done` is still called (a position tween whose object dies in
// `pre` ends without it).
#include <functional>
#include <memory>

#include "engine/math/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "motion/juice.h"

namespace hoopsort::SceneObjectExtension {

using Action = std::function<void()>;
using GoRef = engine::Ref<engine::SceneObject>;

// The behaviour every tween runs on, never the object it moves, so switching
// that object off does not stop its tween. Null: no tween starts.
void SetTweenHost(engine::Ref<engine::Behaviour> host);

// A position tween given a flight token stops for good once the token reads
// false: from the next step on it neither writes nor calls `done`. The hoops'
// flights use it when a tap lands a flight at once.
using FlightToken = std::shared_ptr<const bool>;

// World position. With dur < 0 the duration is distance / speed; with both
// left at -1 the object is placed at `stop` at once.
void To(GoRef go, engine::Vec3 stop, float dur = -1, float speed = -1, Motion flavor = Motion::LINEAR,
        Action pre = {}, Action done = {}, FlightToken live = {});
void Go(GoRef go, engine::Vec3 stop, float dur = -1, float speed = -1, Action pre = {}, Action done = {});
void Slow(GoRef go, engine::Vec3 stop, float dur = -1, float speed = -1, Action pre = {}, Action done = {});
void GoSlow(GoRef go, engine::Vec3 stop, float dur = -1, float speed = -1, Action pre = {}, Action done = {});

// Local scale.
void ToScale(GoRef go, engine::Vec3 stop, float dur, Motion flavor = Motion::LINEAR, Action pre = {},
             Action done = {});
void GoScale(GoRef go, engine::Vec3 stop, float dur, Action pre = {}, Action done = {});
void SlowScale(GoRef go, engine::Vec3 stop, float dur, Action pre = {}, Action done = {});
// To the current local scale times `by`.
void GoByScale(GoRef go, float by, float dur, Action pre = {}, Action done = {});
void SlowByScale(GoRef go, float by, float dur, Action pre = {}, Action done = {});

// A press's pop: grows the object to `factor` times its resting scale over
// `halfDur` and shrinks it back over as long again. The resting scale is the
// one the object had when no pulse of it was running, so presses in quick
// succession (a double click, held-down keys) never leave it bigger.
void Pulse(GoRef go, float factor, float halfDur);

}  // namespace hoopsort::SceneObjectExtension
