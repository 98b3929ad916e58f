/*
 * Builds the vertices, triangles and colliders of a box mesh with rounded edges from whole-number
 * sizes. Generate drives the work in a fixed order: it settles the height, checks the sizes, fills
 * the vertices, then the triangles, adds colliders, and ends by inverting or sharing the mesh. The
 * triangle code looks at no positions: it relies on the exact order in which CreateVertices
 * numbers the points, so the two must change together.
 */
#include "core/rounded_cube.h"

#include <array>
#include <map>
#include <string>

#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_filter.h"
#include "engine/scene/scene_object.h"
#include "fx/inverse_collider.h"

namespace hoopsort {

using engine::SceneObject;
using engine::Vec3;

void RoundedCube::Awake() {
  // The -1 keeps the scene's ySize and selects boxes and capsules. Passing true leaves the
  // decision to autoCollider, which CreateColliders checks, and also keeps these objects out of
  // ShareMesh.
  if (autoRenderer) Generate(-1, true);
}

int32_t RoundedCube::HeightFor(int32_t capacity, bool withColliders) {
  // Single precision on purpose: the heights of the shipped posts follow it.
  const float cells = static_cast<float>(capacity) * 6.9f;
  // The cast drops the fraction: capacity 4 gives 27.6, so 27, then 34 with colliders or 29
  // without.
  return static_cast<int32_t>(cells) + (withColliders ? 7 : 2);
}

// Counts only grid points on the surface: 2 x 2 x 2 gives 8 + 12 + 6 = 26, the 27 points of the
// grid less the one inside. CreateVertices sizes its arrays from this, so its loops must write
// exactly as many.
int32_t RoundedCube::VertexCount(int32_t x, int32_t y, int32_t z) {
  const int32_t corners = 8;
  const int32_t edges = (x + y + z - 3) * 4;
  const int32_t faces = ((x - 1) * (y - 1) + (x - 1) * (z - 1) + (y - 1) * (z - 1)) * 2;
  return corners + edges + faces;
}

void RoundedCube::Generate(int32_t capacity, bool generateColliders) {
  if (generated) return;
  bool meshCollider = false;
  if (capacity >= 1) {
    ySize = HeightFor(capacity, generateColliders);
    meshCollider = true;
  }
  // The cap walk needs at least two cells across and one up; smaller sizes
  // from a scene file would index past the triangle lists.
  if (xSize < 2 || zSize < 2 || ySize < 1 || roundness < 0) {
    engine::LogError("RoundedCube on \"" + sceneObject()->name + "\": sizes " + std::to_string(xSize) +
                     " x " + std::to_string(ySize) + " x " + std::to_string(zSize) + ", roundness " +
                     std::to_string(roundness) +
                     " cannot make a mesh (at least 2 x 1 x 2, roundness 0 or more)");
    return;
  }
  // The filter's own new mesh, so that later edits through the filter (the
  // inversion) change this very mesh.
  if (auto* filter = sceneObject()->GetComponent<engine::MeshFilter>()) {
    filter->sharedMesh = nullptr;
    mesh = filter->mesh();
  } else {
    mesh = std::make_shared<engine::Mesh>();
  }
  mesh->name = "Procedural Cube";
  CreateVertices();
  CreateTriangles();
  if (generateColliders) CreateColliders(meshCollider);
  // Inversion needs the finished triangles, so it comes last. A mesh that is inverted or built
  // with colliders requested stays out of the sharing, as a change to it would show on other
  // objects.
  if (auto* inverse = sceneObject()->GetComponent<InverseCollider>())
    inverse->Invert();
  else if (!generateColliders)
    ShareMesh();
  // Set only on success: after the early return for bad sizes, a later call can still build.
  generated = true;
}

// A drawn-only tube takes the mesh of a live tube of its size, if there is
// one (they are the same vertex for vertex), so the renderer can draw the
// posts of one capacity together. The filter makes its own copy again should
// anything edit the mesh through it.
void RoundedCube::ShareMesh() {
  static std::map<std::array<int32_t, 4>, std::weak_ptr<engine::Mesh>> built;
  const std::array<int32_t, 4> size{xSize, ySize, zSize, roundness};
  // A size seen for the first time gets an empty weak pointer here, which locks to null just like
  // one whose mesh has died; both cases then record the new mesh. Weak pointers keep the map from
  // holding meshes alive.
  std::weak_ptr<engine::Mesh>& same = built[size];
  if (engine::MeshPtr shared = same.lock()) {
    mesh = shared;
    if (auto* filter = sceneObject()->GetComponent<engine::MeshFilter>()) filter->sharedMesh = shared;
  } else {
    same = mesh;
  }
}

void RoundedCube::CreateVertices() {
  const int count = VertexCount(xSize, ySize, zSize);
  vertices.assign(count, Vec3(0.0f));
  normals.assign(count, Vec3(0.0f));
  cubeUV.assign(count, engine::Color32(0));

  int v = 0;
  // Each height gives one closed ring of 2 * (xSize + zSize) points, starting at x = 0, z = 0 and
  // running along +x, +z, -x, -z. The loop bounds skip the corner already written by the side
  // before, so no point is doubled.
  for (int y = 0; y <= ySize; y++) {
    for (int x = 0; x <= xSize; x++) SetVertex(v++, x, y, 0);
    for (int z = 1; z <= zSize; z++) SetVertex(v++, xSize, y, z);
    for (int x = xSize - 1; x >= 0; x--) SetVertex(v++, x, y, zSize);
    for (int z = zSize - 1; z > 0; z--) SetVertex(v++, 0, y, z);
  }
  // The inside points of the top cap follow the rings, then those of the bottom cap, row by row in
  // z. The cap walks find them by this position.
  for (int z = 1; z < zSize; z++)
    for (int x = 1; x < xSize; x++) SetVertex(v++, x, ySize, z);
  for (int z = 1; z < zSize; z++)
    for (int x = 1; x < xSize; x++) SetVertex(v++, x, 0, z);

  mesh->vertices = vertices;
  mesh->normals = normals;
  mesh->colors32 = cubeUV;
  mesh->RecalculateBounds();
}

void RoundedCube::SetVertex(int i, int x, int y, int z) {
  const Vec3 p(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  const Vec3 size(static_cast<float>(xSize), static_cast<float>(ySize), static_cast<float>(zSize));
  const float r = static_cast<float>(roundness);
  // Clamps the point into the box that lies roundness inside the surface; the offset from there
  // gives the normal. With size 4 and roundness 1, corner (0, 0, 0) has inner point (1, 1, 1) and
  // ends near -1.577 on each axis once centred. Points on the flat part of a face stay where they
  // were.
  Vec3 inner = p;
  for (int axis = 0; axis < 3; axis++) {
    if (inner[axis] < r)
      inner[axis] = r;
    else if (inner[axis] > size[axis] - r)
      inner[axis] = size[axis] - r;
  }
  const Vec3 d = p - inner;
  const float len = glm::length(d);
  // With roundness 0 each point is its own inner point, so the length is 0 and must not be divided
  // by.
  normals[i] = len > 0.0f ? d / len : Vec3(0.0f);
  vertices[i] = inner + normals[i] * r - size * 0.5f;
  // Only the low byte is kept, so a coordinate of 256 is stored as 0.
  cubeUV[i] = engine::Color32(static_cast<uint8_t>(x & 0xff), static_cast<uint8_t>(y & 0xff),
                              static_cast<uint8_t>(z & 0xff), 0);
}

// Both triangles share the diagonal v10 to v01. The order of the corners decides which way the
// quad faces, so swapping two of them turns it over.
int RoundedCube::SetQuad(std::vector<uint32_t>& triangles, int i, int v00, int v10, int v01, int v11) {
  triangles[i] = v00;
  triangles[i + 1] = triangles[i + 4] = v01;
  triangles[i + 2] = triangles[i + 3] = v10;
  triangles[i + 5] = v11;
  return i + 6;
}

void RoundedCube::CreateTriangles() {
  // Two opposite faces with six indices per cell make the 12. The lists are filled by index, so
  // these sizes must match the quads written.
  std::vector<uint32_t> trianglesZ(static_cast<size_t>(xSize) * ySize * 12);
  std::vector<uint32_t> trianglesX(static_cast<size_t>(ySize) * zSize * 12);
  std::vector<uint32_t> trianglesY(static_cast<size_t>(xSize) * zSize * 12);
  const int ring = (xSize + zSize) * 2;
  int tZ = 0, tX = 0, v = 0;

  // The inner loops advance v by ring - 1 and the outer v++ steps over the closing quad, so v
  // begins each round at the start of a ring.
  for (int y = 0; y < ySize; y++, v++) {
    for (int q = 0; q < xSize; q++, v++) tZ = SetQuad(trianglesZ, tZ, v, v + 1, v + ring, v + ring + 1);
    for (int q = 0; q < zSize; q++, v++) tX = SetQuad(trianglesX, tX, v, v + 1, v + ring, v + ring + 1);
    for (int q = 0; q < xSize; q++, v++) tZ = SetQuad(trianglesZ, tZ, v, v + 1, v + ring, v + ring + 1);
    for (int q = 0; q < zSize - 1; q++, v++)
      tX = SetQuad(trianglesX, tX, v, v + 1, v + ring, v + ring + 1);
    // Closes the ring: its right-hand neighbours are the first points of this ring and the next.
    // For 2 x 1 x 2 (ring 8) the quad is 7, 0, 15, 8.
    tX = SetQuad(trianglesX, tX, v, v - ring + 1, v + ring, v + 1);
  }

  int tY = CreateTopFace(trianglesY, 0, ring);
  CreateBottomFace(trianglesY, tY, ring);

  mesh->SetSubMeshCount(3);
  mesh->SetTriangles(std::move(trianglesZ), 0);
  mesh->SetTriangles(std::move(trianglesX), 1);
  mesh->SetTriangles(std::move(trianglesY), 2);
}

int RoundedCube::CreateTopFace(std::vector<uint32_t>& triangles, int t, int ring) {
  int v = ring * ySize;
  for (int x = 0; x < xSize - 1; x++, v++) t = SetQuad(triangles, t, v, v + 1, v + ring - 1, v + ring);
  t = SetQuad(triangles, t, v, v + 1, v + ring - 1, v + 2);

  // For the middle rows vMin runs backwards along the x = 0 side, vMax forwards along the x =
  // xSize side, and vMid through the inside points. In 3 x 1 x 3 they start at 23, 16 and 24.
  int vMin = ring * (ySize + 1) - 1;
  int vMid = vMin + 1;
  int vMax = v + 2;

  for (int z = 1; z < zSize - 1; z++, vMin--, vMid++, vMax++) {
    t = SetQuad(triangles, t, vMin, vMid, vMin - 1, vMid + xSize - 1);
    for (int x = 1; x < xSize - 1; x++, vMid++)
      t = SetQuad(triangles, t, vMid, vMid + 1, vMid + xSize - 1, vMid + xSize);
    t = SetQuad(triangles, t, vMid, vMax, vMid + xSize - 1, vMax + 1);
  }

  // The far edge of the ring runs towards -x, so vTop counts down while vMid counts up.
  int vTop = vMin - 2;
  t = SetQuad(triangles, t, vMin, vMid, vTop + 1, vTop);
  for (int x = 1; x < xSize - 1; x++, vTop--, vMid++)
    t = SetQuad(triangles, t, vMid, vMid + 1, vTop, vTop - 1);
  t = SetQuad(triangles, t, vMid, vTop - 2, vTop, vTop - 1);
  return t;
}

int RoundedCube::CreateBottomFace(std::vector<uint32_t>& triangles, int t, int ring) {
  int v = 1;
  // The bottom cap's inside points are the last ones in the array, so vertices must already be
  // filled.
  int vMid = static_cast<int>(vertices.size()) - (xSize - 1) * (zSize - 1);
  // Unlike in the top face, the row further along z is passed first, which makes these quads face
  // down.
  t = SetQuad(triangles, t, ring - 1, vMid, 0, 1);
  for (int x = 1; x < xSize - 1; x++, v++, vMid++) t = SetQuad(triangles, t, vMid, vMid + 1, v, v + 1);
  t = SetQuad(triangles, t, vMid, v + 2, v, v + 1);

  int vMin = ring - 2;
  // Steps back to the start of the first inside row, which the next row of quads uses again as its
  // near side.
  vMid -= xSize - 2;
  int vMax = v + 2;

  for (int z = 1; z < zSize - 1; z++, vMin--, vMid++, vMax++) {
    t = SetQuad(triangles, t, vMin, vMid + xSize - 1, vMin + 1, vMid);
    for (int x = 1; x < xSize - 1; x++, vMid++)
      t = SetQuad(triangles, t, vMid + xSize - 1, vMid + xSize, vMid, vMid + 1);
    t = SetQuad(triangles, t, vMid + xSize - 1, vMax + 1, vMid, vMax);
  }

  int vTop = vMin - 1;
  t = SetQuad(triangles, t, vTop + 1, vTop, vTop + 2, vMid);
  for (int x = 1; x < xSize - 1; x++, vTop--, vMid++)
    t = SetQuad(triangles, t, vTop, vTop - 1, vMid, vMid + 1);
  t = SetQuad(triangles, t, vTop, vTop - 1, vMid, vTop - 2);
  return t;
}

void RoundedCube::CreateColliders(bool meshCollider) {
  if (autoRenderer && !autoCollider) return;
  SceneObject* o = sceneObject();
  if (meshCollider) {
    auto* collider = o->AddComponent<engine::MeshCollider>(engine::MeshColliderDef{mesh});
    if (o->GetComponent<InverseCollider>()) {
      // A convex shape would close over the hollow of an inverted tube. A rigid body on the object
      // is made kinematic along with it.
      collider->convex = false;
      if (auto* body = o->GetComponent<engine::Rigidbody>()) body->isKinematic = true;
    } else {
      collider->convex = true;
    }
    return;
  }
  const float x = static_cast<float>(xSize), y = static_cast<float>(ySize), z = static_cast<float>(zSize);
  const float r = static_cast<float>(roundness);
  // Each box has full length on one axis and loses the roundness at both ends of the other two,
  // leaving the twelve edges to the capsules.
  AddBoxCollider(x, y - 2 * r, z - 2 * r);
  AddBoxCollider(x - 2 * r, y, z - 2 * r);
  AddBoxCollider(x - 2 * r, y - 2 * r, z);

  // With size 4, roundness 1 and outbuf 1.1, min is 1.1, half 2.2 and max 3.3; AddCapsuleCollider
  // subtracts 2.2, so the axes lie at -1.1 and 1.1.
  const Vec3 min = Vec3(1.0f) * outbuf * r;
  const Vec3 half = Vec3(x, y, z) * outbuf * 0.5f;
  const Vec3 max = Vec3(x, y, z) * outbuf - min;
  AddCapsuleCollider(0, half.x, min.y, min.z);
  AddCapsuleCollider(0, half.x, min.y, max.z);
  AddCapsuleCollider(0, half.x, max.y, min.z);
  AddCapsuleCollider(0, half.x, max.y, max.z);
  AddCapsuleCollider(1, min.x, half.y, min.z);
  AddCapsuleCollider(1, min.x, half.y, max.z);
  AddCapsuleCollider(1, max.x, half.y, min.z);
  AddCapsuleCollider(1, max.x, half.y, max.z);
  AddCapsuleCollider(2, min.x, min.y, half.z);
  AddCapsuleCollider(2, min.x, max.y, half.z);
  AddCapsuleCollider(2, max.x, min.y, half.z);
  AddCapsuleCollider(2, max.x, max.y, half.z);
}

void RoundedCube::AddBoxCollider(float x, float y, float z) {
  sceneObject()->AddComponent<engine::BoxCollider>(engine::BoxColliderDef{Vec3(0.0f), Vec3(x, y, z)});
}

void RoundedCube::AddCapsuleCollider(int direction, float x, float y, float z) {
  const Vec3 corner(x, y, z);
  engine::CapsuleColliderDef def;
  def.center = corner - Vec3(static_cast<float>(xSize), static_cast<float>(ySize), static_cast<float>(zSize)) *
                            outbuf * 0.5f;
  def.direction = direction;
  def.radius = static_cast<float>(roundness);
  // Callers pass the half length on the capsule's own axis, so doubling it gives the full scaled
  // edge, 4.4 for size 4.
  def.height = corner[direction] * 2.0f;
  sceneObject()->AddComponent<engine::CapsuleCollider>(def);
}

}  // namespace hoopsort
