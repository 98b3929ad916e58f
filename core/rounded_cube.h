#pragma once
// RoundedCube: builds a box mesh with rounded edges and corners on its own
// object, and optionally the colliders that match it. The mesh lies on a grid
// of whole cells (one cell is one unit before the object's scale), centred on
// the object's origin, with three sub-meshes by face direction: 0 faces along
// ±z, 1 along ±x, 2 along ±y (the caps). Each vertex carries its grid
// coordinates in the red, green and blue bytes of its colour.
//
// Posts stretch two of these to their capacity (Generate(capacity, ...));
// skins and store previews keep the size set in the scene (Generate(-1, ...)).
// A mesh is built once: the first Generate wins, later calls change nothing.
// Drawn-only tubes (no colliders, not turned inside out) of one size share
// one mesh while any of them lives.
// Clones copy `generated`, so templates meant to be sized per clone are left
// ungenerated in the scene.
#include <cstdint>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/mesh.h"
#include "engine/scene/behaviour.h"

namespace hoopsort {

class RoundedCube : public engine::BehaviourOf<RoundedCube> {
 public:
  int32_t xSize = 2;
  int32_t ySize = 2;  // replaced by Generate when a capacity is given
  int32_t zSize = 2;
  int32_t roundness = 0;
  bool generated = false;
  bool autoRenderer = false;  // build at creation with the scene's sizes
  bool autoCollider = false;  // with autoRenderer: whether colliders may be built
  engine::MeshPtr mesh;
  std::vector<engine::Vec3> vertices;
  std::vector<engine::Vec3> normals;
  std::vector<engine::Color32> cubeUV;
  float outbuf = 1.1f;  // outward scale of the edge capsules

  void Awake() override;

  // Builds the mesh once. A capacity of 1 or more sets ySize for that many
  // places (the physical tube, with colliders, is five cells taller) and
  // gives a mesh collider; below 1 the scene's sizes stay and colliders are
  // the box-and-capsule set.
  void Generate(int32_t capacity, bool generateColliders);

  // Grid height for a capacity: floor(capacity * 6.9) + 7 with colliders,
  // + 2 without.
  static int32_t HeightFor(int32_t capacity, bool withColliders);
  // Number of vertices of a mesh with these sizes.
  static int32_t VertexCount(int32_t x, int32_t y, int32_t z);

  // Writes the two triangles (v00, v01, v10) and (v10, v01, v11) at i and
  // returns i + 6.
  static int SetQuad(std::vector<uint32_t>& triangles, int i, int v00, int v10, int v01, int v11);

 private:
  void ShareMesh();
  void CreateVertices();
  void SetVertex(int i, int x, int y, int z);
  void CreateTriangles();
  int CreateTopFace(std::vector<uint32_t>& triangles, int t, int ring);
  int CreateBottomFace(std::vector<uint32_t>& triangles, int t, int ring);
  void CreateColliders(bool meshCollider);
  void AddBoxCollider(float x, float y, float z);
  void AddCapsuleCollider(int direction, float x, float y, float z);
};

}  // namespace hoopsort
