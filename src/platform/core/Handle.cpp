/*
 * Gives entities table slots and takes them back, reusing the latest freed slot first.
 */
#include "platform/core/Handle.h"

namespace eng {

HandleId HandleTable::add(Entity* e) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].entity = e;
  return {index, slots_[index].generation};
}

void HandleTable::remove(HandleId id) {
  if (id.index == 0 || id.index >= slots_.size()) return;
  Slot& s = slots_[id.index];
  if (s.generation != id.generation) return;
  s.entity = nullptr;
  // Old handles go stale before the index is reused: once {5, 1} is removed, slot 5 comes back as
  // {5, 2}.
  if (++s.generation == 0) s.generation = 1;  // 0 never names a live slot
  free_.push_back(id.index);
}

}  // namespace eng
