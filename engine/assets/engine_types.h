#pragma once
// RegisterEngineTypes: makes the engine's components and mesh generators
// known to the scene file. Each engine module has one register function,
// called from here; hoopsort::RegisterSceneTypes (app/scene_types.h) calls
// this and the game's own. Safe to call more than once.
namespace engine {

void RegisterEngineTypes();

// Per module (defined beside the module's own code).
void RegisterRenderTypes();
// Sprites and the flat plane shape (engine/render/sprite_types.cpp).
void RegisterSpriteTypes();
// The UI components (engine/ui/ui_types.cpp).
void RegisterUiTypes();
// Colliders, rigid bodies and the layer table (engine/physics/physics_types.cpp).
void RegisterPhysicsTypes();

}  // namespace engine
