#pragma once
// RegisterSceneTypes: the one place where every component, behaviour and
// mesh generator the scene file may name is registered — the engine's
// (engine::RegisterEngineTypes) and then each game module's. The game calls
// it before loading its scene, and so do tests that load scene files. Safe to
// call more than once.
namespace hoopsort {

void RegisterSceneTypes();

}  // namespace hoopsort
