/*
 * Turns a collider's fields into the Bullet shape it collides with. KeyOf gathers what the shape
 * depends on into a comparable key, and BuildShape picks a builder by the key's kind. Boxes,
 * spheres, capsules and hulls are built afresh on each call, while triangle surfaces go through
 * TreeFor, which finds or builds a shared MeshTree by its contents. The finished triangle shape
 * borrows that tree and holds a reference that keeps it alive. The cache sits in function statics
 * without a lock, so builds must not run on several threads at once.
 */
#include "engine/physics/detail/physics_shapes.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <unordered_map>

#include "engine/physics/box_collider.h"
#include "engine/physics/detail/coplanar_merge.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"

namespace engine::detail {
namespace {

// Floor for half sizes, radii and margins, so a zero size or scale still gives a shape with some
// thickness.
constexpr float kMinExtent = 1e-4f;
// Bullet's default margin (0.04) is large next to a thin hoop; shapes get
// at most this much, and never more than a quarter of their thinnest side.
constexpr float kMaxMargin = 0.01f;

// Takes half the thinnest side: 0.5 gives 0.125, capped to 0.01; 0.02 gives 0.005.
float Margin(float thinnestHalf) { return std::clamp(thinnestHalf * 0.25f, kMinExtent, kMaxMargin); }

std::unique_ptr<BuiltShape> Box(const ShapeKey& key) {
  auto out = std::make_unique<BuiltShape>();
  // The absolute value lets a mirrored object collide normally: size 2 at scale -3 gives a half
  // size of 3.
  Vec3 half = glm::max(glm::abs(key.size * key.scale) * 0.5f, Vec3(kMinExtent));
  auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
  box->setMargin(Margin(std::min({half.x, half.y, half.z})));
  out->volume = 8.0f * half.x * half.y * half.z;
  out->shape = std::move(box);
  return out;
}

std::unique_ptr<BuiltShape> Sphere(const ShapeKey& key) {
  auto out = std::make_unique<BuiltShape>();
  Vec3 s = glm::abs(key.scale);
  // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 at scale (1, 2, 3)
  // becomes 1.5.
  float r = std::max(std::abs(key.size.x) * std::max({s.x, s.y, s.z}), kMinExtent);
  out->shape = std::make_unique<btSphereShape>(r);
  out->volume = 4.0f / 3.0f * std::numbers::pi_v<float> * r * r * r;
  return out;
}

std::unique_ptr<BuiltShape> Capsule(const ShapeKey& key) {
  auto out = std::make_unique<BuiltShape>();
  // KeyOf stored the axis number (0 to 2) as a float in size.z.
  const int ax = static_cast<int>(key.size.z);
  Vec3 s = glm::abs(key.scale);
  float r = std::max(std::abs(key.size.x) * std::max(s[(ax + 1) % 3], s[(ax + 2) % 3]), kMinExtent);
  // The collider's height includes both caps, Bullet's only the part between their centres. Height
  // 2 with radius 0.5 leaves 1; a height below the diameter leaves 0, which is a sphere.
  float cylinder = std::max(0.0f, std::abs(key.size.y) * s[ax] - 2.0f * r);
  if (ax == 0)
    out->shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
  else if (ax == 2)
    out->shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
  else
    out->shape = std::make_unique<btCapsuleShape>(r, cylinder);
  // The cylinder plus two half spheres, with pi * r * r factored out.
  out->volume = std::numbers::pi_v<float> * r * r * (cylinder + 4.0f / 3.0f * r);
  return out;
}

// The mesh's vertices in the collider's scaled frame and its valid
// triangles (indices inside the vertex list, from every sub-mesh).
void ScaledMesh(const Mesh& mesh, Vec3 scale, std::vector<btScalar>& vertices, std::vector<int>& indices,
                bool& badIndex) {
  vertices.reserve(mesh.vertices.size() * 3);
  for (const Vec3& v : mesh.vertices) {
    Vec3 p = v * scale;
    vertices.insert(vertices.end(), {p.x, p.y, p.z});
  }
  const uint32_t count = static_cast<uint32_t>(mesh.vertices.size());
  badIndex = false;
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const std::vector<uint32_t>& tris = mesh.GetTriangles(s);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      // TypicalEdge and Bullet read vertices by these indices without a check, so a bad one must
      // not get through.
      if (tris[i] >= count || tris[i + 1] >= count || tris[i + 2] >= count) {
        badIndex = true;
        continue;
      }
      indices.insert(indices.end(), {static_cast<int>(tris[i]), static_cast<int>(tris[i + 1]),
                                     static_cast<int>(tris[i + 2])});
    }
  }
}

Vec3 ExtentOf(const std::vector<btScalar>& v) {
  Vec3 lo(0.0f), hi(0.0f);
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    Vec3 p(v[i], v[i + 1], v[i + 2]);
    // The first vertex seeds both corners; starting from zero would stretch the box of an
    // off-centre mesh to the origin. An empty list gives a zero extent.
    lo = i == 0 ? p : glm::min(lo, p);
    hi = i == 0 ? p : glm::max(hi, p);
  }
  return hi - lo;
}

std::unique_ptr<BuiltShape> Hull(std::vector<btScalar> vertices) {
  auto out = std::make_unique<BuiltShape>();
  Vec3 extent = ExtentOf(vertices);
  auto hull = std::make_unique<btConvexHullShape>(vertices.data(), static_cast<int>(vertices.size() / 3),
                                                  static_cast<int>(3 * sizeof(btScalar)));
  // Drops the points that are not corners of the hull, since Bullet goes through the points on
  // each support query.
  if (hull->getNumPoints() > 32) hull->optimizeConvexHull();
  hull->setMargin(Margin(std::min({extent.x, extent.y, extent.z}) * 0.5f));
  // The shape caches its bounding box, margin included, so it is measured again once points and
  // margin are final.
  hull->recalcLocalAabb();
  // The volume of the box around the points stands in for the hull's own, which is smaller unless
  // the mesh is a box.
  out->volume = extent.x * extent.y * extent.z;
  out->shape = std::move(hull);
  return out;
}

// Median edge length of the first triangles: the scale at which contacts
// count as "near an edge" for the internal-edge smoothing.
float TypicalEdge(const std::vector<btScalar>& v, const std::vector<int>& idx) {
  std::vector<float> lengths;
  // One edge per triangle and at most 256 triangles are enough for an estimate and keep the cost
  // bounded on large meshes.
  for (size_t t = 0; t + 2 < idx.size() && lengths.size() < 256; t += 3) {
    const btScalar* a = &v[3 * idx[t]];
    const btScalar* b = &v[3 * idx[t + 1]];
    lengths.push_back(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
  }
  if (lengths.empty()) return 1.0f;
  std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
  return lengths[lengths.size() / 2];
}

}  // namespace

// The bounding-volume tree and internal-edge table of one set of triangles.
// Building them is most of the cost of a mesh shape, and a level has many
// tubes with the same triangles, so shapes with equal triangles share one.
struct MeshTree {
  // Kept unmerged because TreeFor compares them with the incoming arrays to confirm a match.
  std::vector<btScalar> vertices;  // the triangles as the collider gave them
  std::vector<int> indices;
  std::vector<btScalar> merged;  // with flat patches merged: what collides
  std::vector<int> mergedIndices;
  // Points into merged and mergedIndices without copying, so neither may change or reallocate once
  // this exists. Members are destroyed in reverse order, so the shape goes before the triangles it
  // reads.
  std::unique_ptr<btTriangleIndexVertexArray> triangles;
  std::unique_ptr<btBvhTriangleMeshShape> shape;  // owns the tree
  std::unique_ptr<btTriangleInfoMap> edgeInfo;
};

namespace {

// Hashes the raw bytes. Different meshes can share a hash, so a match only narrows the search and
// the arrays still have to be compared.
uint64_t HashOf(const std::vector<btScalar>& vertices, const std::vector<int>& indices) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  const auto mix = [&h](const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  mix(vertices.data(), vertices.size() * sizeof(btScalar));
  mix(indices.data(), indices.size() * sizeof(int));
  return h;
}

// The trees of the last few meshes stay alive after their shapes are gone,
// so the next level's tubes, which mostly repeat the last level's, find them.
void KeepRecent(const std::shared_ptr<const MeshTree>& tree) {
  constexpr size_t kKept = 8;
  static std::deque<std::shared_ptr<const MeshTree>> recent;
  auto at = std::find(recent.begin(), recent.end(), tree);
  // A tree already in the list moves to the front instead of being held twice; the one unused
  // longest falls off the back.
  if (at != recent.end()) recent.erase(at);
  recent.push_front(tree);
  if (recent.size() > kKept) recent.pop_back();
}

std::shared_ptr<const MeshTree> TreeFor(const std::vector<btScalar>& vertices, const std::vector<int>& indices) {
  // Weak pointers, so the cache itself keeps no tree alive: only shapes and the recent list do. A
  // multimap, because unequal meshes may share a hash.
  static std::unordered_multimap<uint64_t, std::weak_ptr<const MeshTree>> cache;
  const uint64_t key = HashOf(vertices, indices);
  auto [first, last] = cache.equal_range(key);
  for (auto it = first; it != last;) {
    std::shared_ptr<const MeshTree> tree = it->second.lock();
    if (!tree) {
      // Erasing returns the next entry, so the loop must not also advance.
      it = cache.erase(it);
      continue;
    }
    if (tree->vertices == vertices && tree->indices == indices) {
      KeepRecent(tree);
      return tree;
    }
    ++it;
  }
  auto tree = std::make_shared<MeshTree>();
  tree->vertices = vertices;
  tree->indices = indices;
  static_assert(sizeof(btScalar) == sizeof(float));
  // The merge rewrites its arguments in place, so it gets copies and the originals stay fit for
  // later comparison.
  tree->merged = tree->vertices;
  tree->mergedIndices = tree->indices;
  MergeCoplanarTriangles(tree->merged, tree->mergedIndices);
  tree->triangles = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(tree->mergedIndices.size() / 3), tree->mergedIndices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(tree->merged.size() / 3), tree->merged.data(), static_cast<int>(3 * sizeof(btScalar)));
  tree->shape = std::make_unique<btBvhTriangleMeshShape>(tree->triangles.get(), true, true);
  // Shapes made over these triangles later take this box instead of
  // measuring the triangles again.
  tree->triangles->setPremadeAabb(tree->shape->getLocalAabbMin(), tree->shape->getLocalAabbMax());
  tree->edgeInfo = std::make_unique<btTriangleInfoMap>();
  // A quarter of the typical edge, at most 0.1: edges of 0.2 give 0.05, edges of 1 give 0.1. Small
  // triangles thus do not count as edge all over.
  tree->edgeInfo->m_edgeDistanceThreshold = std::min(0.1f, 0.25f * TypicalEdge(tree->merged, tree->mergedIndices));
  // The table is looked up by triangle index, so it fits only shapes made over these same merged
  // arrays.
  btGenerateInternalEdgeInfo(tree->shape.get(), tree->edgeInfo.get());
  cache.emplace(key, tree);
  KeepRecent(tree);
  return tree;
}

std::unique_ptr<BuiltShape> TriangleMesh(const std::vector<btScalar>& vertices, const std::vector<int>& indices) {
  auto out = std::make_unique<BuiltShape>();
  out->tree = TreeFor(vertices, indices);
  // Volume stays 0 here: an open surface encloses none.
  out->concave = true;
  // A shape of its own over the shared triangles, tree and edge table.
  auto mesh = std::make_unique<btBvhTriangleMeshShape>(out->tree->triangles.get(), true, false);
  // The constructor was told not to build a tree, so this one must be set before the shape is
  // used. The shape does not own it; out->tree keeps it alive.
  mesh->setOptimizedBvh(out->tree->shape->getOptimizedBvh());
  mesh->setTriangleInfoMap(out->tree->edgeInfo.get());
  out->shape = std::move(mesh);
  return out;
}

std::unique_ptr<BuiltShape> MeshShape(const MeshCollider& collider, const ShapeKey& key, const char*& problem) {
  if (!collider.sharedMesh) {
    problem = "has no mesh";
    return nullptr;
  }
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  bool badIndex = false;
  ScaledMesh(*collider.sharedMesh, key.scale, vertices, indices, badIndex);
  // A warning, not a failure: the shape is still built from the remaining triangles, so a caller
  // can get both a shape and a problem.
  if (badIndex) problem = "has triangle indices outside its vertex list; those triangles are left out";
  if (key.convex || key.hull) {
    // Three floats per vertex; fewer than four points cannot span a solid. The triangles play no
    // part in a hull.
    if (vertices.size() < 3 * 4) {
      problem = "has fewer than four vertices";
      return nullptr;
    }
    return Hull(std::move(vertices));
  }
  // Also reached when every triangle had a bad index; this message then replaces the earlier one.
  if (indices.empty()) {
    problem = "has no triangles";
    return nullptr;
  }
  return TriangleMesh(vertices, indices);
}

}  // namespace

Vec3 CenterOf(const Collider& collider) {
  switch (collider.kind()) {
    case ColliderKind::Box:
      return static_cast<const BoxCollider&>(collider).center;
    case ColliderKind::Sphere:
      return static_cast<const SphereCollider&>(collider).center;
    case ColliderKind::Capsule:
      return static_cast<const CapsuleCollider&>(collider).center;
    case ColliderKind::Mesh:
      break;
  }
  // Mesh vertices are already in the object's space, so there is no offset.
  return Vec3(0.0f);
}

ShapeKey KeyOf(const Collider& collider, Vec3 scale, bool onMovingBody) {
  ShapeKey k;
  k.kind = collider.kind();
  k.scale = scale;
  switch (k.kind) {
    case ColliderKind::Box: {
      auto& c = static_cast<const BoxCollider&>(collider);
      k.center = c.center;
      k.size = c.size;
      break;
    }
    case ColliderKind::Sphere: {
      auto& c = static_cast<const SphereCollider&>(collider);
      k.center = c.center;
      k.size = Vec3(c.radius, 0.0f, 0.0f);
      break;
    }
    case ColliderKind::Capsule: {
      auto& c = static_cast<const CapsuleCollider&>(collider);
      k.center = c.center;
      k.size = Vec3(c.radius, c.height, static_cast<float>(c.axis()));
      break;
    }
    case ColliderKind::Mesh: {
      auto& c = static_cast<const MeshCollider&>(collider);
      // The address alone would miss triangles rewritten in place, so the version and the SetMesh
      // count are part of the key too.
      k.mesh = c.sharedMesh.get();
      k.meshVersion = c.sharedMesh ? c.sharedMesh->version() : 0;
      k.rebuilds = c.rebuildRequests();
      k.convex = c.convex;
      // Left false for a convex collider, which is a hull either way, so joining or leaving a
      // moving body does not change its key.
      k.hull = !c.convex && onMovingBody;
      break;
    }
  }
  return k;
}

std::unique_ptr<BuiltShape> BuildShape(const Collider& collider, const ShapeKey& key, const char*& problem) {
  problem = nullptr;
  switch (key.kind) {
    case ColliderKind::Box:
      return Box(key);
    case ColliderKind::Sphere:
      return Sphere(key);
    case ColliderKind::Capsule:
      return Capsule(key);
    case ColliderKind::Mesh:
      return MeshShape(static_cast<const MeshCollider&>(collider), key, problem);
  }
  return nullptr;
}

}  // namespace engine::detail
