// The best known lengths of TSPLIB's symmetric instances, built into vorel-cli from
// data/instances/best-known.csv so that it needs no file beside it.
#pragma once

#include <string_view>

std::string_view BestKnownLengthsCsv();
