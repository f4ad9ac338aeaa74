#include "platform/handle.h"

namespace fb {

SlotTable::Id SlotTable::acquire(void* ptr) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
    // Room for every slot to be free at once, so destroying things in play never allocates.
    free_.reserve(slots_.capacity());
    view_ = View{slots_.data(), slots_.size()};
  }
  slots_[index].ptr = ptr;
  return {index, slots_[index].generation};
}

void SlotTable::release(Id id) {
  if (id.index >= slots_.size() || slots_[id.index].generation != id.generation) return;
  Slot& s = slots_[id.index];
  s.ptr = nullptr;
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(id.index);
}

}  // namespace fb
