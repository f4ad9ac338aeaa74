// Counts heap allocations in the benchmark program, so a benchmark can report how many a frame
// makes once a scene is loaded (the goal is none).
#include <atomic>
#include <cstdlib>
#include <new>

namespace fb {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t n) {
  fb::gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
