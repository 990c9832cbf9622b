// The construction's exact steps, the reference the quick path must match: the lazy weighing and
// the stored bounds, in extended arithmetic. Also the construction's entry, which hands the
// construction to the quick path where the build has it and the map allows it.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "src/core/exact/colony.h"
#include "src/core/exact/tourbuilder.h"
#include "src/core/support/support.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if !defined(VOREL_QUICK_PATH)
#error "VOREL_QUICK_PATH must be set to 1 or 0 by the build"
#endif

namespace {

// Whether quicksteps.cpp is part of this build.
constexpr bool kQuickPathBuilt = VOREL_QUICK_PATH != 0;

// The wheel is decided without building it where that is safe. Bound i is 360 times the sum of
// the normalised weights of candidates 1..i, each rounded; it differs from 360 times a plain
// running sum of the raw weights divided by their plain total by a few units in the last place
// of 360, about 1e-11. The same holds for running sums added in any grouping: a sum of at most
// 48 non-negative terms, however grouped, lies within 47 units of 2^-53 of the total from the
// exact one. Where the running sums lie clearly (by a 2^-32 fraction of the total, that is 8e-8
// on the wheel) on one side of draw times the total, the bounds lie on the same side of the
// wheel position R = 360 * draw, and the choice is the same. Only a position within a hair of
// a bound, a total too small or too large for that reasoning, and the two-candidate step, whose
// weights are the ones left in ChoiceWeight, take the weight sum and bounds as stored values.
// The weights of the other steps are read by their own wheel only and weighed anew at the next
// step, so they are not stored.

// The exact steps, with the quick path's fallbacks among them.
struct ExactSteps : TourBuilder {
  // Forgets this construction's weights, and the visibilities after a change of BETA.
  void ResetConstruction() {
    const int n = state.CityCount;
    // The lazy weighing may compute visibilities for other distances: the quick path checks the
    // distances anew.
    work.distancesChecked = false;
    if (!(state.Beta == work.seenBeta)) {
      for (auto& row : work.seen) {
        for (bool& seen : row) seen = false;
      }
      work.seenBeta = state.Beta;
    }
    for (int i = 1; i <= n; ++i) {
      const Slots<double>& distances = state.Distance[i];
      bool twin = false;
      for (int j = 1; j <= n; ++j) {
        work.known[i][j] = 0;
        if (j != i && distances[j] == 0) twin = true;
      }
      work.hasTwin[i] = twin;
    }
  }

  // Power(trail, ALFA); the exponents 0 and 1, the usual ones, need no call: they give 1 and the
  // trail itself.
  static long double TrailPower(double trail, double alfa) {
    if (alfa == 1 && std::isfinite(trail)) return trail;
    if (alfa == 0 && !std::isnan(trail)) return 1;
    return Power(trail, alfa);
  }

  void WeighEdge(int from, int to) {
    const long double trail = TrailPower(state.Trail[from][to], state.Alfa);
    const double distance = state.Distance[from][to];
    if (!work.seen[from][to] || !(work.seenDistance[from][to] == distance)) {
      const long double visibility = Power(Divide(1.0L, distance), state.Beta);
      const auto stored = static_cast<double>(visibility);
      work.visibility[from][to] = work.visibility[to][from] = visibility;
      // The visibility as a double and the remainder, which has at most 11 significant bits and
      // so is a double too: their extended sum is the visibility again, exactly. Far below the
      // double range it need not be; a NaN then keeps the quick path, which weighs with the two,
      // away.
      auto high = static_cast<double>(visibility);
      const double low = std::isfinite(high) ? static_cast<double>(visibility - high) : 0.0;
      if (!(static_cast<long double>(high) + low == visibility)) {
        high = std::numeric_limits<double>::quiet_NaN();
      }
      work.visibilityHigh[from][to] = work.visibilityHigh[to][from] = high;
      work.visibilityLow[from][to] = work.visibilityLow[to][from] = low;
      work.storedVisibility[from][to] = work.storedVisibility[to][from] =
          std::isfinite(stored) ? stored : std::numeric_limits<double>::quiet_NaN();
      work.seenDistance[from][to] = work.seenDistance[to][from] = distance;
      work.seen[from][to] = work.seen[to][from] = true;
    }
    const double weight = Stored(trail * work.visibility[from][to]);
    work.weight[from][to] = work.weight[to][from] = weight;
    work.known[from][to] = work.known[to][from] = 1;
  }

  // The first candidate, in list order, that stands where the current city stands; or -1.
  int CoincidentCandidate(int from, const std::int32_t* candidates, int count) {
    if (!work.hasTwin[from]) return -1;
    const Slots<double>& distances = state.Distance[from];
    for (int i = 0; i < count; ++i) {
      if (distances[candidates[i]] == 0) return i;
    }
    return -1;
  }

  // Weighs the candidates in list order, as the stored arithmetic does, raising where it raises.
  double WeighStored(int from, const std::int32_t* candidates, int count) {
    double sum = 0;
    for (int i = 0; i < count; ++i) {
      const int city = candidates[i];
      if (work.known[from][city] == 0) WeighEdge(from, city);
      work.raw[i] = work.weight[from][city];
      sum = Stored(static_cast<long double>(sum) + work.raw[i]);
      work.running[i] = sum;
    }
    return sum;
  }

  // The same for the visibilities.
  double WeighVisibilityStored(int from, const std::int32_t* candidates, int count) {
    double sum = 0;
    for (int i = 0; i < count; ++i) {
      work.raw[i] = Stored(work.visibility[from][candidates[i]]);
      sum = Stored(static_cast<long double>(sum) + work.raw[i]);
      work.running[i] = sum;
    }
    return sum;
  }

  // Lists the candidates (the cities of `unvisited`, ascending), fills their raw weights and
  // returns their total: the plain sum, or the stored one where the plain one is not close enough.
  // The rules below always make it positive.
  double WeighCandidates(int from, std::uint64_t unvisited, int& count) {
    std::int32_t* const candidates = work.candidates;
    double* const raw = work.raw;
    double* const running = work.running;

    count = 0;
    if (work.hasTwin[from]) {
      for (std::uint64_t left = unvisited; left != 0; left &= left - 1) {
        candidates[count++] = std::countr_zero(left);
      }
      // A city at distance 0 has an unbounded visibility: it takes the whole wheel.
      if (const int twin = CoincidentCandidate(from, candidates, count); twin >= 0) {
        for (int i = 0; i < count; ++i) {
          raw[i] = i == twin ? 1.0 : 0.0;
          running[i] = i >= twin ? 1.0 : 0.0;
        }
        return 1;
      }
      count = 0;
    }

    const std::uint8_t* const known = work.known[from];
    const double* const edgeWeights = work.weight[from];
    double total = 0;
    for (std::uint64_t left = unvisited; left != 0; left &= left - 1) {
      const int city = std::countr_zero(left);
      candidates[count] = city;
      if (known[city] == 0) WeighEdge(from, city);
      raw[count] = edgeWeights[city];
      total += raw[count];
      running[count] = total;
      ++count;
      // Near overflow the stored sums decide where the error arises.
      if (total > kLargeTotal) {
        for (left &= left - 1; left != 0; left &= left - 1) {
          candidates[count++] = std::countr_zero(left);
        }
        return WeighStored(from, candidates, count);
      }
    }
    if (total > 0) return total;

    // No trail on any edge left (no start trail, or all of it evaporated): the ant goes by
    // visibility alone, as if every trail were equal, and by chance alone when even that vanishes.
    // Every candidate's visibility is known from the weighing above.
    const double* const visibility = work.storedVisibility[from];
    for (int i = 0; i < count; ++i) {
      raw[i] = visibility[candidates[i]];
      total += raw[i];
      running[i] = total;
      // A visibility beyond the double range, or a sum near it: the stored way raises the error.
      if (!(total <= kLargeTotal)) return WeighVisibilityStored(from, candidates, count);
    }
    if (total > 0) return total;
    // Weights of 1 normalise to the equal share 1 / K.
    for (int i = 0; i < count; ++i) {
      raw[i] = 1;
      running[i] = i + 1;
    }
    return count;
  }

  // The candidate (from 0) that owns the wheel position, on the bounds as stored.
  int ChooseOnBounds(double wheel, int count) const {
    const double sum = StoredWeightSum(count);
    // The bounds never decrease, so once a lower bound reaches the wheel position no later
    // candidate can own it.
    double lower = Stored(360.0L * NormalisedWeight(0, sum));
    for (int i = 1; i < count && lower < wheel; ++i) {
      const double upper = Stored(360.0L * NormalisedWeight(i, sum) + lower);
      if (wheel < upper) return i;
      lower = upper;
    }
    return 0;
  }

  // The same choice from the plain running sums, wherever they decide it (see above).
  int ChooseCandidate(double draw, double wheel, double total, int count) const {
    if (total >= kSmallTotal && total <= kLargeTotal) {
      const double* const running = work.running;
      const double target = draw * total;
      const double margin = total * 0x1p-32;
      // The running sums never decrease: the ones up to the target come first.
      int i = 0;
      for (int j = 0; j < count; ++j) i += running[j] <= target ? 1 : 0;
      const bool clearlyAfterPrevious = i == 0 || running[i - 1] < target - margin;
      const bool clearlyBeforeNext = i == count || running[i] > target + margin;
      // Beyond the last bound the first candidate owns the position.
      if (clearlyAfterPrevious && clearlyBeforeNext) return i == count ? 0 : i;
    }
    return ChooseOnBounds(wheel, count);
  }

  // Step s of ant k: places position s, or the last two positions when two candidates are left.
  void AdvanceAnt(int ant, int step) {
    Slots<std::int32_t>& tour = state.AntTour[ant];
    // Every index below is a city number of 1..N, and N was checked against the capacity.
    double* const weights = &state.ChoiceWeight[ant][1];
    const std::int32_t* const candidates = work.candidates;

    state.CurrentCity = tour[step - 1];
    // Earlier positions were marked at earlier steps; only the latest city is new.
    weights[state.CurrentCity - 1] = 0;

    int count = 0;
    const double total = WeighCandidates(state.CurrentCity, work.unvisited[ant], count);
    const double draw = random.Next();
    // 360 times a draw of at most 32 significant bits is exact in a double: the same value as
    // Stored(360.0L * draw).
    const double wheel = 360.0 * draw;

    if (count == 2) {
      PlaceLastTwo(ant, step, wheel);
      return;
    }

    const int chosen = ChooseCandidate(draw, wheel, total, count);
    tour[step] = candidates[chosen];
    work.unvisited[ant] &= ~(std::uint64_t{1} << candidates[chosen]);
  }
};

}  // namespace

double TourBuilder::WeighCandidates(int from, std::uint64_t unvisited, int& count) {
  return ExactSteps{*this}.WeighCandidates(from, unvisited, count);
}

int TourBuilder::ChooseOnBounds(double wheel, int count) const {
  return ExactSteps{*this}.ChooseOnBounds(wheel, count);
}

int TourBuilder::ChooseCandidate(double draw, double wheel, double total, int count) const {
  return ExactSteps{*this}.ChooseCandidate(draw, wheel, total, count);
}

void PlaceAntsAtStart(ProblemState& state, ColonyWorkspace& work, RandomSource& random) {
  const int n = state.CityCount;
  const int m = state.AntCount;
  CheckCount(n);
  CheckCount(m);
  std::uint64_t all = 0;
  for (int city = 1; city <= n; ++city) all |= std::uint64_t{1} << city;
  for (int k = 1; k <= m; ++k) {
    Slots<std::int32_t>& tour = state.AntTour[k];
    // The draw times n, rounded to even as the stored arithmetic rounds it.
    const std::int32_t start = random.NextScaledRounded(static_cast<std::uint32_t>(n));
    tour[1] = start == 0 ? n : start;
    for (int p = 2; p <= n; ++p) tour[p] = 0;
    work.unvisited[k] = all & ~(std::uint64_t{1} << tour[1]);
  }
}

void ConstructTours(ProblemState& state, ColonyWorkspace& work, RandomSource& random) {
  const int n = state.CityCount;
  const int m = state.AntCount;
  CheckCount(n);
  CheckCount(m);

  // Both counts were checked against the capacity, so the rows can be filled without index checks.
  for (int i = 1; i <= n; ++i) {
    double* const deposits = &state.TrailDeposit[i][1];
#if defined(__SSE2__)
    // Stores of two at a time: a call to clear each short row would cost more than the clearing.
    int j = 0;
    for (; j + 2 <= n; j += 2) _mm_storeu_pd(deposits + j, _mm_setzero_pd());
    if (j < n) deposits[j] = 0;
#else
    for (int j = 0; j < n; ++j) deposits[j] = 0;
#endif
  }
  ExactSteps builder{{state, work, random}};
  bool quick = false;
  if constexpr (kQuickPathBuilt) quick = WeighAllEdges(builder);
  // The quick path raises nothing, and with three cities or more it sets every choice weight of
  // every ant: the cities it leaves to 0, the last two to their share.
  if (!quick || n < 3) {
    for (int k = 1; k <= m; ++k) {
      double* const weights = &state.ChoiceWeight[k][1];
      for (int i = 0; i < n; ++i) weights[i] = -1;
    }
  }
  if (!quick) builder.ResetConstruction();
  PlaceAntsAtStart(state, work, random);

  if constexpr (kQuickPathBuilt) {
    if (quick) {
      QuickConstruction(builder);
      return;
    }
  }
  for (int s = 2; s <= n - 1; ++s) {
    for (int k = 1; k <= m; ++k) builder.AdvanceAnt(k, s);
  }
}
