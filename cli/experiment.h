// What tells one experiment of vorel-cli from another in its trials file: the cities and the
// parameters, as texts without a comma that every line of the file carries.
#pragma once

#include <string>

#include "cli/options.h"
#include "src/core/escala/engine.h"
#include "src/core/problem/citylist.h"
#include "src/core/problem/instance.h"

// "30:0123456789abcdef": the number of cities and a 64-bit FNV-1a hash of their coordinates' bits,
// which tells the same cities apart from any others whatever file or folder they were read from.
std::string InstanceKey(const CityList& cities);
// "alfa=1 beta=5 q=100 p=0.5 formigas=30 c=1e-06 iteracoes=5000": every value that changes a
// trial's course, and only those (the rule's unread options are left out; e as the cities' count
// when it is left to them), in shortest round-trip numbers.
std::string ParametersKey(const CliOptions& options, const CityList& cities);
// The same for the engine for large instances: the instance as the file defines it (its metric,
// coordinates and matrix), and the settings that engine runs with, its own defaults included.
std::string InstanceKey(const Instance& instance);
std::string EscalaParametersKey(const CliOptions& options, const EscalaSettings& settings);
