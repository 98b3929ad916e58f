/*
 * Owns the scene's objects and takes behaviours from registration through Awake, Start and Update.
 * Register puts a new behaviour in both pendingStart_ and newBehaviours_; RunStarts works off the
 * first and merges the second into the sorted behaviours_, which RunUpdates walks. Destruction has
 * two stages: handles die at once, while FreeDestroyed later drops the raw pointers from the lists
 * and then releases the memory, so loops in between can still ask Alive().
 */
#include "engine/scene/scene.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/behaviour.h"

namespace engine {
namespace {
Scene* g_active = nullptr;
}

Scene::Scene() {
  if (!g_active) g_active = this;
  behaviours_.reserve(64);
  newBehaviours_.reserve(64);
  pendingStart_.reserve(64);
  startScratch_.reserve(64);
  pendingFree_.reserve(64);
}

Scene::~Scene() {
  // Routine frames go first, while the objects their locals may refer to still exist.
  routines_.Clear();
  // Every OnDestroy runs before the first object is freed, so a handler can still reach other
  // objects.
  for (auto& o : objects_)
    for (auto& c : o->components_)
      if (c->Alive()) c->OnDestroy();
  objects_.clear();
  if (g_active == this) g_active = nullptr;
}

Scene& Scene::Active() {
  assert(g_active && "no active scene");
  return *g_active;
}
Scene* Scene::ActiveOrNull() { return g_active; }
void Scene::MakeActive() { g_active = this; }

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
  auto obj = std::unique_ptr<SceneObject>(new SceneObject(this, std::move(name)));
  SceneObject* raw = obj.get();
  // Remembers the object's place in objects_, so that FreeDestroyed can remove it without a
  // search.
  raw->sceneIndex_ = objects_.size();
  objects_.push_back(std::move(obj));
  raw->parent_ = parent;
  if (parent)
    parent->children_.push_back(raw);
  else
    roots_.push_back(raw);
  return raw;
}

void Scene::Attach(SceneObject* object, Component* component) {
  component->owner_ = object;
  Register(component);
}

void Scene::Register(Component* component) {
  component->OnAttach();
  if (auto* b = dynamic_cast<Behaviour*>(component)) {
    b->awoken_ = false;
    b->started_ = false;
    b->registered_ = true;
    newBehaviours_.push_back(b);
    pendingStart_.push_back(b);
    // During a load, Awake is left to EndLoad.
    if (!loading_) TryAwake(b);
  }
}

void Scene::TryAwake(Behaviour* b) {
  // A behaviour on an inactive object stays unawoken; it remains in pendingStart_, and RunStarts
  // tries it again.
  if (b->awoken_ || !b->Alive() || !b->sceneObject()->activeInHierarchy()) return;
  // Set before the call, so a nested TryAwake cannot run Awake twice.
  b->awoken_ = true;
  b->Awake();
}

void Scene::EndLoad() {
  loading_ = false;
  // Copy: Awake may add behaviours.
  std::vector<Behaviour*> toWake = pendingStart_;
  // Behaviours created by these Awake calls are not in the copy; Register wakes them itself, since
  // loading_ is already false.
  for (Behaviour* b : toWake) TryAwake(b);
}

SceneObject* Scene::CloneTree(const SceneObject& src, SceneObject* parent, std::vector<Component*>& added) {
  SceneObject* copy = CreateObject(src.name, parent);
  copy->activeSelf_ = src.activeSelf_;
  copy->layer_ = src.layer_;
  copy->localPosition_ = src.localPosition_;
  copy->localRotation_ = src.localRotation_;
  copy->localScale_ = src.localScale_;
  for (const auto& c : src.components_) {
    // A component destroyed earlier in the frame stays in the list until FreeDestroyed, so it must
    // be skipped here.
    if (!c->Alive()) continue;
    std::unique_ptr<Component> cc = c->Clone();
    cc->owner_ = copy;
    added.push_back(cc.get());
    copy->components_.push_back(std::move(cc));
  }
  for (const SceneObject* child : src.children_)
    if (child->Alive()) CloneTree(*child, copy, added);
  return copy;
}

SceneObject* Scene::Instantiate(const SceneObject& original, SceneObject* parent) {
  std::vector<Component*> added;
  SceneObject* copy = CloneTree(original, parent, added);
  copy->name = original.name + "(Clone)";
  // Without a parent the local pose is the world pose, so the original's local values, relative to
  // its own parent, are replaced.
  if (!parent) {
    copy->localPosition_ = original.position();
    copy->localRotation_ = original.rotation();
  }
  // Registration waits until the whole tree is copied, so OnAttach and Awake find all children and
  // components in place.
  for (Component* c : added) Register(c);
  return copy;
}

void Scene::MarkDestroyed(SceneObject* object) {
  if (!object->Alive()) return;
  for (auto& c : object->components_) {
    if (!c->Alive()) continue;
    c->OnDestroy();
    c->Kill();
  }
  // Killed before the children are visited, so a repeated call for this object returns at the top.
  object->Kill();
  pendingFree_.push_back(object);
  for (SceneObject* child : object->children_) MarkDestroyed(child);
}

void Scene::Destroy(SceneObject* object) {
  if (!object || !object->Alive()) return;
  assert(object->scene_ == this);
  MarkDestroyed(object);
}

void Scene::DestroyComponent(Component* component) {
  if (!component || !component->Alive()) return;
  component->OnDestroy();
  component->Kill();
  pendingFreeComponents_.push_back(component);
}

void Scene::RemoveFromParentList(SceneObject* object) {
  auto& list = object->parent_ ? object->parent_->children_ : roots_;
  auto it = std::find(list.begin(), list.end(), object);
  if (it != list.end()) list.erase(it);
}

SceneObject* Scene::Find(std::string_view name) const {
  // Iterative depth-first walk over active objects.
  for (SceneObject* root : roots_) {
    // Skipping an inactive object skips its whole subtree, since its children are not pushed.
    if (!root->Alive() || !root->activeSelf_) continue;
    if (root->name == name) return root;
    // Children are pushed in reverse, so the first one is popped first: with A and B, A and its
    // subtree are searched before B.
    std::vector<SceneObject*> stack(root->children_.rbegin(), root->children_.rend());
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      if (!o->Alive() || !o->activeSelf_) continue;
      if (o->name == name) return o;
      stack.insert(stack.end(), o->children_.rbegin(), o->children_.rend());
    }
  }
  return nullptr;
}

SceneObject* Scene::FindIncludingInactive(std::string_view name) const {
  for (SceneObject* root : roots_) {
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      if (!o->Alive()) continue;
      if (o->name == name) return o;
      stack.insert(stack.end(), o->children_.rbegin(), o->children_.rend());
    }
  }
  return nullptr;
}

void Scene::MergeNewBehaviours() {
  if (newBehaviours_.empty()) return;
  for (Behaviour* b : newBehaviours_) {
    if (!b->Alive()) continue;
    // upper_bound places b after those of equal order, which keeps creation order: a new 0 among
    // orders 0, 0, 10 goes to index 2.
    auto pos = std::upper_bound(behaviours_.begin(), behaviours_.end(), b, [](Behaviour* x, Behaviour* y) {
      return x->UpdateOrder() < y->UpdateOrder();
    });
    behaviours_.insert(pos, b);
  }
  newBehaviours_.clear();
}

void Scene::RunStarts() {
  // Start may create behaviours; those start in the same frame.
  while (!pendingStart_.empty()) {
    startScratch_.clear();
    std::swap(startScratch_, pendingStart_);
    bool startedAny = false;
    for (Behaviour* b : startScratch_) {
      if (!b->Alive()) continue;
      TryAwake(b);
      if (!b->awoken_ || !b->enabled || !b->sceneObject()->activeInHierarchy()) {
        // Not ready yet, because it is inactive or disabled; it stays queued for a later pass or
        // frame.
        pendingStart_.push_back(b);
        continue;
      }
      b->started_ = true;
      startedAny = true;
      b->Start();
    }
    // A pass that starts nothing ends the loop; otherwise behaviours that are not ready would be
    // requeued forever.
    if (!startedAny) break;
  }
  startScratch_.clear();
  MergeNewBehaviours();
}

void Scene::RunUpdates() {
  MergeNewBehaviours();
  const size_t n = behaviours_.size();  // behaviours added now update next frame
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b->started_ && b->enabled && b->Alive() && b->sceneObject()->activeInHierarchy()) b->Update();
  }
}

void Scene::FreeDestroyed() {
  if (pendingFree_.empty() && pendingFreeComponents_.empty()) return;
  auto dead = [](Behaviour* b) { return !b->Alive(); };
  // The lists must lose their dead behaviours before the memory goes, as the test itself reads
  // each behaviour.
  std::erase_if(behaviours_, dead);
  std::erase_if(newBehaviours_, dead);
  std::erase_if(pendingStart_, dead);

  for (Component* c : pendingFreeComponents_) {
    SceneObject* owner = c->owner_;
    if (!owner->Alive()) continue;  // goes with its object
    std::erase_if(owner->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  }
  pendingFreeComponents_.clear();

  // Unlinks just the tops of destroyed subtrees; an object with a dead parent goes with that
  // parent's child list. This needs a loop of its own, because it reads parent_, which the next
  // loop may free.
  for (SceneObject* o : pendingFree_)
    if (!o->parent_ || o->parent_->Alive()) RemoveFromParentList(o);
  for (SceneObject* o : pendingFree_) {
    size_t i = o->sceneIndex_;
    assert(objects_[i].get() == o);
    // The last object fills the gap, so removal needs no shifting: freeing index 1 of 4 moves the
    // object at 3 to 1 and updates its sceneIndex_. The order of objects_ is therefore not
    // creation order.
    if (i != objects_.size() - 1) {
      std::swap(objects_[i], objects_.back());
      objects_[i]->sceneIndex_ = i;
    }
    objects_.pop_back();
  }
  pendingFree_.clear();
}

// Being awoken is enough here: disabled behaviours and those on inactive objects are told too.
// Merging first includes behaviours registered since the last merge.
void Scene::BroadcastPause(bool paused) {
  MergeNewBehaviours();
  for (size_t i = 0; i < behaviours_.size(); ++i)
    if (behaviours_[i]->Alive() && behaviours_[i]->awoken_) behaviours_[i]->OnApplicationPause(paused);
}

void Scene::BroadcastQuit() {
  MergeNewBehaviours();
  for (size_t i = 0; i < behaviours_.size(); ++i)
    if (behaviours_[i]->Alive() && behaviours_[i]->awoken_) behaviours_[i]->OnApplicationQuit();
}

}  // namespace engine
