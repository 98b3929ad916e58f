#pragma once
// Behaviour: a component with a life of its own. The scene calls Awake when
// the behaviour first sits on an active object, Start before its first
// Update, Update once per frame while it is enabled and its object active,
// and the application events. Routines started on a behaviour are resumed by
// the scene's scheduler and stop when the behaviour goes away.
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/update_stage.h"

namespace engine {

class Behaviour : public Component {
 public:
  bool enabled = true;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // Behaviours with a lower order run their Update first (equal orders run
  // in creation order).
  virtual int UpdateOrder() const { return UpdateStage::kDefault; }

  // Runs the routine's first step inside this call; later steps are resumed
  // by the scene's scheduler.
  void StartRoutine(Routine routine);

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool IsActiveAndEnabled() const;

 private:
  friend class Scene;
  bool awoken_ = false;
  bool started_ = false;
  bool registered_ = false;
};

template <class Self>
using BehaviourOf = ComponentOf<Self, Behaviour>;

}  // namespace engine
