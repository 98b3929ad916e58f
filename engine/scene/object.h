#pragma once
// Object: the base of everything a Ref<T> can point to (scene objects and
// components). Each object owns a slot in a process-wide handle table; the
// slot's generation changes when the object is destroyed, so every handle to
// it reads as dead at once, while the memory is freed later.
#include <cstdint>

namespace engine {

class Object {
 public:
  Object();
  Object(const Object&);  // a copy is a new object with a handle of its own
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  // False once the object has been destroyed (even before it is freed).
  bool Alive() const;
  uint32_t HandleIndex() const { return index_; }
  uint32_t HandleGeneration() const { return generation_; }

 protected:
  // Makes every handle to this object dead. Idempotent.
  void KillHandle();

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

namespace detail {
// The live object in slot `index` if its generation still matches, else null.
Object* ResolveHandle(uint32_t index, uint32_t generation);
}  // namespace detail

}  // namespace engine
