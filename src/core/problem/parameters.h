// The colony's parameters as one value: what the parameter panel reads, what vorel-cli's options
// hold and what the tests build, with the panel's defaults.
#pragma once

#include <algorithm>
#include <cstdint>

// The colony's rule: the Ant System, or one of its successors.
enum class AlgorithmKind : std::int32_t {
  AS,    // the Ant System: every ant lays Q / its length
  EAS,   // elitist AS: AS, and the run-best tour lays e * Q / its length besides
  MMAS,  // MAX-MIN Ant System: one tour lays 1 / its length, trails kept within bounds
  ACS,   // Ant Colony System: greedy choices by q0, a local update, the run-best tour lays
  RAS,   // rank-based AS: the w - 1 best ants lay by their rank, the run-best tour w times
  BWAS,  // best-worst AS: the run-best tour lays, the worst tour's own edges evaporate twice, the
         // trail mutates, and it starts afresh when the best and the worst tours are close
};

// What improves each ant's tour before it is measured.
enum class LocalSearch : std::int32_t {
  None,
  TwoOpt,       // 2-opt over each city's nearest neighbours
  OrOpt,        // Or-opt: a segment of one to three cities moved, either way round
  TwoOptOrOpt,  // both, until neither improves
  // 2-opt, and where a 2-opt move does not pay, a second 2-opt move from its new edge's far end
  // that makes the pair pay: a sequential 3-opt move
  ThreeOpt,
  ThreeOptOrOpt,  // that and Or-opt, until neither improves
};

// The local search's name as the algorithm's name shows it: "2-opt"; empty for none.
constexpr const char* LocalSearchName(LocalSearch search) {
  switch (search) {
    case LocalSearch::None:
      return "";
    case LocalSearch::TwoOpt:
      return "2-opt";
    case LocalSearch::OrOpt:
      return "Or-opt";
    case LocalSearch::TwoOptOrOpt:
      return "2-opt + Or-opt";
    case LocalSearch::ThreeOpt:
      return "3-opt";
    case LocalSearch::ThreeOptOrOpt:
      return "3-opt + Or-opt";
  }
  return "";
}

// EAS's weight of the run-best tour's deposit when none is given: as many as the cities.
inline constexpr double ElitistsAsCities = -1;

// BWAS, with its authors' settings, on both engines: a city's trail row mutates with the chance
// that makes BwasMutationChance m / 2 rows of an iteration on average (as the ACO book's own code
// mutates: the same chance for every row shook n / 3 edges an iteration, and on kroA100 without
// local search the mean tour then grew through the run), one edge of it by up to
// BwasMutationScale times the mean trail of the run-best tour, the strength growing from 0 at the
// latest restart to the whole over BwasMutationRamp iterations (the authors grow it over the
// run's length, which a run of the window or one with a time limit does not have); and the trail
// starts afresh when the iteration's worst tour has fewer than BwasRestartShare of its edges (of
// those an ant may change, where it changes only some) outside the run-best one.
inline constexpr double BwasMutationChance = 0.3;
inline constexpr double BwasMutationScale = 4;
inline constexpr int BwasMutationRamp = 1000;
inline constexpr double BwasRestartShare = 0.05;
// BWAS's chance that one city's trail row mutates at an iteration of `ants` ants on `n` cities.
inline double BwasRowMutationChance(int ants, int n) {
  return std::min(1.0, BwasMutationChance * ants / (2.0 * n));
}

struct ColonyParameters {
  double Alfa = 1.0;           // exponent of the trail in the choice weight
  double Beta = 1.0;           // exponent of the visibility 1/distance
  double Q = 100.0;            // deposit constant: an ant lays Q / its tour length on each edge
  double P = 0.5;              // trail persistence: the fraction that survives one iteration
  std::int32_t AntCount = 10;  // ants M
  double C = 1.0e-6;           // trail on every edge at the start of a run
  AlgorithmKind Algorithm = AlgorithmKind::AS;
  LocalSearch Search = LocalSearch::None;
  double Q0 = 0.9;                     // ACS: the chance of taking the heaviest edge outright
  double Elitists = ElitistsAsCities;  // EAS: the weight e of the run-best tour's deposit
  std::int32_t RankWeight = 6;         // RAS: w, the ranks that lay

  bool operator==(const ColonyParameters&) const = default;
};

// The values a check can refuse, in the order the panel reads its boxes.
enum class ParameterField : std::int32_t {
  Alfa,
  Beta,
  Q,
  P,
  AntCount,
  C,
  XMax,
  YMax,
  Q0,
  Elitists,
  RankWeight,
};

enum class ParameterVerdict {
  Accepted,
  Incorrect,  // all parse, a condition fails: "Valor Incorreto!"
  Missing,    // a text does not parse: "Todos os valores devem ser especificados !!"
};

inline constexpr const char* IncorrectValueText = "Valor Incorreto!";
inline constexpr const char* MissingValueText = "Todos os valores devem ser especificados !!";
