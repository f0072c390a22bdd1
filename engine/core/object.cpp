/*
 * Gives each live Object a slot in one process-wide table and resolves index and generation pairs
 * back to it. Construction claims a slot and copies its generation into the object; destruction
 * empties the slot, raises the generation and puts it on a free list for reuse.
 */
#include "engine/core/object.h"

#include <stdexcept>
#include <string>
#include <typeinfo>

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
  // Links free slots by index; 0 ends the list.
  uint32_t nextFree = 0;
};

struct HandleTable {
  // Slot 0 is never handed out, so a zero-initialised Ref is null.
  std::vector<Slot> slots = std::vector<Slot>(1);
  uint32_t firstFree = 0;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

}  // namespace

Object::Object() {
  HandleTable& table = Table();
  if (table.firstFree != 0) {
    handleIndex_ = table.firstFree;
    table.firstFree = table.slots[handleIndex_].nextFree;
  } else {
    handleIndex_ = static_cast<uint32_t>(table.slots.size());
    table.slots.emplace_back();
  }
  Slot& slot = table.slots[handleIndex_];
  slot.object = this;
  handleGeneration_ = slot.generation;
}

Object::~Object() {
  HandleTable& table = Table();
  Slot& slot = table.slots[handleIndex_];
  slot.object = nullptr;
  ++slot.generation;
  // Null handles carry generation 0, so a wrapped counter skips it.
  if (slot.generation == 0) slot.generation = 1;
  slot.nextFree = table.firstFree;
  table.firstFree = handleIndex_;
}

namespace detail {
Object* ResolveHandle(uint32_t index, uint32_t generation) {
  if (index == 0) return nullptr;
  const HandleTable& table = Table();
  if (index >= table.slots.size()) return nullptr;
  const Slot& slot = table.slots[index];
  // A handle to slot 3, generation 1, stops matching once destruction raises the slot to 2, even
  // after another object moves in.
  return slot.generation == generation ? slot.object : nullptr;
}
}  // namespace detail

void ThrowMissingReference(const char* typeName) {
  throw std::runtime_error(std::string("missing reference: the ") + typeName +
                           " it points at has been destroyed or was never set");
}

}  // namespace engine
