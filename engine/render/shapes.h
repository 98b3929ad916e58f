#pragma once
// Procedural shapes: CPU meshes with normals and texture coordinates, one
// sub-mesh, clockwise front faces as seen from outside, centred on the
// origin. Round shapes stand along +y (a torus lies in the x-z plane around
// the y axis, the way a hoop sits on an upright post). Each shape takes a
// definition struct whose defaults give a unit-sized shape.
#include "engine/render/mesh.h"

namespace engine {

struct BoxDef {
  Vec3 size{1.0f};
};

struct SphereDef {
  float radius = 0.5f;
  int segments = 32;  // around the y axis
  int rings = 16;     // pole to pole
};

struct TorusDef {
  float majorRadius = 0.5f;   // centre of the ring to centre of the tube
  float minorRadius = 0.15f;  // radius of the tube
  int majorSegments = 48;     // around the ring
  int minorSegments = 24;     // around the tube
};

struct CylinderDef {
  float radius = 0.5f;
  float height = 2.0f;
  int segments = 32;
  bool caps = true;  // closed at both ends
};

struct CapsuleDef {
  float radius = 0.5f;
  float height = 2.0f;  // end to end, the two half-spheres included
  int segments = 32;
  int capRings = 8;  // rings on each half-sphere
};

// A ring whose cross-section is a rounded rectangle: a flattened torus, as
// hoops are usually cut.
struct RoundedTorusDef {
  float majorRadius = 0.5f;    // centre of the ring to the middle of the section
  float width = 0.3f;          // radial thickness of the section
  float height = 0.16f;        // vertical thickness of the section
  float cornerRadius = 0.05f;  // clamped to half the smaller of width and height
  int majorSegments = 48;
  int cornerSegments = 4;  // per rounded corner of the section
};

MeshPtr CreateBox(const BoxDef& def = {});
MeshPtr CreateSphere(const SphereDef& def = {});
MeshPtr CreateTorus(const TorusDef& def = {});
MeshPtr CreateCylinder(const CylinderDef& def = {});
MeshPtr CreateCapsule(const CapsuleDef& def = {});
MeshPtr CreateRoundedTorus(const RoundedTorusDef& def = {});

}  // namespace engine
