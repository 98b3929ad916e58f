/*
 * Gives each object a table slot and a generation, and resolves a handle only while its generation
 * matches the slot's. Killing a handle raises the generation and frees the slot for reuse, so old
 * handles do not reach the slot's next object.
 */
#include "engine/scene/object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

struct HandleTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out
  std::vector<uint32_t> free;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

}  // namespace

Object::Object() {
  HandleTable& t = Table();
  if (!t.free.empty()) {
    index_ = t.free.back();
    t.free.pop_back();
  } else {
    index_ = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[index_].object = this;
  generation_ = t.slots[index_].generation;
}

Object::Object(const Object&) : Object() {}

Object::~Object() { KillHandle(); }

bool Object::Alive() const {
  const Slot& s = Table().slots[index_];
  return s.object == this && s.generation == generation_;
}

void Object::KillHandle() {
  HandleTable& t = Table();
  Slot& s = t.slots[index_];
  // A destroyed object gets here again from its destructor, when the slot may already belong to
  // another object; that one must stay untouched.
  if (s.object != this || s.generation != generation_) return;
  s.object = nullptr;
  ++s.generation;
  // Generation 0 marks an empty Ref, so a wrapped counter skips it.
  if (s.generation == 0) s.generation = 1;
  t.free.push_back(index_);
}

namespace detail {
Object* ResolveHandle(uint32_t index, uint32_t generation) {
  const HandleTable& t = Table();
  if (index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[index];
  return s.generation == generation ? s.object : nullptr;
}
}  // namespace detail

}  // namespace engine
