#include "platform/handle.h"

#include <mutex>

namespace fb {

namespace {
// Blocks of slots outlive the table that used them: a Ref may still point into one after its
// thread ended (a screen's static handle), so a block is handed on to the next table instead of
// freed, every slot in it released. The pool itself is never destroyed, for the same reason.
struct BlockPool {
  std::mutex mutex;
  std::vector<SlotTable::Slot*> blocks;
};
BlockPool& blockPool() {
  static BlockPool* pool = new BlockPool;
  return *pool;
}

void bump(SlotTable::Slot& s) {
  s.ptr = nullptr;
  if (++s.generation == 0) s.generation = 1;
}
}  // namespace

SlotTable::~SlotTable() {
  view_ = View{nullptr, 0};
  for (uint32_t i = 0; i < used_; ++i) {
    Slot& s = blocks_[i / kBlockSize][i % kBlockSize];
    if (s.ptr) bump(s);  // an object that outlived its thread's table is no longer named
  }
  BlockPool& pool = blockPool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  pool.blocks.insert(pool.blocks.end(), blocks_.begin(), blocks_.end());
}

SlotTable::Id SlotTable::acquire(void* ptr) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = used_++;
    if (index / kBlockSize == blocks_.size()) {
      Slot* block = nullptr;
      {
        BlockPool& pool = blockPool();
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (!pool.blocks.empty()) {
          block = pool.blocks.back();
          pool.blocks.pop_back();
        }
      }
      if (!block) block = new Slot[kBlockSize];
      blocks_.push_back(block);
      // Room for every slot to be free at once, so destroying things in play never allocates.
      free_.reserve(blocks_.size() * kBlockSize);
      view_ = View{blocks_.data(), blocks_.size() * kBlockSize};
    }
  }
  Slot& s = blocks_[index / kBlockSize][index % kBlockSize];
  s.ptr = ptr;
  return {index, s.generation};
}

void SlotTable::release(Id id) {
  if (id.index >= used_) return;
  Slot& s = blocks_[id.index / kBlockSize][id.index % kBlockSize];
  if (s.generation != id.generation) return;
  bump(s);
  free_.push_back(id.index);
}

}  // namespace fb
