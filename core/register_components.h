#pragma once
// Registers the game's own component types with the scene-file loader, with
// the fields the scene sets on them. Call once before loading a scene (more
// calls replace the same registrations).
namespace hoopsort {

void RegisterGameComponents();

}  // namespace hoopsort
