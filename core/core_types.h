#pragma once
// Registers the core's components (the game controller and the rounded
// cube) with the scene-file loader, with the fields the scene sets on them,
// and names the board's layers (core/layers.h). Safe to call more than once.
namespace hoopsort {

void RegisterCoreTypes();

}  // namespace hoopsort
