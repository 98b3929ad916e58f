#pragma once
// Animato: a marker behaviour with no state and no work of its own; scene
// objects carry it as a tag.
#include "engine/scene/behaviour.h"

namespace hoopsort {

class Animato : public engine::BehaviourOf<Animato> {};

}  // namespace hoopsort
