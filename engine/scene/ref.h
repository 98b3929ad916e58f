#pragma once
// Ref<T>: a generation-checked handle to a scene object or component. It reads
// as false once its target has been destroyed, so a routine that outlives its
// object can tell after every suspension. Game code keeps Refs, never raw
// pointers, across frames.
#include <cassert>
#include <concepts>
#include <cstddef>

#include "engine/scene/object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: implicit on purpose
    if (target) {
      index_ = target->HandleIndex();
      generation_ = target->HandleGeneration();
    }
  }
  template <class U>
    requires std::convertible_to<U*, T*>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  // The target, or null once it has been destroyed.
  T* Get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(detail::ResolveHandle(index_, generation_));
  }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const {
    T* t = Get();
    assert(t && "use of a destroyed or empty Ref");
    return t;
  }
  T& operator*() const { return *operator->(); }

  // Identity comparison: two Refs are equal when they name the same object,
  // whether or not it still exists.
  bool operator==(const Ref& o) const { return index_ == o.index_ && generation_ == o.generation_; }
  bool operator==(const T* p) const { return *this == Ref(const_cast<T*>(p)); }

  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
