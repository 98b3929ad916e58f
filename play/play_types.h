#pragma once
// Registers play's behaviours with the scene-file loader. Safe to call more
// than once.
namespace hoopsort {

void RegisterPlayTypes();

}  // namespace hoopsort
