// What the fuzz targets share: a failed property stops the run with its name.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void Check(bool condition, const char* what) {
  if (condition) return;
  std::fputs(what, stderr);
  std::fputs("\n", stderr);
  std::abort();
}

// The texts of the largest doubles round up beyond the double range and cannot be read back.
inline constexpr double kLargestReadableText = 1.797693134862315e308;
