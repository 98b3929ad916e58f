// Ray casts: each live collider on the mask's layers is tested on its own
// (its box first), so every hit names its collider, compound children and
// triangle meshes included, and each collider is reported once.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/detail/world_impl.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"

namespace engine {

namespace {

// Rays longer than this are cut here: far enough for any board, near enough
// for single-precision maths.
constexpr float kLongestRay = 100000.0f;

// Keeps the nearest hit on a single collider. Cast makes a fresh one per collider, so a near
// collider never hides a farther one.
struct NearestOnCollider : btCollisionWorld::RayResultCallback {
  explicit NearestOnCollider(const btMatrix3x3& basis) : basis(basis) {
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      // Mesh triangles can report their normal in the shape's own frame. With the shape turned 90
      // degrees about z, a local (0, 1, 0) becomes (-1, 0, 0) in the world.
      normal = normalInWorldSpace ? r.m_hitNormalLocal : basis * r.m_hitNormalLocal;
    }
    return m_closestHitFraction;
  }
  btMatrix3x3 basis;
  btVector3 normal{0, 0, 0};
};

}  // namespace

std::vector<RaycastHit> PhysicsWorld::Impl::Cast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                                 bool nearestOnly) {
  // Brings moved, new and destroyed components up to date first; afterwards every record has a
  // component, which the loop below dereferences unchecked.
  Sync();
  std::vector<RaycastHit> hits;
  const float length = glm::length(direction);
  // The negated comparisons also turn away NaN, which would pass a plain `<= 0` test.
  if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance > 0.0f)) return hits;
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return hits;
  const Vec3 dir = direction / length;
  // An infinite maxDistance becomes 100000 here, which keeps the end point finite.
  const float reach = std::min(maxDistance, kLongestRay);
  const btVector3 from(origin.x, origin.y, origin.z);
  const Vec3 end = origin + dir * reach;
  const btVector3 to(end.x, end.y, end.z);
  const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);

  struct Found {
    RaycastHit hit;
    size_t order;
  };
  std::vector<Found> found;
  for (size_t i = 0; i < colliders.size(); ++i) {
    const detail::ColliderRecord& c = *colliders[i];
    if (!c.live || !(mask & LayerMaskOf(c.layer))) continue;
    // A body outside the world, such as an inactive one, may hold an outdated transform.
    if (c.owner && !c.owner->inWorld) continue;
    const btTransform t = ShapeWorldTransform(c);
    const btCollisionShape* shape = c.built->shape.get();
    btVector3 lo, hi, boxNormal;
    shape->getAabb(t, lo, hi);
    btScalar param = 1;
    if (!btRayAabb(from, to, lo, hi, param, boxNormal)) continue;
    // Bullet gets the body as the object but this collider's own shape and transform, so a
    // compound is tested child by child.
    btCollisionObject* object = c.owner ? static_cast<btCollisionObject*>(c.owner->body.get()) : c.object.get();
    NearestOnCollider cb(t.getBasis());
    btCollisionWorld::rayTestSingle(fromT, toT, object, shape, t, cb);
    if (!cb.hasHit()) continue;
    RaycastHit h;
    h.collider = c.component;
    h.sceneObject = c.component->sceneObject();
    h.rigidbody = c.owner ? c.owner->component : nullptr;
    // The fraction runs along the shortened ray: 0.25 with a reach of 20 is a distance of 5.
    h.distance = cb.m_closestHitFraction * reach;
    h.point = origin + dir * h.distance;
    btVector3 n = cb.normal;
    if (n.length2() > 0) n.normalize();
    h.normal = Vec3(n.x(), n.y(), n.z());
    found.push_back({h, i});
  }
  // Equal distances fall back to creation order, so the result does not depend on how the sort
  // treats ties.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.hit.distance != b.hit.distance ? a.hit.distance < b.hit.distance : a.order < b.order;
  });
  // Nearest-only casts still test every collider; the cut has to come after the sort.
  if (nearestOnly && found.size() > 1) found.resize(1);
  hits.reserve(found.size());
  for (Found& f : found) hits.push_back(f.hit);
  return hits;
}

}  // namespace engine
