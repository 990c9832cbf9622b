// What a stretch of a test allocates: this test program's replacement of the global allocation
// functions counts only while asked to, on every thread.
#pragma once

#include <cstddef>

struct AllocationTally {
  long Count = 0;           // calls of operator new
  std::size_t Largest = 0;  // bytes of the largest block asked for
  // The most bytes held at once in blocks from operator new, beyond those held at the start.
  long long Peak = 0;
};

void StartCountingAllocations();
AllocationTally StopCountingAllocations();
