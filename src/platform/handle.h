// Generation-checked handles to engine objects and components. A handle to something of a
// discarded scene resolves to nullptr instead of dangling, which is what lets screens keep
// static pointers to themselves across scene changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fb {

class SlotTable {
 public:
  struct Id {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live slot
  };
  // Where a handled object is registered: its address and the generation of its lifetime. A slot
  // keeps its address for the life of the program (slots come in blocks that are never freed,
  // only handed on to the next table), so a Ref reads it through a plain pointer.
  struct Slot {
    void* ptr = nullptr;
    uint32_t generation = 1;
  };
  // The slot of an empty Ref: generation 0 matches its own nullptr and no object's slot.
  static constexpr Slot kNoSlot{nullptr, 0};

  // Per thread, like the engine whose objects it names.
  static SlotTable& instance() {
    static thread_local SlotTable table;
    return table;
  }
  SlotTable() = default;
  SlotTable(const SlotTable&) = delete;
  SlotTable& operator=(const SlotTable&) = delete;
  ~SlotTable();
  Id acquire(void* ptr);
  void release(Id id);
  // The slot of an id that acquire handed out.
  const Slot* slot(Id id) const { return &blocks_[id.index / kBlockSize][id.index % kBlockSize]; }
  // Inline and static: it reads this thread's slots through a plain per-thread view of them
  // (constant-initialised, so no set-up test on the way), which acquire keeps up to date. A
  // slot's generation is never 0, so an empty id (generation 0) matches none.
  static void* resolve(Id id) {
    const View v = view_;
    if (id.index >= v.size) return nullptr;
    const Slot& s = v.blocks[id.index / kBlockSize][id.index % kBlockSize];
    return s.generation == id.generation ? s.ptr : nullptr;
  }

 private:
  static constexpr uint32_t kBlockSize = 256;
  struct View {
    Slot* const* blocks;
    std::size_t size;
  };
  std::vector<Slot*> blocks_;
  uint32_t used_ = 0;  // slots handed out at least once
  std::vector<uint32_t> free_;
  static inline thread_local constinit View view_{nullptr, 0};
};

// Base of everything a handle can name; registers itself for its lifetime.
class Handled {
 public:
  Handled() : id_(SlotTable::instance().acquire(this)), slot_(SlotTable::instance().slot(id_)) {}
  virtual ~Handled() { SlotTable::instance().release(id_); }
  Handled(const Handled&) = delete;
  Handled& operator=(const Handled&) = delete;
  SlotTable::Id handleId() const { return id_; }
  const SlotTable::Slot* handleSlot() const { return slot_; }

 private:
  SlotTable::Id id_;
  const SlotTable::Slot* slot_;
};

// Holds the object's slot and generation: a read is one comparison of the slot's generation
// with the one the object had, whatever became of the object since.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {  // NOLINT: implicit on purpose, components assign pointers to refs freely
    if (p) {
      const Handled* h = p;
      slot_ = h->handleSlot();
      generation_ = h->handleId().generation;
    }
  }
  T* get() const {
    const SlotTable::Slot& s = *slot_;
    return s.generation == generation_ ? static_cast<T*>(static_cast<Handled*>(s.ptr)) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    slot_ = &SlotTable::kNoSlot;
    generation_ = 0;
  }

 private:
  const SlotTable::Slot* slot_ = &SlotTable::kNoSlot;
  uint32_t generation_ = 0;
};

}  // namespace fb
