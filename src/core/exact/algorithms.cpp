#include "src/core/exact/algorithms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numeric>
#include <vector>

#include "src/core/exact/colony.h"
#include "src/core/search/tour.h"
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

void ClampTrails(ProblemState& state, const RuleRunState& rules) {
  const int n = state.CityCount;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      double& trail = state.Trail[i][j];
      if (trail > rules.TrailMax) trail = rules.TrailMax;
      if (trail < rules.TrailMin) trail = rules.TrailMin;
    }
  }
}

void CopyTour(const ProblemState& state, const Slots<std::int32_t>& from, Slots<std::int32_t>& to) {
  for (int p = 1; p <= state.CityCount; ++p) to[p] = from[p];
}

// Which tour lays trail in this iteration, by the authors' schedule: mostly the iteration's best,
// every so often the best since the latest re-start. With 2-opt the restart-best takes over as
// the run ages.
bool RestartBestDeposits(const ProblemState& state, const RuleRunState& rules) {
  int every = 25;
  if (state.Search != LocalSearch::None) {
    const int age = state.IterationCount - rules.RestartIteration;
    every = age < 25 ? 25 : age < 75 ? 5 : age < 125 ? 3 : age < 250 ? 2 : 1;
  }
  return state.IterationCount % every == 0;
}

void MmasDeposit(ProblemState& state, RuleRunState& rules, double runBestBefore) {
  if (state.BestLengthGlobal < runBestBefore) SetMmasBounds(state, rules, state.BestLengthGlobal);
  if (state.BestLengthIteration < rules.RestartBestLength) {
    rules.RestartBestLength = state.BestLengthIteration;
    rules.RestartBestIteration = state.IterationCount;
    CopyTour(state, state.BestTourIteration, rules.RestartBestTour);
  }
  const bool restartBest = RestartBestDeposits(state, rules);
  const Slots<std::int32_t>& tour = restartBest ? rules.RestartBestTour : state.BestTourIteration;
  const double length = restartBest ? rules.RestartBestLength : state.BestLengthIteration;
  // A tour through cities that all stand in one place lays nothing, as in AS.
  if (length > 0) DepositTour(state, tour, StoreReal(Divide(1.0L, length)));
  EvaporateAndAddDeposits(state);
  ClampTrails(state, rules);

  if (state.IterationCount % MmasRestartEvery == 0 &&
      state.IterationCount - rules.RestartBestIteration > MmasRestartAge &&
      BranchingFactor(state) < MmasRestartBranching) {
    FillTrail(state, rules.TrailMax);
    rules.RestartIteration = state.IterationCount;
    rules.RestartBestIteration = state.IterationCount;
    rules.RestartBestLength = LengthSentinel;
    ++rules.Restarts;
  }
}

// --- ACS ----------------------------------------------------------------------------------------

// The visibility eta^beta of every edge as a stored value; an edge between two cities at one place
// is never weighed (the ant takes it outright), so it keeps 0.
void ComputeAcsVisibility(const ProblemState& state, RuleRunState& work) {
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

void WeighAcsEdge(const ProblemState& state, RuleRunState& work, int a, int b) {
  const double trail = state.Trail[a][b];
  const long double power = state.Alfa == 1 ? trail : Power(trail, state.Alfa);
  const double weight = StoreRealInline(power * work.acsVisibility[a][b]);
  work.acsWeight[a][b] = work.acsWeight[b][a] = weight;
}

void AcsGlobalUpdate(ProblemState& state, RuleRunState& work) {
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

// --- BWAS ---------------------------------------------------------------------------------------

// [city]: its position 1..N in the run-best tour.
void PlacesInBest(const ProblemState& state, std::int32_t (&place)[ColonySlots]) {
  for (int p = 1; p <= state.CityCount; ++p) place[state.BestTourGlobal[p]] = p;
}

bool InBest(const ProblemState& state, const std::int32_t (&place)[ColonySlots], int a, int b) {
  const int n = state.CityCount;
  const int p = place[a];
  const Slots<std::int32_t>& best = state.BestTourGlobal;
  return best[p == n ? 1 : p + 1] == b || best[p == 1 ? n : p - 1] == b;
}

// Each city's trail row, with its chance, moves one edge to another city up or down by the
// same strength; a trail never goes below 0.
void MutateTrail(ProblemState& state, const RuleRunState& rules, RandomSource& random) {
  const int n = state.CityCount;
  const Slots<std::int32_t>& best = state.BestTourGlobal;
  long double sum = state.Trail[best[n]][best[1]];
  for (int p = 1; p < n; ++p) sum += state.Trail[best[p]][best[p + 1]];
  // 0 at the first update after a start or a restart; the iteration count has been raised.
  const int age = state.IterationCount - 1 - rules.RestartIteration;
  const long double grown =
      age >= BwasMutationRamp ? 1.0L : age / static_cast<long double>(BwasMutationRamp);
  const double strength = StoreReal(BwasMutationScale * grown * sum / n);
  const double chance = BwasRowMutationChance(state.AntCount, n);
  for (int i = 1; i <= n; ++i) {
    if (!(random.Next() < chance)) continue;
    int j = 1 + static_cast<int>(random.Next() * (n - 1));
    if (j > n - 1) j = n - 1;
    if (j >= i) ++j;
    const long double old = state.Trail[i][j];
    double trail = StoreReal(random.Next() < 0.5 ? old + strength : old - strength);
    if (trail < 0) trail = 0;
    state.Trail[i][j] = trail;
    state.Trail[j][i] = trail;
  }
}

// --- Or-opt, alone or with 2-opt ----------------------------------------------------------------

void ImproveToursOfAnySize(ProblemState& state, ColonyWorkspace& work) {
  const int n = state.CityCount;
  const int m = state.AntCount;
  CheckCount(n);
  CheckCount(m);
  if (state.IterationCount == 0 || work.anySize == nullptr || work.anySize->CityCount() != n ||
      work.anySizeDistance != &state.Distance) {
    const int width = TwoOptNeighbours;
    const int used = work.twoOpt.neighbourCount;
    for (int city = 1; city <= n; ++city) {
      for (int k = 0; k < used; ++k) {
        work.anySizeNeighbours[(city - 1) * width + k] = work.twoOpt.neighbours[city][k] - 1;
      }
    }
    work.anySize = std::make_unique<TourImprover<SlotDistance>>(
        n, work.anySizeNeighbours, width, used, SlotDistance{&state.Distance});
    work.anySizeDistance = &state.Distance;
    work.anySizeTour.reserve(CityCapacity);
  }
  std::vector<std::int32_t>& tour = work.anySizeTour;
  for (int k = 1; k <= m; ++k) {
    Slots<std::int32_t>& ant = state.AntTour[k];
    tour.resize(static_cast<std::size_t>(n));
    for (int p = 1; p <= n; ++p) tour[static_cast<std::size_t>(p - 1)] = ant[p] - 1;
    work.anySize->Improve(tour, state.Search);
    for (int p = 1; p <= n; ++p) ant[p] = tour[static_cast<std::size_t>(p - 1)] + 1;
  }
}

}  // namespace

int EdgesOutsideBest(const ProblemState& state, int ant) {
  const int n = state.CityCount;
  CheckCount(n);
  if (n < 2) return 0;
  std::int32_t place[ColonySlots] = {};
  PlacesInBest(state, place);
  const Slots<std::int32_t>& tour = state.AntTour[ant];
  int outside = InBest(state, place, tour[n], tour[1]) ? 0 : 1;
  for (int p = 1; p < n; ++p) outside += InBest(state, place, tour[p], tour[p + 1]) ? 0 : 1;
  return outside;
}

double NearestNeighbourLength(const SlotMatrix<double>& distance, int n) {
  CheckCount(n);
  if (n < 2) return 0;
  const auto between = [&distance](int a, int b) { return distance[a + 1][b + 1]; };
  std::vector<int> order;
  NearestNeighbourTour(n, 0, between, order);
  // Its edges in the order the ant walks them, the way back to city 1 last: the closed length of
  // the tour that starts at the second city.
  std::rotate(order.begin(), order.begin() + 1, order.end());
  return ClosedLength(order.data(), n, between, [](long double sum) { return StoreReal(sum); });
}

double NearestNeighbourLength(const ProblemState& state) {
  return NearestNeighbourLength(state.Distance, state.CityCount);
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

void SetMmasBounds(const ProblemState& state, RuleRunState& rules, double best) {
  rules.TrailMax = StoreReal(Divide(1.0L, Evaporation(state) * best));
  rules.TrailMin = MmasLowerBound(state, rules.TrailMax);
}

int ChooseAcsCity(const ProblemState& state, const RuleRunState& work, int from,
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

void AcsLocalUpdate(ProblemState& state, RuleRunState& work, int a, int b) {
  const double trail = StoreRealInline((1.0L - AcsXi) * state.Trail[a][b] +
                                       static_cast<long double>(AcsXi) * work.TrailStart);
  state.Trail[a][b] = trail;
  state.Trail[b][a] = trail;
  WeighAcsEdge(state, work, a, b);
}

double PlainStartTrail(const ProblemState& state, const SlotMatrix<double>&, RuleRunState&) {
  return state.C;
}

double MmasStartTrail(const ProblemState& state, const SlotMatrix<double>& distance,
                      RuleRunState& rules) {
  SetMmasBounds(state, rules, NearestNeighbourLength(distance, state.CityCount));
  rules.RestartBestLength = LengthSentinel;
  rules.TrailStart = rules.TrailMax;
  return rules.TrailStart;
}

double AcsStartTrail(const ProblemState& state, const SlotMatrix<double>& distance,
                     RuleRunState& rules) {
  const double nearest = NearestNeighbourLength(distance, state.CityCount);
  rules.RestartBestLength = LengthSentinel;
  rules.TrailStart = StoreReal(Divide(1.0L, static_cast<long double>(state.CityCount) * nearest));
  return rules.TrailStart;
}

double BwasStartTrail(const ProblemState& state, const SlotMatrix<double>&, RuleRunState& rules) {
  rules.TrailStart = state.C;
  return rules.TrailStart;
}

void ConstructAcsTours(ProblemState& state, ColonyWorkspace& work, RuleRunState& rules,
                       RandomSource& random) {
  const int n = state.CityCount;
  const int m = state.AntCount;
  CheckCount(n);
  CheckCount(m);
  // Every later change of a trail weighs its edge anew: the local updates and the global one.
  if (state.IterationCount == 0) {
    ComputeAcsVisibility(state, rules);
    for (int i = 1; i <= n; ++i) {
      for (int j = i + 1; j <= n; ++j) WeighAcsEdge(state, rules, i, j);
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
      const int next = ChooseAcsCity(state, rules, from, work.unvisited[k], random);
      tour[s] = next;
      work.unvisited[k] &= ~(std::uint64_t{1} << next);
      AcsLocalUpdate(state, rules, from, next);
    }
  }
  if (n >= 2) {
    for (int k = 1; k <= m; ++k) {
      AcsLocalUpdate(state, rules, state.AntTour[k][n], state.AntTour[k][1]);
    }
  }
}

void ConstructAntTours(ProblemState& state, ColonyWorkspace& work, RuleRunState& /*rules*/,
                       RandomSource& random) {
  ConstructTours(state, work, random);
}

void ApplyLocalSearch(ProblemState& state, ColonyWorkspace& work) {
  if (state.Search == LocalSearch::None) return;
  // The distances stay the same for a whole run, and so do the neighbour lists.
  if (state.IterationCount == 0) BuildNeighbourLists(state, work.twoOpt);
  // The window's own 2-opt stays as it is, so that its runs stay the same.
  if (state.Search == LocalSearch::TwoOpt) {
    ImproveTours(state, work.twoOpt);
  } else {
    ImproveToursOfAnySize(state, work);
  }
}

void AsUpdate(ProblemState& state, RuleRunState& /*rules*/, RandomSource& /*random*/) {
  UpdateTrailAndBestTours(state);
}

void EasUpdate(ProblemState& state, RuleRunState& /*rules*/, RandomSource& /*random*/) {
  MeasureToursAndDeposit(state);
  RecordBestTours(state);
  const double best = state.BestLengthGlobal;
  if (best > 0) {
    DepositTour(state, state.BestTourGlobal,
                StoreReal(Divide(ElitistWeight(state) * static_cast<long double>(state.Q), best)));
  }
  EvaporateAndAddDeposits(state);
}

void MmasUpdate(ProblemState& state, RuleRunState& rules, RandomSource& /*random*/) {
  const double runBestBefore = state.IterationCount == 0 ? LengthSentinel : state.BestLengthGlobal;
  MeasureTours(state);
  RecordBestTours(state);
  MmasDeposit(state, rules, runBestBefore);
}

void AcsUpdate(ProblemState& state, RuleRunState& rules, RandomSource& /*random*/) {
  MeasureTours(state);
  RecordBestTours(state);
  AcsGlobalUpdate(state, rules);
}

void RasUpdate(ProblemState& state, RuleRunState& /*rules*/, RandomSource& /*random*/) {
  MeasureTours(state);
  RecordBestTours(state);
  const int m = state.AntCount;
  CheckCount(m);
  // The ants by their tours' lengths, ties to the smaller number.
  std::array<int, CityCapacity> order{};
  std::iota(order.begin(), order.begin() + m, 1);
  std::stable_sort(order.begin(), order.begin() + m,
                   [&state](int a, int b) { return state.TourLength[a] < state.TourLength[b]; });
  const int w = state.RankWeight;
  const auto q = static_cast<long double>(state.Q);
  // A tour through cities that all stand in one place lays nothing, as in AS.
  for (int r = 1; r < w && r <= m; ++r) {
    const int ant = order[static_cast<std::size_t>(r - 1)];
    const double length = state.TourLength[ant];
    if (length > 0) DepositTour(state, state.AntTour[ant], StoreReal(Divide((w - r) * q, length)));
  }
  const double best = state.BestLengthGlobal;
  if (best > 0) DepositTour(state, state.BestTourGlobal, StoreReal(Divide(w * q, best)));
  EvaporateAndAddDeposits(state);
}

void BwasUpdate(ProblemState& state, RuleRunState& rules, RandomSource& random) {
  MeasureTours(state);
  RecordBestTours(state);
  const int n = state.CityCount;
  const int m = state.AntCount;
  CheckCount(m);
  const double best = state.BestLengthGlobal;
  // A tour through cities that all stand in one place lays nothing, as in AS.
  if (best > 0) {
    DepositTour(state, state.BestTourGlobal,
                StoreReal(Divide(static_cast<long double>(state.Q), best)));
  }
  EvaporateAndAddDeposits(state);
  if (n < 2 || m < 1) return;
  // The iteration's worst ant, ties to the smaller number: its edges that the run-best tour lacks
  // evaporate once more.
  int worst = 1;
  for (int k = 2; k <= m; ++k) {
    if (state.TourLength[k] > state.TourLength[worst]) worst = k;
  }
  std::int32_t place[ColonySlots] = {};
  PlacesInBest(state, place);
  const Slots<std::int32_t>& tour = state.AntTour[worst];
  const auto persistence = static_cast<long double>(state.P);
  int outside = 0;
  const auto evaporate = [&](int a, int b) {
    if (InBest(state, place, a, b)) return;
    ++outside;
    const double trail = StoreReal(persistence * state.Trail[a][b]);
    state.Trail[a][b] = trail;
    state.Trail[b][a] = trail;
  };
  for (int p = 1; p < n; ++p) evaporate(tour[p], tour[p + 1]);
  evaporate(tour[n], tour[1]);
  // The worst tour all but the best one: the colony has settled, and starts afresh.
  if (outside < BwasRestartShare * n) {
    FillTrail(state, rules.TrailStart);
    rules.RestartIteration = state.IterationCount;
    ++rules.Restarts;
    return;
  }
  MutateTrail(state, rules, random);
}
