#include "src/core/exact/algorithms.h"

#include <bit>
#include <cctype>
#include <cmath>

#include "src/core/exact/colony.h"
#include "src/core/search/twoopt.h"

namespace {

// rho, the share of the trail that evaporates: 1 - P.
long double Evaporation(const ProblemState& state) {
  return 1.0L - state.P;
}

void FillTrail(ProblemState& state, double value) {
  const int n = state.CityCount;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) state.Trail[i][j] = value;
  }
}

// --- MMAS ---------------------------------------------------------------------------------------

void ClampTrails(ProblemState& state) {
  const int n = state.CityCount;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      double& trail = state.Trail[i][j];
      if (trail > state.TrailMax) trail = state.TrailMax;
      if (trail < state.TrailMin) trail = state.TrailMin;
    }
  }
}

void CopyTour(const ProblemState& state, const Slots<std::int32_t>& from, Slots<std::int32_t>& to) {
  for (int p = 1; p <= state.CityCount; ++p) to[p] = from[p];
}

// Which tour lays trail in this iteration, by the authors' schedule: mostly the iteration's best,
// every so often the best since the latest re-start. With 2-opt the restart-best takes over as
// the run ages.
bool RestartBestDeposits(const ProblemState& state) {
  int every = 25;
  if (state.TwoOpt) {
    const int age = state.IterationCount - state.RestartIteration;
    every = age < 25 ? 25 : age < 75 ? 5 : age < 125 ? 3 : age < 250 ? 2 : 1;
  }
  return state.IterationCount % every == 0;
}

void MmasUpdate(ProblemState& state, double runBestBefore) {
  if (state.BestLengthGlobal < runBestBefore) SetMmasBounds(state, state.BestLengthGlobal);
  if (state.BestLengthIteration < state.RestartBestLength) {
    state.RestartBestLength = state.BestLengthIteration;
    state.RestartBestIteration = state.IterationCount;
    CopyTour(state, state.BestTourIteration, state.RestartBestTour);
  }
  const bool restartBest = RestartBestDeposits(state);
  const Slots<std::int32_t>& tour = restartBest ? state.RestartBestTour : state.BestTourIteration;
  const double length = restartBest ? state.RestartBestLength : state.BestLengthIteration;
  // A tour through cities that all stand in one place lays nothing, as in AS.
  if (length > 0) DepositTour(state, tour, StoreReal(Divide(1.0L, length)));
  EvaporateAndAddDeposits(state);
  ClampTrails(state);

  if (state.IterationCount % MmasRestartEvery == 0 &&
      state.IterationCount - state.RestartBestIteration > MmasRestartAge &&
      BranchingFactor(state) < MmasRestartBranching) {
    FillTrail(state, state.TrailMax);
    state.RestartIteration = state.IterationCount;
    state.RestartBestIteration = state.IterationCount;
    state.RestartBestLength = LengthSentinel;
    ++state.Restarts;
  }
}

// --- ACS ----------------------------------------------------------------------------------------

// The visibility eta^beta of every edge as a stored value; an edge between two cities at one place
// is never weighed (the ant takes it outright), so it keeps 0.
void ComputeAcsVisibility(const ProblemState& state, ColonyWorkspace& work) {
  const int n = state.CityCount;
  for (int i = 1; i <= n; ++i) work.acsTwin[i] = false;
  for (int i = 1; i <= n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      const double distance = state.Distance[i][j];
      if (distance == 0) work.acsTwin[i] = work.acsTwin[j] = true;
      const double visibility =
          distance == 0 ? 0 : StoreReal(Power(Divide(1.0L, distance), state.Beta));
      work.acsVisibility[i][j] = work.acsVisibility[j][i] = visibility;
    }
  }
}

void WeighAcsEdge(const ProblemState& state, ColonyWorkspace& work, int a, int b) {
  const double trail = state.Trail[a][b];
  const long double power = state.Alfa == 1 ? trail : Power(trail, state.Alfa);
  const double weight = StoreRealInline(power * work.acsVisibility[a][b]);
  work.acsWeight[a][b] = work.acsWeight[b][a] = weight;
}

void ConstructAcsTours(ProblemState& state, ColonyWorkspace& work, RandomSource& random) {
  const int n = state.CityCount;
  const int m = state.AntCount;
  CheckCount(n);
  CheckCount(m);
  // Every later change of a trail weighs its edge anew: the local updates and the global one.
  if (state.IterationCount == 0) {
    ComputeAcsVisibility(state, work);
    for (int i = 1; i <= n; ++i) {
      for (int j = i + 1; j <= n; ++j) WeighAcsEdge(state, work, i, j);
    }
  }
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) state.TrailDeposit[i][j] = 0;
  }
  // The start cities as the Ant System draws them.
  PlaceAntsAtStart(state, work, random);
  // The ants step together, so that each sees the local updates of the ants before it.
  for (int s = 2; s <= n; ++s) {
    for (int k = 1; k <= m; ++k) {
      Slots<std::int32_t>& tour = state.AntTour[k];
      const int from = tour[s - 1];
      state.CurrentCity = from;
      const int next = ChooseAcsCity(state, work, from, work.unvisited[k], random);
      tour[s] = next;
      work.unvisited[k] &= ~(std::uint64_t{1} << next);
      AcsLocalUpdate(state, work, from, next);
    }
  }
  if (n >= 2) {
    for (int k = 1; k <= m; ++k) {
      AcsLocalUpdate(state, work, state.AntTour[k][n], state.AntTour[k][1]);
    }
  }
}

void AcsGlobalUpdate(ProblemState& state, ColonyWorkspace& work) {
  const int n = state.CityCount;
  const double length = state.BestLengthGlobal;
  if (n < 2 || !(length > 0)) return;
  const long double share = Evaporation(state) * Divide(1.0L, length);
  const Slots<std::int32_t>& tour = state.BestTourGlobal;
  auto update = [&state, &work, share](int a, int b) {
    const double trail = StoreReal(static_cast<long double>(state.P) * state.Trail[a][b] + share);
    state.Trail[a][b] = trail;
    state.Trail[b][a] = trail;
    WeighAcsEdge(state, work, a, b);
  };
  for (int p = 1; p < n; ++p) update(tour[p], tour[p + 1]);
  update(tour[n], tour[1]);
}

}  // namespace

const char* AlgorithmKindName(AlgorithmKind kind) {
  switch (kind) {
    case AlgorithmKind::AS:
      return "AS";
    case AlgorithmKind::EAS:
      return "EAS";
    case AlgorithmKind::MMAS:
      return "MMAS";
    case AlgorithmKind::ACS:
      return "ACS";
  }
  return "AS";
}

std::optional<AlgorithmKind> AlgorithmKindNamed(std::string_view name) {
  for (const AlgorithmKind kind :
       {AlgorithmKind::AS, AlgorithmKind::EAS, AlgorithmKind::MMAS, AlgorithmKind::ACS}) {
    const std::string_view known = AlgorithmKindName(kind);
    if (known.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < known.size(); ++i) {
      same = same && std::toupper(static_cast<unsigned char>(name[i])) == known[i];
    }
    if (same) return kind;
  }
  return std::nullopt;
}

std::string AlgorithmName(const ProblemState& state) {
  std::string name = AlgorithmKindName(state.Algorithm);
  if (state.TwoOpt) name += " + 2-opt";
  return name;
}

double NearestNeighbourLength(const ProblemState& state) {
  const int n = state.CityCount;
  CheckCount(n);
  if (n < 2) return 0;
  bool visited[CityCapacity + 1] = {};
  int city = 1;
  visited[1] = true;
  double length = 0;
  for (int step = 1; step < n; ++step) {
    int nearest = 0;
    for (int j = 1; j <= n; ++j) {
      if (!visited[j] &&
          (nearest == 0 || state.Distance[city][j] < state.Distance[city][nearest])) {
        nearest = j;
      }
    }
    length = StoreReal(static_cast<long double>(length) + state.Distance[city][nearest]);
    visited[nearest] = true;
    city = nearest;
  }
  return StoreReal(static_cast<long double>(length) + state.Distance[city][1]);
}

double ElitistWeight(const ProblemState& state) {
  return state.Elitists < 0 ? state.CityCount : state.Elitists;
}

double MmasLowerBound(const ProblemState& state, double upper) {
  const int n = state.CityCount;
  // The average number of choices an ant has along its tour.
  const long double choices = n / 2.0L;
  if (choices <= 1) return upper;
  const long double root = std::exp(std::log(static_cast<long double>(MmasPBest)) / n);
  const double lower = StoreReal(upper * (1 - root) / ((choices - 1) * root));
  // On a handful of cities the formula exceeds the upper bound: the trails are then all equal.
  return lower < upper ? lower : upper;
}

void SetMmasBounds(ProblemState& state, double best) {
  state.TrailMax = StoreReal(Divide(1.0L, Evaporation(state) * best));
  state.TrailMin = MmasLowerBound(state, state.TrailMax);
}

int ChooseAcsCity(const ProblemState& state, const ColonyWorkspace& work, int from,
                  std::uint64_t unvisited, RandomSource& random) {
  const int n = state.CityCount;
  CheckCount(n);
  if (from < 1 || from > n) throw RangeError();
  // Only cities 1..N may be chosen; anything else is no tour.
  const std::uint64_t cities = ((std::uint64_t{1} << n) - 1) << 1;
  if (unvisited == 0 || (unvisited & ~cities) != 0) throw RangeError();
  if ((unvisited & (unvisited - 1)) == 0) return std::countr_zero(unvisited);
  // A city where the ant stands has an unbounded visibility: it is taken at once, as in AS.
  if (work.acsTwin[from]) {
    const double* const distances = &state.Distance[from][1];
    for (std::uint64_t left = unvisited; left != 0; left &= left - 1) {
      const int city = std::countr_zero(left);
      if (distances[city - 1] == 0) return city;
    }
  }
  const double* const weights = work.acsWeight[from];

  if (random.Next() < state.Q0) {
    int best = std::countr_zero(unvisited);
    double heaviest = weights[best];
    for (std::uint64_t left = unvisited & (unvisited - 1); left != 0; left &= left - 1) {
      const int city = std::countr_zero(left);
      const double weight = weights[city];
      if (weight > heaviest) {
        heaviest = weight;
        best = city;
      }
    }
    return best;
  }
  int candidates[CityCapacity] = {};
  double running[CityCapacity] = {};
  int count = 0;
  double total = 0;
  for (std::uint64_t left = unvisited; left != 0; left &= left - 1) {
    const int city = std::countr_zero(left);
    candidates[count] = city;
    total += weights[city];
    running[count++] = total;
  }
  // Finite weights sum beyond the double range only to an infinity, which raises here.
  total = StoreReal(total);
  const double draw = random.Next();
  // Weights that all vanished leave the choice to chance alone.
  if (!(total > 0)) {
    const auto index = static_cast<int>(draw * count);
    return candidates[index < count ? index : count - 1];
  }
  const double target = draw * total;
  for (int i = 0; i < count; ++i) {
    if (running[i] > target) return candidates[i];
  }
  // Rounding may leave the target on the last sum; the last candidate owns it.
  return candidates[count - 1];
}

void AcsLocalUpdate(ProblemState& state, ColonyWorkspace& work, int a, int b) {
  const double trail = StoreRealInline((1.0L - AcsXi) * state.Trail[a][b] +
                                       static_cast<long double>(AcsXi) * state.TrailStart);
  state.Trail[a][b] = trail;
  state.Trail[b][a] = trail;
  WeighAcsEdge(state, work, a, b);
}

void StartAlgorithmRun(ProblemState& state) {
  if (state.Algorithm == AlgorithmKind::AS || state.Algorithm == AlgorithmKind::EAS) {
    StartRun(state);
    return;
  }
  // The start trail is computed on a copy, so that a start that fails leaves nothing behind.
  ProblemState started = state;
  StartRun(started);
  const double nearest = NearestNeighbourLength(started);
  started.RestartIteration = 0;
  started.RestartBestIteration = 0;
  started.RestartBestLength = LengthSentinel;
  started.Restarts = 0;
  if (state.Algorithm == AlgorithmKind::MMAS) {
    SetMmasBounds(started, nearest);
    started.TrailStart = started.TrailMax;
  } else {
    started.TrailStart =
        StoreReal(Divide(1.0L, static_cast<long double>(started.CityCount) * nearest));
  }
  FillTrail(started, started.TrailStart);
  state = started;
}

void RunIteration(ProblemState& state, ColonyWorkspace& work, RandomSource& random) {
  if (state.Algorithm == AlgorithmKind::ACS) {
    ConstructAcsTours(state, work, random);
  } else {
    ConstructTours(state, work, random);
  }
  if (state.TwoOpt) {
    // The distances stay the same for a whole run, and so do the neighbour lists.
    if (state.IterationCount == 0) BuildNeighbourLists(state, work.twoOpt);
    ImproveTours(state, work.twoOpt);
  }
  switch (state.Algorithm) {
    case AlgorithmKind::AS:
      UpdateTrailAndBestTours(state);
      return;
    case AlgorithmKind::EAS: {
      MeasureToursAndDeposit(state);
      RecordBestTours(state);
      const double best = state.BestLengthGlobal;
      if (best > 0) {
        DepositTour(
            state, state.BestTourGlobal,
            StoreReal(Divide(ElitistWeight(state) * static_cast<long double>(state.Q), best)));
      }
      EvaporateAndAddDeposits(state);
      return;
    }
    case AlgorithmKind::MMAS: {
      const double runBestBefore =
          state.IterationCount == 0 ? LengthSentinel : state.BestLengthGlobal;
      MeasureTours(state);
      RecordBestTours(state);
      MmasUpdate(state, runBestBefore);
      return;
    }
    case AlgorithmKind::ACS:
      MeasureTours(state);
      RecordBestTours(state);
      AcsGlobalUpdate(state, work);
      return;
  }
}

RecommendedTexts RecommendedValues(AlgorithmKind kind, const ProblemState& state, char separator) {
  RecommendedTexts texts;
  texts.Alfa = FloatText(1, separator);
  texts.Beta = FloatText(2, separator);
  const int n = state.CityCount;
  const bool cities = n >= 1 && n <= CityCapacity;
  const int ants = kind == AlgorithmKind::ACS ? 10 : n;
  if (kind == AlgorithmKind::ACS || cities) texts.AntCount = IntText(ants);
  switch (kind) {
    case AlgorithmKind::AS:
    case AlgorithmKind::EAS:
      texts.P = FloatText(0.5, separator);
      texts.Q = FloatText(1, separator);
      break;
    case AlgorithmKind::MMAS:
      texts.P = FloatText(0.98, separator);
      break;
    case AlgorithmKind::ACS:
      texts.P = FloatText(0.9, separator);
      texts.Q0 = FloatText(0.9, separator);
      break;
  }
  // The start trail of AS, m / L_nn, and of EAS, (e + m) / (rho * L_nn), need the cities.
  if (UsesStartTrail(kind) && n >= 2 && n <= CityCapacity) {
    ProblemState measured = state;
    try {
      StartRun(measured);
      const double nearest = NearestNeighbourLength(measured);
      if (nearest > 0) {
        const long double start = kind == AlgorithmKind::AS ? n / static_cast<long double>(nearest)
                                                            : (n + n) / (0.5L * nearest);
        texts.C = FloatText(StoreReal(start), separator);
      }
    } catch (const ProgramError&) {
      // Cities too far apart to measure: the C box stays as it is.
    }
  }
  return texts;
}
