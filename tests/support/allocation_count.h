// This test program's allocation functions, which count the allocations and keep the largest
// request while a test asks them to.
#pragma once

#include <cstddef>

namespace allocation_count {

// Counting from zero, until Stop.
void Start();
void Stop();
// Between the last Start and Stop.
long Count();
std::size_t Largest();

}  // namespace allocation_count
