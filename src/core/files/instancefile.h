// Reading an instance of any size for the large-instance engine: TSPLIB files of every supported
// EDGE_WEIGHT_TYPE and EXPLICIT format, the program's report and plain "x y" lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "src/core/files/cityfiles.h"
#include "src/core/problem/instance.h"
#include "toolkit/plain/filesource.h"

// An EXPLICIT matrix is held whole, so its files may be far larger than any coordinate file.
inline constexpr std::size_t InstanceFileByteLimit = std::size_t{512} << 20U;
// A matrix row of thousands of numbers is one line in many files.
inline constexpr std::size_t InstanceFileLineLimit = std::size_t{1} << 20U;
// The fewest cities a tour of the local search's moves can have.
inline constexpr std::int32_t InstanceCityMinimum = 4;
// Coordinates and the engine's arrays for this many cities stay within a few GB.
inline constexpr std::int32_t InstanceCityLimit = 10'000'000;
// The n x n doubles of an EXPLICIT matrix.
inline constexpr std::size_t InstanceMatrixByteLimit = std::size_t{1} << 30U;
// The largest EXPLICIT DIMENSION whose matrix fits InstanceMatrixByteLimit: 11585.
inline constexpr std::int32_t ExplicitCityLimit = [] {
  std::int64_t n = 1;
  while (8 * (n + 1) * (n + 1) <= static_cast<std::int64_t>(InstanceMatrixByteLimit)) ++n;
  return static_cast<std::int32_t>(n);
}();

// The refusal of a file over InstanceFileByteLimit.
std::string InstanceFileTooLargeText();

// The whole file's bytes, as ReadCityFile tells the format and checks the text, to an instance
// of InstanceCityMinimum cities or more. A TSPLIB file gives its EDGE_WEIGHT_TYPE; an EXPLICIT
// file its matrix, whole and symmetric, with the display coordinates as X and Y where it has
// them; a GEO file also its coordinates in radians. The report and plain lines give plain real
// distances. Coordinates may be negative; every number is finite. Refuses anything else with a
// CityFileError that names the line and the value where there is one, before allocating more
// than the file's own size warrants.
Instance ReadInstance(std::string_view bytes);

// Reads the file at most InstanceFileByteLimit bytes far; the instance is named by the file
// where it has no NAME. Raises InOutError when the file cannot be read.
Instance ReadInstanceFrom(FileSource& source, const std::string& path);

// Measures the instance by plain real distances between its coordinates, as the option
// "euclidiana" asks; an EXPLICIT instance then uses its display coordinates, and its notice says
// so. Raises CityFileError, changing nothing, for an instance without coordinates.
void UseEuclideanDistances(Instance& instance);
