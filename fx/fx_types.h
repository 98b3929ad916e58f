#pragma once
// Registers the paper peel and the procedural meshes with the scene-file
// loader, with the fields the scene sets on them. Safe to call more than
// once.
namespace hoopsort {

void RegisterFxTypes();

}  // namespace hoopsort
