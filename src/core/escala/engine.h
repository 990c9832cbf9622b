// The engine for instances of any size: trail on each city's candidate edges only, ants that build
// a tour from scratch or as a change of a good tour, local search around what changed, and the
// ants of one iteration spread over threads with a random stream each, so that a run never depends
// on the number of threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "src/core/escala/candidates.h"
#include "src/core/problem/instance.h"
#include "src/core/problem/parameters.h"

// How an ant builds its tour.
enum class Construction : std::int32_t {
  Complete,  // city by city from a random start, as the Ant System does
  Focused,   // as a change of the source tour (the tour that last laid): new edges, the rest kept
};

struct EscalaSettings {
  // ALFA, BETA, P, the ants, the rule, the local search, q0 and e; Q and C as the rule reads them.
  ColonyParameters Colony;
  std::int32_t RankWeight = 6;  // RAS: the w best tours lay, weighted w - r (the run's best w)
  Construction Build = Construction::Focused;
  std::int32_t Neighbours = 10;  // the local search's neighbours of each city, at most K
  // Focused: the new edges an ant makes before it keeps the rest of the source tour.
  std::int32_t NewEdges = 64;
  std::int32_t Threads = 1;        // for the ants of one iteration
  std::int64_t Iterations = 1000;  // at most
  double Seconds = 0;              // at most, when above 0
  std::optional<double> Target;    // the trial ends once its best is at most this
  bool KeepHistory = false;
};

// One iteration as the history keeps it: the lengths, the time, and the branching factor over the
// candidate lists.
struct EscalaRecord {
  double IterationBest = 0;
  double RunBest = 0;
  double Mean = 0;
  double Branching = 0;
  double Seconds = 0;
};

struct EscalaResult {
  double Best = 0;                 // the run's best length
  std::vector<std::int32_t> Tour;  // its tour, cities 0..n-1
  std::int64_t BestIteration = 0;  // the iteration that found it (0: the start tour)
  double BestSeconds = 0;          // when it was found
  std::int64_t Iterations = 0;
  double Seconds = 0;
  bool Stopped = false;  // ended by the stop request
  std::vector<EscalaRecord> History;
};

// What a trial tells while it runs; read from another thread.
struct EscalaProgress {
  std::atomic<std::int64_t> Iteration{0};
  std::atomic<double> Best{0};
};

// Whether the engine has the rule (its update over candidate edges).
bool EscalaHasRule(AlgorithmKind kind);

// One trial: trial number `trial` (its ants' random streams come from it), until its iterations,
// its seconds or its target are reached, or `stop` is set. The instance and the lists are shared
// read-only by the trials that run at once.
EscalaResult RunEscalaTrial(const Instance& instance, const CandidateLists& lists,
                            const EscalaSettings& settings, std::int64_t trial,
                            const std::atomic<bool>& stop, EscalaProgress* progress = nullptr);
