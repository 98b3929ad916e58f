#pragma once
// Registers the effects (the paper peel, the procedural meshes and the small
// behaviours) with the scene-file loader, with the fields the scene sets on
// them. Safe to call more than once.
namespace hoopsort {

void RegisterFxTypes();

}  // namespace hoopsort
