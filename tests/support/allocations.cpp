#include "tests/support/allocations.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> count{0};
std::atomic<std::size_t> largest{0};
std::atomic<long long> held{0};
std::atomic<long long> peak{0};

template <typename T>
void Raise(std::atomic<T>& to, T value) {
  T seen = to.load(std::memory_order_relaxed);
  while (seen < value && !to.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
  }
}

}  // namespace

void StartCountingAllocations() {
  count = 0;
  largest = 0;
  held = 0;
  peak = 0;
  counting = true;
}

AllocationTally StopCountingAllocations() {
  counting = false;
  return {count.load(), largest.load(), peak.load()};
}

// The replacements pair malloc with free, which GCC cannot see through once it inlines them. A
// freed block's size is the one malloc reports, as for the block when it was made.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (!memory) throw std::bad_alloc();
  if (counting.load(std::memory_order_relaxed)) {
    count.fetch_add(1, std::memory_order_relaxed);
    Raise(largest, size);
    const auto bytes = static_cast<long long>(malloc_usable_size(memory));
    Raise(peak, held.fetch_add(bytes, std::memory_order_relaxed) + bytes);
  }
  return memory;
}
void operator delete(void* memory) noexcept {
  if (memory && counting.load(std::memory_order_relaxed)) {
    held.fetch_sub(static_cast<long long>(malloc_usable_size(memory)), std::memory_order_relaxed);
  }
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  operator delete(memory);
}
#pragma GCC diagnostic pop
