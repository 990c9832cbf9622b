// The run state of the window engine's rules beyond plain AS: what MMAS, ACS and BWAS keep from one
// iteration to the next. A context owns one beside the colony's working arrays; every run start
// builds it afresh, and clearing the problem clears it.
#pragma once

#include <cstdint>

#include "src/core/problem/setup.h"

struct RuleRunState {
  // --- MMAS ---
  // MMAS: the first upper bound; ACS: tau0, the local update's target; BWAS: C, the restart's trail
  double TrailStart = 0;
  double TrailMax = 0;  // MMAS: the bounds of every trail
  double TrailMin = 0;
  // The latest re-start of the trails (MMAS and BWAS), and the best tour since then (MMAS).
  std::int32_t RestartIteration = 0;
  std::int32_t RestartBestIteration = 0;  // the iteration that found it
  double RestartBestLength = 0;
  Slots<std::int32_t> RestartBestTour;
  std::int32_t Restarts = 0;

  // --- ACS ---
  // eta^beta of every edge, stored, computed at the run's first iteration; and the weight
  // tau^alfa * eta^beta of the current trail, kept up to date through the local updates.
  double acsVisibility[ColonySlots][ColonySlots] = {};
  double acsWeight[ColonySlots][ColonySlots] = {};
  bool acsTwin[ColonySlots] = {};  // another city stands at the same place

  bool operator==(const RuleRunState&) const = default;
};
