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
  // Per thread, like the engine whose objects it names.
  static SlotTable& instance() {
    static thread_local SlotTable table;
    return table;
  }
  ~SlotTable() { view_ = View{nullptr, 0}; }
  Id acquire(void* ptr);
  void release(Id id);
  // Inline and static: every Ref read goes through here, several hundred thousand times a match.
  // It reads this thread's slots through a plain per-thread view of them (constant-initialised,
  // so no set-up test on the way), which acquire keeps up to date. A slot's generation is never
  // 0, so an empty id (generation 0) matches none.
  static void* resolve(Id id) {
    const View v = view_;
    if (id.index >= v.size) return nullptr;
    const Slot& s = v.slots[id.index];
    return s.generation == id.generation ? s.ptr : nullptr;
  }

 private:
  struct Slot {
    void* ptr = nullptr;
    uint32_t generation = 1;
  };
  struct View {
    const Slot* slots;
    std::size_t size;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  static inline thread_local constinit View view_{nullptr, 0};
};

// Base of everything a handle can name; registers itself for its lifetime.
class Handled {
 public:
  Handled() : id_(SlotTable::instance().acquire(this)) {}
  virtual ~Handled() { SlotTable::instance().release(id_); }
  Handled(const Handled&) = delete;
  Handled& operator=(const Handled&) = delete;
  SlotTable::Id handleId() const { return id_; }

 private:
  SlotTable::Id id_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {  // NOLINT: implicit on purpose, components assign pointers to refs freely
    if (p) id_ = static_cast<Handled*>(p)->handleId();
  }
  T* get() const {
    void* h = SlotTable::resolve(id_);
    return h ? static_cast<T*>(static_cast<Handled*>(h)) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { id_ = {}; }

 private:
  SlotTable::Id id_;
};

}  // namespace fb
