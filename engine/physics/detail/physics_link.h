#pragma once
// The tie between a physics component and its record in a physics world.
// Copies of a component (Instantiate) start untied: the world gives each
// copy a record of its own.
namespace engine::detail {

struct PhysicsRecord;

struct PhysicsLink {
  PhysicsRecord* record = nullptr;

  PhysicsLink() = default;
  PhysicsLink(const PhysicsLink&) {}
  PhysicsLink& operator=(const PhysicsLink&) { return *this; }
};

// Engine-internal access to the links (the physics world and its registry).
struct PhysicsAccess;

}  // namespace engine::detail
