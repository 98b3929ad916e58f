#pragma once
// The services' behaviours that the scene file may name.
namespace hoopsort {

void RegisterServiceTypes();

}  // namespace hoopsort
