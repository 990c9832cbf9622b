// Run start and the trail update with the best tours; the construction has files of its own,
// exactsteps.cpp and quicksteps.cpp.
#include "src/core/exact/colony.h"

#include <cmath>
#include <cstdint>

#include "src/core/support/support.h"

namespace {

[[gnu::always_inline]] inline double Stored(long double value) {
  return StoreRealInline(value);
}

}  // namespace

SlotMatrix<double> RunDistances(const ProblemState& state) {
  const int n = state.CityCount;
  CheckCount(n);
  SlotMatrix<double> distance{};
  for (int i = 1; i < n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      const long double dx = static_cast<long double>(state.CityX[i]) - state.CityX[j];
      const long double dy = static_cast<long double>(state.CityY[i]) - state.CityY[j];
      distance[i][j] = StoreReal(std::sqrt(Power(dx, 2) + Power(dy, 2)));
      distance[j][i] = distance[i][j];
    }
  }
  return distance;
}

void StartRunOn(ProblemState& state, const SlotMatrix<double>& distance, double trail) {
  const int n = state.CityCount;
  CheckCount(n);
  state.IterationCount = 0;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      state.Distance[i][j] = distance[i][j];
      state.Trail[i][j] = trail;
    }
  }
}

void StartRun(ProblemState& state) {
  // The distances are computed apart first: a start that fails leaves nothing of a run behind.
  StartRunOn(state, RunDistances(state), state.C);
}

namespace {

// Ants whose lengths are summed in one loop, so that their addition chains overlap.
constexpr int kLengthGroup = 8;

// The length of ant k's tour as stored, raising where the sum leaves the double range.
double StoredLength(const ProblemState& state, int k) {
  const int n = state.CityCount;
  const Slots<std::int32_t>& tour = state.AntTour[k];
  double length = state.Distance[tour[n]][tour[1]];
  for (int p = 1; p < n; ++p) {
    length = Stored(static_cast<long double>(length) + state.Distance[tour[p]][tour[p + 1]]);
  }
  return length;
}

// The same lengths for the ants from `first` on (past the last ant, the last ant again), without
// raising: false where a tour holds a number that is no city or a sum leaves the double range,
// which the stored way then meets in its own order.
bool PlainLengths(const ProblemState& state, int first, double (&lengths)[kLengthGroup]) {
  const int n = state.CityCount;
  const int m = state.AntCount;
  if (n < 1 || n > CityCapacity) return false;
  const std::int32_t* tours[kLengthGroup];
  for (int g = 0; g < kLengthGroup; ++g) {
    tours[g] = &state.AntTour[first + g <= m ? first + g : m][1];
  }
  // One test for all positions, so that the loop has no branch and runs four at a time.
  std::uint32_t outside = 0;
  for (int g = 0; g < kLengthGroup; ++g) {
    for (int p = 0; p < n; ++p) {
      outside |= static_cast<std::uint32_t>(static_cast<std::uint32_t>(tours[g][p]) - 1U >=
                                            std::uint32_t{CityCapacity});
    }
  }
  if (outside != 0) return false;
  const double* rows[ColonySlots];
  for (int city = 1; city <= CityCapacity; ++city) rows[city] = &state.Distance[city][1];
  for (int g = 0; g < kLengthGroup; ++g) lengths[g] = rows[tours[g][n - 1]][tours[g][0] - 1];
  for (int p = 0; p + 1 < n; ++p) {
    for (int g = 0; g < kLengthGroup; ++g) {
      lengths[g] = static_cast<double>(static_cast<long double>(lengths[g]) +
                                       rows[tours[g][p]][tours[g][p + 1] - 1]);
    }
  }
  // A sum that once leaves the double range never comes back to a finite value.
  for (const double length : lengths) {
    if (!std::isfinite(length)) return false;
  }
  return true;
}

// Lays `share` on both directions of every edge of a closed tour of n cities, each deposit
// rounded as stored: the edges in tour order, then the closing one. `city(p)` is the city at
// position p of 1..n, `deposit(a, b)` the deposit on the edge from a to b; they reach the state
// through its checked slots, or through plain rows where the tour's cities were checked before.
template <typename City, typename Deposit>
[[gnu::always_inline]] inline void LayTrail(int n, double share, City city, Deposit deposit) {
  const auto lay = [share, &deposit](int a, int b) {
    double& here = deposit(a, b);
    here = Stored(static_cast<long double>(here) + share);
    deposit(b, a) = here;
  };
  for (int p = 1; p < n; ++p) lay(city(p), city(p + 1));
  lay(city(1), city(n));
}

// The same through the state's checked slots.
[[gnu::always_inline]] inline void LayTrailChecked(ProblemState& state,
                                                   const Slots<std::int32_t>& tour, double share) {
  LayTrail(
      state.CityCount, share, [&tour](int p) { return tour[p]; },
      [&state](int a, int b) -> double& { return state.TrailDeposit[a][b]; });
}

// Each ant's tour length, and with `deposit` the trail it lays.
void MeasureTours(ProblemState& state, bool deposit) {
  const int n = state.CityCount;
  const int m = state.AntCount;
  // The run best starts afresh with the run's first iteration, before anything of it can fail.
  if (state.IterationCount == 0) state.BestLengthGlobal = LengthSentinel;
  double lengths[kLengthGroup] = {};
  bool plain = false;
  double* rows[ColonySlots] = {};
  for (int city = 1; city <= CityCapacity; ++city) rows[city] = &state.TrailDeposit[city][1];
  for (int k = 1; k <= m; ++k) {
    const int lane = (k - 1) % kLengthGroup;
    if (lane == 0) plain = PlainLengths(state, k, lengths);
    const Slots<std::int32_t>& tour = state.AntTour[k];
    const double length = plain ? lengths[lane] : StoredLength(state, k);
    state.TourLength[k] = length;
    if (!deposit) continue;

    // A tour through cities that all stand in one place has no length to divide by; it lays
    // nothing, like a share of 0.
    if (length == 0) continue;
    const double share = Stored(DivideInline(state.Q, length));
    if (share == 0) continue;
    if (plain) {
      // The plain lengths checked that every position holds a city number within the capacity.
      const std::int32_t* const cities = &tour[1];
      LayTrail(
          n, share, [cities](int p) { return cities[p - 1]; },
          [&rows](int a, int b) -> double& { return rows[a][b - 1]; });
      continue;
    }
    LayTrailChecked(state, tour, share);
  }
}

}  // namespace

void MeasureToursAndDeposit(ProblemState& state) {
  MeasureTours(state, true);
}

void MeasureTours(ProblemState& state) {
  MeasureTours(state, false);
}

void DepositTour(ProblemState& state, const Slots<std::int32_t>& tour, double share) {
  const int n = state.CityCount;
  CheckCount(n);
  if (n < 2) return;
  LayTrailChecked(state, tour, share);
}

void EvaporateAndAddDeposits(ProblemState& state) {
  const int n = state.CityCount;
  CheckCount(n);
  // The count was checked against the capacity: the rows are indexed without checks.
  double* rows[ColonySlots] = {};
  for (int city = 1; city <= n; ++city) rows[city] = &state.Trail[city][1];
  const long double persistence = state.P;
  for (int i = 1; i < n; ++i) {
    double* const trails = rows[i];
    const double* const deposits = &state.TrailDeposit[i][1];
    for (int j = i + 1; j <= n; ++j) {
      trails[j - 1] = Stored(persistence * trails[j - 1] + deposits[j - 1]);
      rows[j][i - 1] = trails[j - 1];
    }
  }
}

void RecordBestTours(ProblemState& state) {
  const int n = state.CityCount;
  const int m = state.AntCount;
  state.BestLengthIteration = LengthSentinel;
  for (int k = 1; k <= m; ++k) {
    if (state.TourLength[k] < state.BestLengthIteration) {
      state.BestLengthIteration = state.TourLength[k];
      state.BestAnt = k;
      for (int p = 1; p <= n; ++p) state.BestTourIteration[p] = state.AntTour[k][p];
    }
  }
  for (int k = 1; k <= m; ++k) {
    if (state.TourLength[k] < state.BestLengthGlobal) {
      state.BestLengthGlobal = state.TourLength[k];
      state.BestAnt = k;
      for (int p = 1; p <= n; ++p) state.BestTourGlobal[p] = state.AntTour[k][p];
    }
  }
  ++state.IterationCount;
}

void UpdateTrailAndBestTours(ProblemState& state) {
  MeasureToursAndDeposit(state);
  EvaporateAndAddDeposits(state);
  RecordBestTours(state);
}

double MeanTourLength(const ProblemState& state) {
  const int m = state.AntCount;
  CheckCount(m);
  if (m < 1) return 0;
  double sum = 0;
  for (int k = 1; k <= m; ++k) sum += state.TourLength[k];
  if (std::isfinite(sum)) return sum / m;
  long double wide = 0;
  for (int k = 1; k <= m; ++k) wide += state.TourLength[k];
  return static_cast<double>(wide / m);
}

double BranchingFactor(const ProblemState& state, double lambda) {
  const int n = state.CityCount;
  if (n < 2 || n > CityCapacity) return 0;
  // The diagonal is left out by taking the row's other values in its place: a copy of the first
  // other edge changes neither the least nor the greatest trail, and its count is taken off.
  int total = 0;
  for (int i = 1; i <= n; ++i) {
    const double* const trails = &state.Trail[i][1];
    const int other = i == 1 ? 1 : 0;
    double low = trails[other];
    double high = low;
    for (int j = 0; j < n; ++j) {
      const double trail = j == i - 1 ? trails[other] : trails[j];
      low = trail < low ? trail : low;
      high = trail > high ? trail : high;
    }
    const double threshold = low + lambda * (high - low);
    int count = 0;
    for (int j = 0; j < n; ++j) count += trails[j] >= threshold ? 1 : 0;
    total += count - (trails[i - 1] >= threshold ? 1 : 0);
  }
  return static_cast<double>(total) / n;
}
