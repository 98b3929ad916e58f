/*
 * Moves and scales scene objects over time, with one coroutine per tween run on a shared host
 * behaviour. To and ToScale take the object's current value as the start and pass a routine to
 * Run; the other variants choose a curve or a target. Each step adds the frame time, eases the
 * progress and writes the blended value, and the exact end value follows the loop. SetTweenHost
 * must supply a live host first, or Run logs an error and drops the tween.
 */
#include "motion/tween.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "engine/routine/routine.h"
#include "engine/time/time.h"

namespace hoopsort::SceneObjectExtension {

using engine::EndOfFrame;
using engine::Routine;
using engine::SceneObject;
using engine::Vec3;

namespace {

engine::Ref<engine::Behaviour> g_host;

// The last step can overshoot, as 0.55 s into a 0.5 s tween gives progress 1.1, so the eased value
// is clamped to keep the result between start and stop.
Vec3 At(Vec3 start, Vec3 stop, float e) { return engine::Lerp(start, stop, std::clamp(e, 0.0f, 1.0f)); }

Routine Move(GoRef go, Vec3 start, Vec3 stop, float dur, Motion flavor, Action pre, Action done, FlightToken live) {
  // An empty token means the move cannot be cancelled. Once a token reads false, the object stays
  // where it is and `done` is not called.
  auto stopped = [&live] { return live && !*live; };
  if (pre) pre();
  if (!go) co_return;
  float time = 0;
  while (time < dur) {
    if (stopped()) co_return;
    time += engine::Time::deltaTime();
    const float e = Tools::Juice(time / dur, flavor);
    if (SceneObject* o = go.Get()) o->SetPosition(At(start, stop, e));
    co_await EndOfFrame{};
  }
  if (stopped()) co_return;
  if (SceneObject* o = go.Get()) o->SetPosition(stop);
  // Also reached when the object vanished mid-flight, so `done` must not assume it still exists.
  if (done) done();
}

// Unlike Move, no check after `pre`: a scale tween always reaches its end.
Routine Scale(GoRef go, Vec3 start, Vec3 stop, float dur, Motion flavor, Action pre, Action done) {
  if (pre) pre();
  float time = 0;
  while (time < dur) {
    time += engine::Time::deltaTime();
    const float e = Tools::Juice(time / dur, flavor);
    if (SceneObject* o = go.Get()) o->SetLocalScale(At(start, stop, e));
    co_await EndOfFrame{};
  }
  if (SceneObject* o = go.Get()) o->SetLocalScale(stop);
  if (done) done();
}

void Run(Routine routine) {
  engine::Behaviour* host = g_host.Get();
  if (!host) {
    engine::LogError("tween started with no TouchFeed to run on");
    return;
  }
  host->StartRoutine(std::move(routine));
}

}  // namespace

void SetTweenHost(engine::Ref<engine::Behaviour> host) { g_host = host; }

void To(GoRef go, Vec3 stop, float dur, float speed, Motion flavor, Action pre, Action done, FlightToken live) {
  SceneObject* o = go.Get();
  if (!o) return;
  const Vec3 start = o->position();
  // A negative `dur` derives the time from the speed: 6 units at speed 3 take 2 seconds. Otherwise
  // `speed` is ignored.
  if (dur < 0) dur = glm::distance(start, stop) / speed;
  Run(Move(go, start, stop, dur, flavor, std::move(pre), std::move(done), std::move(live)));
}

void Go(GoRef go, Vec3 stop, float dur, float speed, Action pre, Action done) {
  To(go, stop, dur, speed, Motion::ACCELERATE, std::move(pre), std::move(done));
}

void Slow(GoRef go, Vec3 stop, float dur, float speed, Action pre, Action done) {
  To(go, stop, dur, speed, Motion::DECELERATE, std::move(pre), std::move(done));
}

void GoSlow(GoRef go, Vec3 stop, float dur, float speed, Action pre, Action done) {
  To(go, stop, dur, speed, Motion::SMOOTH, std::move(pre), std::move(done));
}

void ToScale(GoRef go, Vec3 stop, float dur, Motion flavor, Action pre, Action done) {
  SceneObject* o = go.Get();
  if (!o) return;
  const Vec3 start = o->localScale();
  Run(Scale(go, start, stop, dur, flavor, std::move(pre), std::move(done)));
}

void GoScale(GoRef go, Vec3 stop, float dur, Action pre, Action done) {
  ToScale(go, stop, dur, Motion::ACCELERATE, std::move(pre), std::move(done));
}

void SlowScale(GoRef go, Vec3 stop, float dur, Action pre, Action done) {
  ToScale(go, stop, dur, Motion::DECELERATE, std::move(pre), std::move(done));
}

void GoByScale(GoRef go, float by, float dur, Action pre, Action done) {
  // The factor applies to the scale at the time of the call, so repeated calls compound.
  if (SceneObject* o = go.Get()) GoScale(go, o->localScale() * by, dur, std::move(pre), std::move(done));
}

void SlowByScale(GoRef go, float by, float dur, Action pre, Action done) {
  if (SceneObject* o = go.Get()) SlowScale(go, o->localScale() * by, dur, std::move(pre), std::move(done));
}

namespace {

struct Resting {
  GoRef go;
  Vec3 scale;
  int pulses = 0;
};

// The objects with a pulse under way and the scale each returns to.
std::vector<Resting>& RestingScales() {
  static std::vector<Resting> resting;
  return resting;
}

std::vector<Resting>::iterator FindResting(const GoRef& go) {
  auto& all = RestingScales();
  return std::find_if(all.begin(), all.end(), [&](const Resting& r) { return r.go == go; });
}

}  // namespace

void Pulse(GoRef go, float factor, float halfDur) {
  SceneObject* o = go.Get();
  if (!o) return;
  auto& all = RestingScales();
  // If an object dies while growing, the shrinking tween never starts and its entry stays behind
  // until this purge.
  std::erase_if(all, [](const Resting& r) { return !r.go; });
  auto it = FindResting(go);
  if (it == all.end()) it = all.insert(all.end(), Resting{go, o->localScale()});
  ++it->pulses;
  // A pulse that starts mid-way reuses the stored scale: with rest 1 and factor 1.2 it aims for
  // 1.2 again, even if the object is currently at 1.1.
  const Vec3 rest = it->scale;
  ToScale(go, rest * factor, halfDur, Motion::ACCELERATE, {}, [go, rest, halfDur] {
    ToScale(go, rest, halfDur, Motion::DECELERATE, {}, [go] {
      // The entry goes only when the last overlapping pulse ends; another object's Pulse may
      // already have purged it.
      if (auto it = FindResting(go); it != RestingScales().end() && --it->pulses <= 0) RestingScales().erase(it);
    });
  });
}

}  // namespace hoopsort::SceneObjectExtension
