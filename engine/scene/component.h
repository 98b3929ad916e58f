#pragma once
// Component: a piece of state or behaviour attached to one scene object.
// Components are copied when their object is instantiated, so every concrete
// component derives from ComponentOf<Self, Base>, which supplies Clone().
#include <memory>

#include "engine/scene/object.h"
#include "engine/scene/ref.h"

namespace engine {

class SceneObject;

class Component : public Object {
 public:
  ~Component() override = default;

  SceneObject* sceneObject() const { return owner_; }
  Ref<SceneObject> go() const;

  // A copy of this component for an instantiated object (not yet attached).
  virtual std::unique_ptr<Component> Clone() const = 0;

  // Called once the component sits on its object (added or cloned).
  virtual void OnAttach() {}
  // Called when the component (or its object) is destroyed, before its
  // handles die; engine systems unregister here.
  virtual void OnDestroy() {}
  // Called when the object's active-in-hierarchy state changes.
  virtual void OnActiveChanged(bool /*activeInHierarchy*/) {}

 private:
  friend class SceneObject;
  friend class Scene;
  void Kill() { KillHandle(); }
  SceneObject* owner_ = nullptr;
};

template <class Self, class Base = Component>
class ComponentOf : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Self>(static_cast<const Self&>(*this));
  }
};

}  // namespace engine
