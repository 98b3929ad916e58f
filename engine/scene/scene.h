#pragma once
// Scene: owns every scene object, runs the behaviours' Awake/Start/Update,
// hosts the routine scheduler and frees destroyed objects at the end of the
// frame. One scene is the active one; game code reaches it through
// Scene::Active() (or the free functions Find, Instantiate, Destroy).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/scene_object.h"

namespace engine {

class Behaviour;

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  static Scene& Active();
  static Scene* ActiveOrNull();
  void MakeActive();

  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  // Deep copy with children and components. The copy's root is named
  // original name + "(Clone)", keeps the original's world pose and goes under
  // `parent` (the scene root when null).
  SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  // Every handle to the object, its descendants and their components is dead
  // at once; the memory is freed at the end of the frame.
  void Destroy(SceneObject* object);
  void DestroyComponent(Component* component);

  // First active object with exactly this name, depth first over the roots.
  SceneObject* Find(std::string_view name) const;
  // Like Find, inactive objects included.
  SceneObject* FindIncludingInactive(std::string_view name) const;
  const std::vector<SceneObject*>& roots() const { return roots_; }
  size_t ObjectCount() const { return objects_.size(); }

  RoutineScheduler& routines() { return routines_; }

  // Scene files are built between BeginLoad and EndLoad: Awake waits until
  // the whole scene exists, then runs in creation order.
  void BeginLoad() { loading_ = true; }
  void EndLoad();

  // Frame phases, called by Application in this order.
  void RunStarts();       // Awake for late-activated behaviours, then Start
  void RunUpdates();      // Update of every active, enabled, started behaviour
  void FreeDestroyed();   // end of frame

  // Application events.
  void BroadcastPause(bool paused);
  void BroadcastQuit();

 private:
  friend class SceneObject;
  void Attach(SceneObject* object, Component* component);
  void Register(Component* component);
  void MarkDestroyed(SceneObject* object);
  void TryAwake(Behaviour* b);
  void MergeNewBehaviours();
  SceneObject* CloneTree(const SceneObject& src, SceneObject* parent, std::vector<Component*>& added);
  void RemoveFromParentList(SceneObject* object);

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
  std::vector<Behaviour*> behaviours_;  // by update order, then creation
  std::vector<Behaviour*> newBehaviours_;
  std::vector<Behaviour*> pendingStart_;   // not started yet
  std::vector<Behaviour*> startScratch_;
  std::vector<SceneObject*> pendingFree_;
  std::vector<Component*> pendingFreeComponents_;
  RoutineScheduler routines_;
  bool loading_ = false;
  bool behavioursDirty_ = false;
};

// Shorthands on the active scene.
inline SceneObject* Find(std::string_view name) { return Scene::Active().Find(name); }
inline SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr) {
  return Scene::Active().Instantiate(original, parent);
}
inline void Destroy(SceneObject* object) {
  if (object) object->scene()->Destroy(object);
}

}  // namespace engine
