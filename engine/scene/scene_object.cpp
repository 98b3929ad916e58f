/*
 * Implements a scene graph node: hierarchy edits, transforms and the spread of active state to
 * components. Only the local position, rotation and scale are stored; world values are worked out
 * by walking the parent_ links on each call, so there is no cached pose to refresh. World setters
 * convert into the parent's space and end in the local setters, which advance one process-wide
 * epoch. Edits that can change activity record the effective state first and hand it to
 * CollectActiveChange afterwards.
 */
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/scene.h"

namespace engine {
namespace {
// Starts at 1, so a reader whose stored epoch begins at 0 sees a change on its first comparison.
uint64_t g_transformEpoch = 1;
}

uint64_t SceneObject::TransformEpoch() { return g_transformEpoch; }

SceneObject::SceneObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene) {}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

// Stops at an object whose effective state did not change. A child with its own flag off was
// inactive before and still is, so its whole subtree is skipped.
void SceneObject::CollectActiveChange(bool wasActive) {
  bool now = activeInHierarchy();
  if (now == wasActive) return;
  for (auto& c : components_)
    if (c->Alive()) c->OnActiveChanged(now);
  for (SceneObject* child : children_)
    if (child->activeSelf_) child->CollectActiveChange(wasActive);
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool before = activeInHierarchy();
  activeSelf_ = active;
  ++g_transformEpoch;  // physics and rendering re-read what is live
  CollectActiveChange(before);
}

void SceneObject::SetLayer(int layer) {
  assert(layer >= 0 && layer < 32);
  layer_ = layer;
  ++g_transformEpoch;
}

// An object counts as its own child here, which lets the assert in SetParent also catch parenting
// an object to itself.
bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // A cycle would make every loop that climbs parent_ run forever.
  assert(!(newParent && newParent->IsChildOf(this)) && "parenting an object under itself");
  bool wasActive = activeInHierarchy();
  // The world pose must be read while the old parent chain is still linked.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();

  scene_->RemoveFromParentList(this);
  parent_ = newParent;
  if (newParent)
    newParent->children_.push_back(this);
  else
    scene_->roots_.push_back(this);

  // The world setters convert through parent_, so they have to run after it is replaced.
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 parentScale = newParent ? newParent->lossyScale() : Vec3(1.0f);
    Vec3 s = worldScale;
    // World scale 6 under a parent scale of 2 gives local 3. A zero parent axis cannot be divided
    // out, so the world value is stored unchanged.
    for (int i = 0; i < 3; ++i) s[i] = parentScale[i] != 0 ? worldScale[i] / parentScale[i] : worldScale[i];
    SetLocalScale(s);
  }
  // Needed even when the local values are kept, because the world pose changes with the parent.
  ++g_transformEpoch;
  CollectActiveChange(wasActive);
}

void SceneObject::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  ++g_transformEpoch;
}
void SceneObject::SetLocalRotation(Quat q) {
  // InverseTransformPoint uses the conjugate as the inverse, which holds only for unit
  // quaternions.
  localRotation_ = glm::normalize(q);
  ++g_transformEpoch;
}
void SceneObject::SetLocalScale(Vec3 s) {
  localScale_ = s;
  ++g_transformEpoch;
}

Mat4 SceneObject::LocalMatrix() const {
  // Translation * rotation * scale: a point is scaled first, then rotated, then moved.
  Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
  m = m * glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

Mat4 SceneObject::LocalToWorld() const {
  Mat4 m = LocalMatrix();
  for (const SceneObject* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
  return m;
}

Mat4 SceneObject::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

// Applying each level's scale, rotation and translation in turn is the same
// as multiplying by LocalToWorld, without building matrices.
Vec3 SceneObject::TransformPoint(Vec3 p) const {
  for (const SceneObject* o = this; o; o = o->parent_) p = o->localPosition_ + o->localRotation_ * (o->localScale_ * p);
  return p;
}

// Recursion undoes the root first and this object last. With local position 10, scale 2 and no
// rotation, 16 in parent space becomes (16 - 10) / 2 = 3. An axis scaled to zero has no inverse
// and yields 0.
Vec3 SceneObject::InverseTransformPoint(Vec3 p) const {
  if (parent_) p = parent_->InverseTransformPoint(p);
  p = glm::conjugate(localRotation_) * (p - localPosition_);
  for (int i = 0; i < 3; ++i) p[i] = localScale_[i] != 0 ? p[i] / localScale_[i] : 0.0f;
  return p;
}

Vec3 SceneObject::position() const {
  if (!parent_) return localPosition_;
  return parent_->TransformPoint(localPosition_);
}

Quat SceneObject::rotation() const {
  Quat q = localRotation_;
  for (const SceneObject* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

// Multiplies axis by axis and ignores rotations, so it is not exact when a rotated object sits
// under a non-uniformly scaled parent.
Vec3 SceneObject::lossyScale() const {
  Vec3 s = localScale_;
  for (const SceneObject* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void SceneObject::SetPosition(Vec3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void SceneObject::SetRotation(Quat q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> c) {
  // The raw pointer is taken before the move empties c, and the object owns the component by the
  // time the scene attaches it.
  Component* raw = c.get();
  components_.push_back(std::move(c));
  scene_->Attach(this, raw);
  return raw;
}

}  // namespace engine
