// Reading a TSPLIB tour file (TOUR_SECTION, ended by -1): the order in which one tour visits an
// instance's cities, as TSPLIB's optimal tours give it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/plain/filesource.h"

// The tour of an instance of `cities` cities, numbered from 0 as the instance numbers them: every
// city exactly once. Raises CityFileError, naming the line and the value where there is one, for
// anything else, also a DIMENSION other than `cities`.
std::vector<std::int32_t> ReadTour(std::string_view bytes, std::int32_t cities);

// Reads the file at most InstanceFileByteLimit bytes far. Raises InOutError when the file cannot
// be read.
std::vector<std::int32_t> ReadTourFrom(FileSource& source, const std::string& path,
                                       std::int32_t cities);
