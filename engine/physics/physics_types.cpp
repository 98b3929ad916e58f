// Scene-file types of the physics module:
//   { "type": "BoxCollider", "center": [0, 0, 0], "size": [1, 1, 1], "enabled": true }
//   { "type": "SphereCollider", "center": [0, 0, 0], "radius": 0.5 }
//   { "type": "CapsuleCollider", "center": [0, 0, 0], "radius": 0.5, "height": 2, "direction": 1 }
//   { "type": "MeshCollider", "mesh": "ring", "convex": true }   (no mesh: the MeshFilter's)
//   { "type": "Rigidbody", "mass": 1, "drag": 0, "angularDrag": 0.05, "useGravity": true,
//     "isKinematic": false, "constraints": ["FreezeRotation", "FreezePositionZ"],
//     "friction": 0.5, "restitution": 0 }
//   { "type": "PhysicsLayers", "raysOnly": ["tap", 11], "ignore": [[3, 4]] }   (layers by number or name)
#include <string>

#include "engine/assets/component_registry.h"
#include "engine/assets/engine_types.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine {
namespace {

// Reads every field before checking any, so the checks see the final values. A radius or height of
// 0 is accepted.
void LoadCapsule(CapsuleCollider& c, const Fields& f, LoadContext&) {
  f.Read("center", c.center);
  f.Read("radius", c.radius);
  f.Read("height", c.height);
  f.Read("direction", c.direction);
  f.Read("enabled", c.enabled);
  f.CheckNotNegative("radius", c.radius);
  f.CheckNotNegative("height", c.height);
  if (c.direction < 0 || c.direction > 2) f.Fail("direction", "must be 0 (x), 1 (y) or 2 (z)");
}

// Layers by number or by the name the game gave them.
void LoadPhysicsLayers(PhysicsLayers& p, const Fields& f, LoadContext&) {
  std::vector<LayerField> raysOnly;
  // A list in the file replaces the current one instead of adding to it; without the field the
  // current one stays.
  if (f.Read("raysOnly", raysOnly)) {
    p.raysOnly.clear();
    for (LayerField layer : raysOnly) p.raysOnly.push_back(layer.value);
  }
  std::vector<std::vector<LayerField>> ignore;
  if (f.Read("ignore", ignore)) {
    p.ignore.clear();
    for (const auto& pair : ignore) {
      // Both elements are indexed just below, so the length is tested first.
      if (pair.size() != 2) f.Fail("ignore", "each entry is a pair of layers, got " + std::to_string(pair.size()));
      // Layer numbers are small enough to be exact as floats, and Awake casts them back: [3, 4] is
      // stored as (3, 4) and switches off layers 3 and 4 against each other.
      p.ignore.emplace_back(static_cast<float>(pair[0].value), static_cast<float>(pair[1].value));
    }
  }
}

// Combines the named flags into one mask. A missing list leaves the constraints as they are, while
// an empty list clears them.
void LoadConstraints(Rigidbody& b, const Fields& f) {
  std::vector<std::string> names;
  if (!f.Read("constraints", names)) return;
  // The group names are ordinary entries whose masks are OR-ed in like the rest, so
  // ["FreezeRotation", "FreezePositionZ"] sets both masks, and repeating a name changes nothing.
  const std::pair<const char*, uint32_t> known[] = {
      {"FreezePositionX", kFreezePositionX}, {"FreezePositionY", kFreezePositionY},
      {"FreezePositionZ", kFreezePositionZ}, {"FreezeRotationX", kFreezeRotationX},
      {"FreezeRotationY", kFreezeRotationY}, {"FreezeRotationZ", kFreezeRotationZ},
      {"FreezePosition", kFreezePosition},   {"FreezeRotation", kFreezeRotation},
      {"FreezeAll", kFreezeAll},
  };
  b.constraints = kConstraintsNone;
  for (const std::string& name : names) {
    bool found = false;
    for (const auto& [n, bits] : known)
      if (name == n) {
        b.constraints |= bits;
        found = true;
      }
    // Names must match exactly, case included; a misspelt one is reported rather than leaving an
    // axis silently free.
    if (!found)
      f.Fail("constraints", "unknown constraint \"" + name +
                                "\" (FreezePositionX/Y/Z, FreezeRotationX/Y/Z, FreezePosition, FreezeRotation, "
                                "FreezeAll)");
  }
}

}  // namespace

// Ties each "type" string of a scene file to the component class it creates and the function that
// fills it from the fields. The strings are part of the file format, so renaming one breaks the
// scenes that use it.
void RegisterPhysicsTypes() {
  ComponentRegistry::RegisterType<BoxCollider>("BoxCollider", [](BoxCollider& c, const Fields& f, LoadContext&) {
    f.Read("center", c.center);
    f.Read("size", c.size);
    f.Read("enabled", c.enabled);
    // Written as a negated test so that a NaN side fails too; a flat box with a side of 0 passes.
    if (!(c.size.x >= 0 && c.size.y >= 0 && c.size.z >= 0)) f.Fail("size", "sides must be 0 or more");
  });
  ComponentRegistry::RegisterType<SphereCollider>("SphereCollider",
                                                  [](SphereCollider& c, const Fields& f, LoadContext&) {
                                                    f.Read("center", c.center);
                                                    f.Read("radius", c.radius);
                                                    f.Read("enabled", c.enabled);
                                                    f.CheckNotNegative("radius", c.radius);
                                                  });
  ComponentRegistry::RegisterType<CapsuleCollider>("CapsuleCollider", LoadCapsule);
  ComponentRegistry::RegisterType<MeshCollider>("MeshCollider", [](MeshCollider& c, const Fields& f, LoadContext&) {
    f.ReadMesh("mesh", c.sharedMesh);
    f.Read("convex", c.convex);
    f.Read("enabled", c.enabled);
  });
  ComponentRegistry::RegisterType<Rigidbody>("Rigidbody", [](Rigidbody& b, const Fields& f, LoadContext&) {
    f.Read("mass", b.mass);
    // Both drags are rates that the world turns into a damping of 1 - exp(-drag): 0 loses no
    // speed, and 1 loses about 63% per second.
    f.Read("drag", b.drag);
    f.Read("angularDrag", b.angularDrag);
    f.Read("useGravity", b.useGravity);
    f.Read("isKinematic", b.isKinematic);
    f.Read("friction", b.friction);
    f.Read("restitution", b.restitution);
    // The mass must be above 0 even for a kinematic body, although the world gives such a body a
    // Bullet mass of 0.
    f.CheckPositive("mass", b.mass);
    f.CheckNotNegative("drag", b.drag);
    f.CheckNotNegative("angularDrag", b.angularDrag);
    f.CheckNotNegative("friction", b.friction);
    // Only the lower bound is checked here. The world clamps restitution to 1 when it builds the
    // body, so 1.5 loads but bounces like 1.
    f.CheckNotNegative("restitution", b.restitution);
    LoadConstraints(b, f);
  });
  // Loading only fills the two lists; the layer table changes when the component wakes.
  ComponentRegistry::RegisterType<PhysicsLayers>("PhysicsLayers", LoadPhysicsLayers);
}

}  // namespace engine
