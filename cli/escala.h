// vorel-cli's trials on the engine for instances of any size: its settings from the options, with
// the engine's own defaults for what the command line leaves out, and the trials on threads.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/trials.h"
#include "src/core/escala/candidates.h"
#include "src/core/escala/engine.h"
#include "src/core/optimum/optimum.h"
#include "src/core/problem/citylist.h"
#include "src/core/problem/instance.h"

// The defaults that reach the engine's targets: what a user gets who gives only the file, --tempo
// and --tarefas.
inline constexpr AlgorithmKind EscalaDefaultRule = AlgorithmKind::MMAS;
inline constexpr LocalSearch EscalaDefaultSearch = LocalSearch::ThreeOptOrOpt;
inline constexpr double EscalaDefaultBeta = 3;
inline constexpr double EscalaDefaultPersistence = 0.9;
inline constexpr std::int32_t EscalaDefaultAnts = 8;

// The settings of one trial: the options, and the defaults above for what they leave out.
// `threads` serve that trial's ants.
EscalaSettings EscalaSettingsFor(const CliOptions& options, int threads);

// Trials FirstTrial .. FirstTrial + Trials - 1: as many at once as the jobs allow, the jobs left
// over serving the ants of each. A trial cut short by the stop request keeps its best so far,
// marked Interrupted.
std::vector<TrialResult> RunEscalaTrials(const CliOptions& options, const Instance& instance,
                                         const CandidateLists& lists, bool keepHistory,
                                         TrialProgress& progress);

// Reads the experiment's file for the engine the options and the file's size choose, and settles
// the engine (ResolveEngine). The window's reader serves every file it takes, as it always has, so
// that up to 42 cities nothing changes; a larger file goes to the reader of any size. Either the
// exit status of a refusal, its one line already on standard error, or nothing.
std::optional<int> ReadExperiment(CliOptions& options, CityList& cities, Instance& instance);

// "motor: escala; distâncias: EUC_2D (TSPLIB)", the first line of the output.
std::string EngineLine(const CliOptions& options, const Instance& instance);

// The whole experiment on the escala engine: its lines, table and files; the exit status.
int RunEscalaExperiment(const CliOptions& options, const Instance& instance,
                        TrialProgress& progress);

// How long --otimo proves, on either engine, before it settles for the best bound.
inline constexpr std::chrono::milliseconds OptimumTimeLimit = std::chrono::minutes(10);

// The proved optimum of the instance under its own metric (at most OptimumCapacity cities), on a
// thread of its own so that `stop` (Ctrl-C) cancels it within a few milliseconds.
OptimumResult ProveOptimum(const Instance& instance, const std::atomic<bool>& stop,
                           std::chrono::milliseconds limit = OptimumTimeLimit);
