#pragma once
// Registers the services' behaviours with the scene-file loader. Safe to
// call more than once.
namespace hoopsort {

void RegisterServiceTypes();

}  // namespace hoopsort
