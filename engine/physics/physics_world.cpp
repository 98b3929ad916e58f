#include "engine/physics/physics_world.h"

#include "engine/physics/layer_collision.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/physics_access.h"
#include "engine/physics/detail/physics_bridge.h"
#include "engine/physics/detail/world_impl.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine {

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::PhysicsAccess;
using detail::Pose;

namespace {

// Every live physics component of the process, in creation order.
struct Registry {
  std::vector<Collider*> colliders;
  std::vector<Rigidbody*> bodies;
  uint64_t version = 1;
};

Registry& TheRegistry() {
  static Registry r;
  return r;
}

std::vector<PhysicsWorld*>& Worlds() {
  static std::vector<PhysicsWorld*> w;
  return w;
}

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Pose& p) {
  return Finite(p.p) && Finite(p.s) && std::isfinite(p.q.w) && std::isfinite(p.q.x) && std::isfinite(p.q.y) &&
         std::isfinite(p.q.z);
}
bool Finite(const btTransform& t) {
  const btVector3& o = t.getOrigin();
  const btQuaternion q = t.getRotation();
  return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.w());
}

Pose Compose(const Pose& parent, const SceneObject& o) {
  return Pose{parent.p + parent.q * (parent.s * o.localPosition()), parent.q * o.localRotation(),
              parent.s * o.localScale()};
}

// The object's world pose by composing local poses from the root down
// (cheaper than matrices, and the same numbers every time).
Pose WorldPose(const SceneObject* o) {
  const SceneObject* path[64];
  int n = 0;
  for (; o && n < 64; o = o->parent()) path[n++] = o;
  Pose pose;
  while (n > 0) pose = Compose(pose, *path[--n]);
  return pose;
}

// Bullet pairs the triangle of a mesh with the other shape in either order;
// the edge utility expects the triangle second, so a swapped contact is
// turned around for it and back.
bool SmoothInternalEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                         const btCollisionObjectWrapper* w1, int part1, int index1) {
  if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
    btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
  } else if (w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
    btManifoldPoint s = cp;
    std::swap(s.m_localPointA, s.m_localPointB);
    std::swap(s.m_positionWorldOnA, s.m_positionWorldOnB);
    s.m_normalWorldOnB = -cp.m_normalWorldOnB;
    btAdjustInternalEdgeContacts(s, w0, w1, part0, index0);
    cp.m_normalWorldOnB = -s.m_normalWorldOnB;
    cp.m_positionWorldOnA = s.m_positionWorldOnB;
    cp.m_positionWorldOnB = s.m_positionWorldOnA;
    cp.m_localPointA = s.m_localPointB;
    cp.m_localPointB = s.m_localPointA;
    cp.m_distance1 = s.m_distance1;
  }
  return true;
}

BodyRecord* BodyOf(const Rigidbody& r) { return static_cast<BodyRecord*>(PhysicsAccess::Link(r).record); }

detail::BodySettings SettingsOf(const Rigidbody& r) {
  return {r.mass, r.drag, r.angularDrag, r.useGravity, r.isKinematic, r.constraints, r.friction, r.restitution};
}

// Static scenery has no material of its own.
constexpr float kSceneryFriction = 0.5f;

float Damping(float perSecond) { return std::clamp(1.0f - std::exp(-std::max(perSecond, 0.0f)), 0.0f, 1.0f); }

btTransform Lerp(const btTransform& a, const btTransform& b, btScalar t) {
  return btTransform(a.getRotation().slerp(b.getRotation(), t), a.getOrigin().lerp(b.getOrigin(), t));
}

}  // namespace

// ---------------------------------------------------------------------------
// Registry and the components' calls into the world.

namespace detail {

void ColliderRecord::ComponentGone() {
  component = nullptr;
  world->somethingGone = true;
}

void BodyRecord::ComponentGone() {
  component = nullptr;
  world->somethingGone = true;
}

void RegisterCollider(Collider* c) {
  TheRegistry().colliders.push_back(c);
  ++TheRegistry().version;
}

void UnregisterCollider(Collider* c) {
  std::erase(TheRegistry().colliders, c);
  ++TheRegistry().version;
  PhysicsLink& link = PhysicsAccess::Link(*c);
  if (link.record) link.record->ComponentGone();
  link.record = nullptr;
}

void RegisterBody(Rigidbody* b) {
  TheRegistry().bodies.push_back(b);
  ++TheRegistry().version;
}

void UnregisterBody(Rigidbody* b) {
  std::erase(TheRegistry().bodies, b);
  ++TheRegistry().version;
  PhysicsLink& link = PhysicsAccess::Link(*b);
  if (link.record) link.record->ComponentGone();
  link.record = nullptr;
}

bool ReadBodyVelocity(const Rigidbody& r, Vec3& linear, Vec3& angular) {
  BodyRecord* b = BodyOf(r);
  if (!b || !b->inWorld) return false;
  linear = ToVec(b->body->getLinearVelocity());
  angular = ToVec(b->body->getAngularVelocity());
  return true;
}

bool WriteBodyVelocity(Rigidbody& r, Vec3 linear, Vec3 angular) {
  BodyRecord* b = BodyOf(r);
  if (!b || !b->inWorld || !b->dynamic()) return false;
  // Frozen axes hold against velocities set from code too.
  b->body->setLinearVelocity(ToBt(linear) * b->body->getLinearFactor());
  b->body->setAngularVelocity(ToBt(angular) * b->body->getAngularFactor());
  b->body->activate(true);
  return true;
}

bool BodySleeping(const Rigidbody& r) {
  BodyRecord* b = BodyOf(r);
  return b && b->inWorld && b->body->getActivationState() == ISLAND_SLEEPING;
}

void WakeBody(Rigidbody& r) {
  BodyRecord* b = BodyOf(r);
  if (b && b->inWorld) b->body->activate(true);
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Layer collisions: pairs of layers switched off never reach the narrow
// phase. A body counts with the layer of its own object.

namespace {

int LayerOf(const btBroadphaseProxy* proxy) {
  const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  const auto* r = static_cast<const detail::PhysicsRecord*>(o->getUserPointer());
  if (const auto* c = dynamic_cast<const ColliderRecord*>(r)) return c->layer;
  if (const auto* b = dynamic_cast<const BodyRecord*>(r))
    return b->component && b->component->sceneObject() ? b->component->sceneObject()->layer() : 0;
  return 0;
}

struct LayerFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    const bool groups = (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
                        (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
    return groups && !Physics::GetIgnoreLayerCollision(LayerOf(a), LayerOf(b));
  }
};
LayerFilter g_layerFilter;

struct DropFiltered final : btOverlapCallback {
  bool processOverlap(btBroadphasePair& pair) override {
    return !g_layerFilter.needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
  }
};

std::vector<PhysicsWorld::Impl*>& Impls() {
  static std::vector<PhysicsWorld::Impl*> impls;
  return impls;
}

}  // namespace

namespace detail {

// Pairs that touch now but are switched off part at once.
void DropIgnoredPairs() {
  for (PhysicsWorld::Impl* impl : Impls()) {
    DropFiltered drop;
    impl->world.getPairCache()->processAllOverlappingPairs(&drop, &impl->dispatcher);
    impl->WakeAll();
  }
}

}  // namespace detail

// ---------------------------------------------------------------------------
// The world.

PhysicsWorld::Impl::Impl(Scene& s, const PhysicsWorldDef& d) : scene(s), def(d) {
  world.getPairCache()->setOverlapFilterCallback(&g_layerFilter);
  Impls().push_back(this);
  world.setGravity(ToBt(def.gravity));
  btContactSolverInfo& info = world.getSolverInfo();
  info.m_numIterations = std::max(1, def.solverIterations);
  info.m_splitImpulse = 1;
  // Bodies at rest keep their contacts from one step to the next.
  info.m_solverMode |= SOLVER_USE_WARMSTARTING;
  gContactAddedCallback = SmoothInternalEdges;
  // Bullet's own test for two balls starts every step afresh and finds a
  // contact only once they overlap, where other shapes keep theirs while a
  // hair apart and carry them from step to step. A ball resting on a ball
  // then loses its support now and then, falls for a step and is thrown
  // back: a column of balls never comes to rest. Balls meet each other by
  // the general test for convex shapes instead.
  dispatcher.registerCollisionCreateFunc(
      SPHERE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
      config.getCollisionAlgorithmCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE));
  // Sleeping bodies keep their boxes; static ones are refreshed when moved.
  world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
  std::erase(Impls(), this);
  for (auto& b : bodies) {
    if (b->inWorld) world.removeRigidBody(b->body.get());
    if (b->component) PhysicsAccess::Link(*b->component).record = nullptr;
  }
  for (auto& c : colliders) {
    if (c->inWorld) world.removeCollisionObject(c->object.get());
    if (c->component) PhysicsAccess::Link(*c->component).record = nullptr;
  }
  bodies.clear();
  colliders.clear();
}

void PhysicsWorld::Impl::MarkDirty(BodyRecord* b) {
  if (!b) return;
  b->dirty = true;
  anyDirty = true;
}

void PhysicsWorld::Impl::WakeAll() {
  for (auto& b : bodies)
    if (b->inWorld && b->dynamic()) b->body->activate(true);
}

// Wakes the bodies in contact with `o`: what rests on it must not hang in
// the air once it is gone. Bodies further up a stack wake with them (an
// island wakes whole), the rest of the world sleeps on.
void PhysicsWorld::Impl::WakeTouching(const btCollisionObject& o) {
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0 || (m->getBody0() != &o && m->getBody1() != &o)) continue;
    const btCollisionObject* other = m->getBody0() == &o ? m->getBody1() : m->getBody0();
    if (!other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

// A body leaving the world (or leaving it to come back rebuilt) wakes what
// touches it; a body entering it comes in awake, and Bullet wakes whatever
// sleeping body it then meets.
void PhysicsWorld::Impl::RemoveBody(BodyRecord& b) {
  if (!b.inWorld) return;
  const bool moving = !b.body->isKinematicObject();
  b.keptLinear = moving ? b.body->getLinearVelocity() : btVector3(0, 0, 0);
  b.keptAngular = moving ? b.body->getAngularVelocity() : btVector3(0, 0, 0);
  WakeTouching(*b.body);
  world.removeRigidBody(b.body.get());
  b.inWorld = false;
}

void PhysicsWorld::Impl::RemoveStatic(ColliderRecord& c) {
  if (!c.inWorld) return;
  world.removeCollisionObject(c.object.get());
  c.inWorld = false;
  wakeAll = true;
}

// Drops the records of destroyed components and makes records for new ones.
void PhysicsWorld::Impl::Reconcile() {
  if (somethingGone) {
    for (auto& c : colliders) {
      if (c->component) continue;
      RemoveStatic(*c);
      if (c->owner) {
        RemoveBody(*c->owner);  // its compound still points at this shape
        MarkDirty(c->owner);
      }
    }
    std::erase_if(colliders, [](const auto& c) { return !c->component; });
    for (auto& b : bodies) {
      if (b->component) continue;
      RemoveBody(*b);
      for (auto& c : colliders) {
        if (c->owner != b.get()) continue;
        c->owner = nullptr;  // static from now on, unless a body above takes it
        c->live = false;
        c->chainValid = false;
      }
    }
    std::erase_if(bodies, [](const auto& b) { return !b->component; });
    somethingGone = false;
    wakeAll = true;
  }
  Registry& reg = TheRegistry();
  for (Rigidbody* r : reg.bodies) {
    detail::PhysicsLink& link = PhysicsAccess::Link(*r);
    if (link.record || r->sceneObject()->scene() != &scene) continue;
    auto b = std::make_unique<BodyRecord>();
    b->component = r;
    b->world = this;
    link.record = b.get();
    bodies.push_back(std::move(b));
    anyDirty = true;
  }
  for (Collider* col : reg.colliders) {
    detail::PhysicsLink& link = PhysicsAccess::Link(*col);
    if (link.record || col->sceneObject()->scene() != &scene) continue;
    auto c = std::make_unique<ColliderRecord>();
    c->component = col;
    c->world = this;
    link.record = c.get();
    colliders.push_back(std::move(c));
  }
  bodyOf.clear();
  for (auto& b : bodies) bodyOf[b->component->sceneObject()] = b.get();
  seenRegistry = reg.version;
}

void PhysicsWorld::Impl::ReadBody(BodyRecord& b) {
  const SceneObject* o = b.component->sceneObject();
  Pose pose = WorldPose(o);
  const bool finite = Finite(pose);
  if (!finite && !b.badPoseLogged) {
    b.badPoseLogged = true;
    LogWarning("physics: '" + o->name + "' has a position, turn or scale that is not a number; " +
               "its body leaves the simulation until they are numbers again");
  }
  bool active = o->activeInHierarchy() && finite;
  if (active != b.active) {
    b.active = active;
    MarkDirty(&b);
  }
  if (!b.hasPose || !(pose == b.pose)) {
    if (b.hasPose && pose.s != b.pose.s) MarkDirty(&b);
    b.poseMoved = b.hasPose;
    b.pose = pose;
    b.hasPose = true;
  }
}

bool PhysicsWorld::Impl::ChainHolds(const ColliderRecord& c) const {
  if (!c.chainValid) return false;
  const SceneObject* o = c.component->sceneObject();
  for (const SceneObject* link : c.chain) {
    if (o != link) return false;
    o = o->parent();
  }
  const SceneObject* end = c.owner ? c.owner->component->sceneObject() : nullptr;
  return o == end;
}

void PhysicsWorld::Impl::FindOwner(ColliderRecord& c) {
  c.chain.clear();
  BodyRecord* owner = nullptr;
  for (const SceneObject* o = c.component->sceneObject(); o; o = o->parent()) {
    auto it = bodyOf.find(o);
    if (it != bodyOf.end()) {
      owner = it->second;
      break;
    }
    c.chain.push_back(o);
  }
  if (owner != c.owner) {
    if (c.owner) {
      RemoveBody(*c.owner);
      MarkDirty(c.owner);
    }
    if (c.live && !c.owner) RemoveStatic(c);
    c.owner = owner;
    c.live = false;  // re-enters through the new owner
    MarkDirty(owner);
  }
  c.chainValid = true;
}

// Where the collider's shape sits: in the owner's unscaled frame, or in the
// world for static scenery.
void PhysicsWorld::Impl::PlaceCollider(ColliderRecord& c, bool& changed) {
  Pose rel;
  for (auto it = c.chain.rbegin(); it != c.chain.rend(); ++it) rel = Compose(rel, **it);
  Vec3 scale = rel.s;
  Vec3 origin = rel.p;
  if (c.owner) {
    scale *= c.owner->pose.s;
    origin *= c.owner->pose.s;
  }
  c.scale = scale;
  c.layer = c.component->sceneObject()->layer();
  Vec3 center = detail::CenterOf(*c.component);
  Vec3 shapeOrigin = origin + rel.q * (scale * center);
  btTransform t(ToBt(rel.q), ToBt(shapeOrigin));
  if (!(t == c.placement)) {
    c.placement = t;
    changed = true;
  }
}

bool PhysicsWorld::Impl::RefreshShape(ColliderRecord& c, bool& changed) {
  bool moving = c.owner && !c.owner->component->isKinematic;
  detail::ShapeKey key = detail::KeyOf(*c.component, c.scale, moving);
  if (c.hasKey && key == c.key) return false;
  // Bullet must let go of the old shape before it is freed.
  if (c.owner)
    RemoveBody(*c.owner);
  else
    RemoveStatic(c);
  c.key = key;
  c.hasKey = true;
  const char* problem = nullptr;
  c.built = detail::BuildShape(*c.component, key, problem);
  if (problem && !c.problemLogged) {
    c.problemLogged = true;
    LogWarning("physics: the mesh collider on '" + c.component->sceneObject()->name + "' " + problem);
  }
  changed = true;
  return true;
}

void PhysicsWorld::Impl::UpdateCollider(ColliderRecord& c, bool moved, bool structural) {
  bool changed = false;
  Collider& col = *c.component;
  if (moved) {
    if (structural || !ChainHolds(c)) FindOwner(c);
    PlaceCollider(c, changed);
    // Not-a-number poses stay out of Bullet (its trees cannot hold them).
    c.active = col.sceneObject()->activeInHierarchy() && Finite(c.placement) && Finite(c.scale);
  }
  if (c.active && RefreshShape(c, changed) && !moved) PlaceCollider(c, changed);  // a new centre
  bool live = col.enabled && c.active && c.built && c.built->shape;
  if (live != c.live) {
    c.live = live;
    changed = true;
  }
  if (!changed) return;
  if (c.owner)
    MarkDirty(c.owner);
  else
    ApplyStatic(c);
}

void PhysicsWorld::Impl::ApplyStatic(ColliderRecord& c) {
  if (!c.live) {
    RemoveStatic(c);
    return;
  }
  if (!c.object) c.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.object;
  if (c.inWorld && o.getCollisionShape() != c.built->shape.get()) RemoveStatic(c);
  o.setCollisionShape(c.built->shape.get());
  o.setWorldTransform(c.placement);
  o.setInterpolationWorldTransform(c.placement);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.built->concave) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  o.setCollisionFlags(flags);
  o.setFriction(std::sqrt(kSceneryFriction));
  o.setRestitution(0.0f);
  o.setUserPointer(&c);
  if (c.inWorld) {
    world.updateSingleAabb(&o);
  } else {
    world.addCollisionObject(&o, btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    // Asleep like every static body, so pairs with sleeping bodies are skipped.
    o.forceActivationState(ISLAND_SLEEPING);
    c.inWorld = true;
  }
  wakeAll = true;
}

// The live colliders of every dirty body, in creation order.
void PhysicsWorld::Impl::GatherColliders() {
  for (auto& b : bodies)
    if (b->dirty) b->colliders.clear();
  for (auto& c : colliders)
    if (c->owner && c->owner->dirty && c->live) c->owner->colliders.push_back(c.get());
}

void PhysicsWorld::Impl::Rebuild(BodyRecord& b) {
  b.dirty = false;
  RemoveBody(b);
  const btVector3 linear = b.keptLinear, angular = b.keptAngular;
  b.keptLinear.setZero();
  b.keptAngular.setZero();
  if (!b.active) return;  // back from inactive, it starts at rest
  const detail::BodySettings& s = b.settings;

  // Centre of mass: the volume-weighted centre of the shapes.
  b.com = btVector3(0, 0, 0);
  if (!s.isKinematic) {
    float total = 0.0f;
    btVector3 sum(0, 0, 0);
    for (ColliderRecord* c : b.colliders) {
      sum += c->placement.getOrigin() * c->built->volume;
      total += c->built->volume;
    }
    if (total > 0.0f) b.com = sum / total;
    if (b.com.length2() < 1e-12f) b.com.setZero();
  }

  btCollisionShape* shape = &b.empty;
  std::unique_ptr<btCompoundShape> old = std::move(b.compound);
  if (b.colliders.size() == 1 && b.com.isZero() && b.colliders[0]->placement == btTransform::getIdentity()) {
    shape = b.colliders[0]->built->shape.get();
    b.colliders[0]->childLocal = btTransform::getIdentity();
  } else if (!b.colliders.empty()) {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
    for (ColliderRecord* c : b.colliders) {
      c->childLocal = btTransform(c->placement.getRotation(), c->placement.getOrigin() - b.com);
      b.compound->addChildShape(c->childLocal, c->built->shape.get());
    }
    shape = b.compound.get();
  }

  b.thinHalf = 0.0f;
  if (shape != &b.empty) {
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    b.thinHalf = std::min({half.x(), half.y(), half.z()});
  }

  const float mass = s.isKinematic ? 0.0f : std::max(s.mass, 1e-6f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0.0f) {
    if (shape == &b.empty)
      inertia = btVector3(1, 1, 1) * (0.1f * mass);
    else
      shape->calculateLocalInertia(mass, inertia);
  }
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    b.body = std::make_unique<btRigidBody>(info);
  } else {
    b.body->setCollisionShape(shape);
    b.body->setMassProps(mass, inertia);
  }
  btRigidBody& body = *b.body;
  body.setUserPointer(&b);

  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  if (s.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  body.setCollisionFlags(flags);
  int bodyFlags = body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
  if (!s.useGravity) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
  body.setFlags(bodyFlags);
  body.setGravity(s.useGravity ? world.getGravity() : btVector3(0, 0, 0));

  auto axis = [&](uint32_t flag) { return (s.constraints & flag) ? 0.0f : 1.0f; };
  body.setLinearFactor(btVector3(axis(kFreezePositionX), axis(kFreezePositionY), axis(kFreezePositionZ)));
  body.setAngularFactor(btVector3(axis(kFreezeRotationX), axis(kFreezeRotationY), axis(kFreezeRotationZ)));
  body.setDamping(Damping(s.drag), Damping(s.angularDrag));
  // Bullet multiplies the two sides' values; the roots make two equal
  // materials meet with their own value (the geometric mean in general).
  body.setFriction(std::sqrt(std::max(s.friction, 0.0f)));
  body.setRestitution(std::sqrt(std::clamp(s.restitution, 0.0f, 1.0f)));
  body.setSleepingThresholds(def.sleepLinearSpeed, def.sleepAngularSpeed);

  // Small single shapes sweep ahead so they cannot pass through thin walls;
  // ring-shaped compounds are left to the substeps (their centre lies in
  // the hole, where a swept sphere would catch on the rod).
  body.setCcdMotionThreshold(0.0f);
  if (!s.isKinematic && b.colliders.size() == 1 && !b.colliders[0]->built->concave) {
    body.setCcdMotionThreshold(b.thinHalf);
    body.setCcdSweptSphereRadius(b.thinHalf * 0.8f);
  }

  btTransform t(ToBt(b.pose.q), ToBt(b.pose.p));
  t = t * btTransform(btQuaternion::getIdentity(), b.com);
  body.setCenterOfMassTransform(t);
  b.lastWritten = t;

  btVector3 v = s.isKinematic ? btVector3(0, 0, 0) : linear;
  btVector3 w = s.isKinematic ? btVector3(0, 0, 0) : angular;
  Vec3 pendingLinear, pendingAngular;
  if (!s.isKinematic && PhysicsAccess::TakePendingVelocity(*b.component, pendingLinear, pendingAngular)) {
    v = ToBt(pendingLinear);
    w = ToBt(pendingAngular);
  }
  body.setLinearVelocity(v * body.getLinearFactor());
  body.setAngularVelocity(w * body.getAngularFactor());

  if (shape == &b.empty) {
    // A body without colliders still falls, but touches nothing.
    world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, 0);
  } else {
    world.addRigidBody(&body);
  }
  b.inWorld = true;
  if (s.isKinematic)
    body.forceActivationState(DISABLE_DEACTIVATION);
  else {
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
  }
  b.poseMoved = false;
}

void PhysicsWorld::Impl::MoveBody(BodyRecord& b) {
  b.poseMoved = false;
  if (!b.inWorld) return;
  btTransform t(ToBt(b.pose.q), ToBt(b.pose.p));
  t = t * btTransform(btQuaternion::getIdentity(), b.com);
  if (b.dynamic()) {
    b.body->setCenterOfMassTransform(t);
    b.body->activate(true);
    b.lastWritten = t;
  } else {
    // The step moves it there smoothly from where it was after the last
    // step, so what it pushes gets the right speed.
    b.body->setWorldTransform(t);
  }
}

void PhysicsWorld::Impl::Sync() {
  bool structural = false;
  if (TheRegistry().version != seenRegistry || somethingGone) {
    Reconcile();
    structural = true;
  }
  const bool moved = structural || SceneObject::TransformEpoch() != seenEpoch;
  if (moved)
    for (auto& b : bodies) ReadBody(*b);
  for (auto& b : bodies) {
    detail::BodySettings s = SettingsOf(*b->component);
    if (!b->hasSettings || !(s == b->settings)) {
      b->settings = s;
      b->hasSettings = true;
      MarkDirty(b.get());
    }
  }
  for (auto& c : colliders) UpdateCollider(*c, moved, structural);
  if (anyDirty) {
    GatherColliders();
    for (auto& b : bodies)
      if (b->dirty) Rebuild(*b);
    anyDirty = false;
  }
  if (moved)
    for (auto& b : bodies)
      if (b->poseMoved) MoveBody(*b);
  if (wakeAll) {
    WakeAll();
    wakeAll = false;
  }
  seenEpoch = SceneObject::TransformEpoch();
}

int PhysicsWorld::Impl::Substeps(float dt) const {
  float most = 1.0f;
  for (auto& b : bodies) {
    if (!b->inWorld || !b->dynamic() || !b->body->isActive() || b->thinHalf <= 0.0f) continue;
    most = std::max(most, b->body->getLinearVelocity().length() * dt / (0.5f * b->thinHalf));
  }
  return std::clamp(static_cast<int>(std::ceil(most)), 1, std::max(1, def.maxSubsteps));
}

void PhysicsWorld::Impl::Step(float dt) {
  Sync();
  const int n = Substeps(dt);
  const float h = dt / static_cast<float>(n);
  struct Glide {
    btRigidBody* body;
    btTransform from, to;
  };
  std::vector<Glide> glides;
  for (auto& b : bodies) {
    if (!b->inWorld || b->dynamic()) continue;
    const btTransform& from = b->body->getInterpolationWorldTransform();
    const btTransform& to = b->body->getWorldTransform();
    if (!(from == to)) glides.push_back({b->body.get(), from, to});
  }
  for (int k = 0; k < n; ++k) {
    for (Glide& g : glides) g.body->setWorldTransform(Lerp(g.from, g.to, btScalar(k + 1) / btScalar(n)));
    world.stepSimulation(h, 0, h);
  }
  WriteBack();
}

void PhysicsWorld::Impl::WriteBack() {
  for (auto& b : bodies) {
    if (!b->inWorld || !b->dynamic()) continue;
    const btTransform& t = b->body->getWorldTransform();
    if (t == b->lastWritten) continue;
    b->lastWritten = t;
    btTransform pose = t * btTransform(btQuaternion::getIdentity(), -b->com);
    SceneObject* o = b->component->sceneObject();
    o->SetRotation(ToQuat(pose.getRotation()));
    o->SetPosition(ToVec(pose.getOrigin()));
    b->pose = WorldPose(o);
  }
  seenEpoch = SceneObject::TransformEpoch();
}

btTransform PhysicsWorld::Impl::ShapeWorldTransform(const ColliderRecord& c) const {
  if (!c.owner) return c.placement;
  return c.owner->body->getWorldTransform() * c.childLocal;
}

// ---------------------------------------------------------------------------
// Public face.

PhysicsWorld::PhysicsWorld(Scene& scene, PhysicsWorldDef def)
    : scene_(scene), impl_(std::make_unique<Impl>(scene, def)) {
  Worlds().push_back(this);
}

PhysicsWorld::~PhysicsWorld() { std::erase(Worlds(), this); }

PhysicsWorld* PhysicsWorld::Of(const Scene* scene) {
  if (!scene) return nullptr;
  for (PhysicsWorld* w : Worlds())
    if (&w->scene_ == scene) return w;
  return nullptr;
}

void PhysicsWorld::FixedStep(float dt) { impl_->Step(dt); }

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
  std::vector<RaycastHit> hits = impl_->Cast(origin, direction, maxDistance, mask, true);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
  return impl_->Cast(origin, direction, maxDistance, mask, false);
}

Vec3 PhysicsWorld::gravity() const { return ToVec(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(Vec3 g) {
  impl_->world.setGravity(ToBt(g));
  for (auto& b : impl_->bodies) {
    if (!b->inWorld || !b->settings.useGravity) continue;
    b->body->setGravity(ToBt(g));
    b->body->activate(true);
  }
}

PhysicsWorld::Counts PhysicsWorld::counts() {
  impl_->Sync();
  Counts n;
  for (auto& b : impl_->bodies) {
    if (!b->inWorld) continue;
    ++n.bodies;
    n.bodyColliders += static_cast<int>(b->colliders.size());
    if (b->dynamic() && b->body->isActive()) ++n.awakeBodies;
  }
  for (auto& c : impl_->colliders)
    if (c->inWorld) ++n.staticColliders;
  return n;
}

}  // namespace engine
