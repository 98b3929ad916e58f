// Scene-file types of the render module.
//
// Components:
//   { "type": "MeshFilter", "mesh": "ring" }
//   { "type": "MeshRenderer", "materials": ["red", "glass"], "enabled": true }
//   { "type": "Camera", "fieldOfView": 30, "nearClipPlane": 0.3, "farClipPlane": 1000,
//     "orthographic": false, "orthographicSize": 5, "backgroundColor": "#fdf3e1", "fitAspect": 0.5625 }
//   ("material": "red" is short for a list of one)
// Mesh generators (the "meshes" section), parameters as in shapes.h, every
// one optional:
//   box           size [x, y, z]
//   sphere        radius, segments, rings
//   torus         majorRadius, minorRadius, majorSegments, minorSegments
//   cylinder      radius, height, segments, caps
//   capsule       radius, height, segments, capRings
//   rounded torus majorRadius, width, height, cornerRadius, majorSegments, cornerSegments
#include <string>

#include "engine/assets/component_registry.h"
#include "engine/assets/engine_types.h"
#include "engine/assets/mesh_registry.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shapes.h"

namespace engine {
namespace {

// Sizes must be positive; segment counts are kept to what a phone can draw,
// so a slip of the pen cannot ask for a billion vertices.
void Size(const Fields& p, const char* key, float& out) {
  if (p.Read(key, out) && !(out > 0.0f)) p.Fail(key, "must be greater than 0, got " + std::to_string(out));
}

void Segments(const Fields& p, const char* key, int& out, int min = 3) {
  constexpr int kMax = 1024;
  if (p.Read(key, out) && (out < min || out > kMax))
    p.Fail(key,
           "must be " + std::to_string(min) + " to " + std::to_string(kMax) + ", got " + std::to_string(out));
}

void RegisterShapes() {
  MeshRegistry::Register("box", [](const Fields& p, LoadContext&) {
    BoxDef d;
    if (p.Read("size", d.size) && !(d.size.x > 0 && d.size.y > 0 && d.size.z > 0))
      p.Fail("size", "every side must be greater than 0");
    return CreateBox(d);
  });
  MeshRegistry::Register("sphere", [](const Fields& p, LoadContext&) {
    SphereDef d;
    Size(p, "radius", d.radius);
    Segments(p, "segments", d.segments);
    Segments(p, "rings", d.rings, 2);
    return CreateSphere(d);
  });
  MeshRegistry::Register("torus", [](const Fields& p, LoadContext&) {
    TorusDef d;
    Size(p, "majorRadius", d.majorRadius);
    Size(p, "minorRadius", d.minorRadius);
    Segments(p, "majorSegments", d.majorSegments);
    Segments(p, "minorSegments", d.minorSegments);
    return CreateTorus(d);
  });
  MeshRegistry::Register("cylinder", [](const Fields& p, LoadContext&) {
    CylinderDef d;
    Size(p, "radius", d.radius);
    Size(p, "height", d.height);
    Segments(p, "segments", d.segments);
    p.Read("caps", d.caps);
    return CreateCylinder(d);
  });
  MeshRegistry::Register("capsule", [](const Fields& p, LoadContext&) {
    CapsuleDef d;
    Size(p, "radius", d.radius);
    Size(p, "height", d.height);
    Segments(p, "segments", d.segments);
    Segments(p, "capRings", d.capRings, 1);
    return CreateCapsule(d);
  });
  MeshRegistry::Register("rounded torus", [](const Fields& p, LoadContext&) {
    RoundedTorusDef d;
    Size(p, "majorRadius", d.majorRadius);
    Size(p, "width", d.width);
    Size(p, "height", d.height);
    Size(p, "cornerRadius", d.cornerRadius);
    Segments(p, "majorSegments", d.majorSegments);
    Segments(p, "cornerSegments", d.cornerSegments, 1);
    return CreateRoundedTorus(d);
  });
}

}  // namespace

void RegisterRenderTypes() {
  ComponentRegistry::RegisterType<MeshFilter>(
      "MeshFilter", [](MeshFilter& m, const Fields& f, LoadContext&) { f.ReadMesh("mesh", m.sharedMesh); });
  ComponentRegistry::RegisterType<MeshRenderer>(
      "MeshRenderer", [](MeshRenderer& r, const Fields& f, LoadContext&) {
        f.Read("enabled", r.enabled);
        f.Read("castShadows", r.castShadows);
        f.Read("receiveShadows", r.receiveShadows);
        MaterialPtr one;
        if (f.ReadMaterial("material", one)) r.sharedMaterials = {one};
        if (f.ReadMaterials("materials", r.sharedMaterials) && one)
          f.Fail("material", "give either \"material\" or \"materials\", not both");
      });
  ComponentRegistry::RegisterType<Camera>("Camera", [](Camera& c, const Fields& f, LoadContext&) {
    f.Read("fieldOfView", c.fieldOfView);
    if (!(c.fieldOfView > 0.0f && c.fieldOfView < 180.0f))
      f.Fail("fieldOfView", "must be between 0 and 180 degrees, got " + std::to_string(c.fieldOfView));
    f.Read("nearClipPlane", c.nearClipPlane);
    f.Read("farClipPlane", c.farClipPlane);
    if (!(c.nearClipPlane > 0.0f && c.farClipPlane > c.nearClipPlane))
      f.Fail("farClipPlane", "the clip planes need 0 < near < far");
    f.Read("orthographic", c.orthographic);
    Size(f, "orthographicSize", c.orthographicSize);
    f.Read("backgroundColor", c.backgroundColor);
    f.Read("fitAspect", c.fitAspect);
    if (c.fitAspect < 0.0f) f.Fail("fitAspect", "must be 0 (none) or a width / height, got " + std::to_string(c.fitAspect));
  });
  RegisterShapes();
}

}  // namespace engine
