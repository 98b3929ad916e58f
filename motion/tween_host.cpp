/*
 * Keeps the registered host in one file-local Ref that the setter and getter share.
 */
#include "motion/tween_host.h"

#include "engine/scene/ref.h"

namespace hoopsort {

namespace {
engine::Ref<engine::Behaviour> g_host;
}  // namespace

engine::Behaviour* TweenHost() { return g_host.Get(); }
void SetTweenHost(engine::Behaviour* host) { g_host = host; }

}  // namespace hoopsort
