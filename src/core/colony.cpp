// Run start, the ants' tour construction, the trail update with the best tours, and the texts and
// map drawing of each iteration.
#include "src/core/colony.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <emmintrin.h>

#include "src/core/citymap.h"
#include "src/core/support.h"

namespace {

[[gnu::always_inline]] inline double Stored(long double value) {
  return StoreRealInline(value);
}

// --- Run start ---------------------------------------------------------------------------------

void DrawMarker(const ProblemState& state, Canvas& map, int city) {
  map.SetPenColor(clRed);
  map.SetBrushColor(clBtnFace);
  const PixelPoint position = CityPosition(state, city);
  DrawCityMarker(map, position.X, position.Y, city);
}

// --- Tour construction -------------------------------------------------------------------------
//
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

// Totals within which the plain sums are close enough to the stored ones; far from the subnormal
// range and from overflow.
constexpr double kSmallTotal = 0x1p-900;
constexpr double kLargeTotal = 0x1p1000;

// The largest edge weight of the quick path: 41 of them sum well below kLargeTotal.
constexpr double kLargeWeight = kLargeTotal / 64;

// The candidates' weights among cities 4q .. 4q+3 of `row`, the others as +0, in two pairs;
// `keep` holds the ant's masks by city.
[[gnu::always_inline]] inline void MaskedQuad(const double* row, const std::uint64_t* keep,
                                              int quad, __m128d& low, __m128d& high) {
  const auto* const lanes = reinterpret_cast<const __m128i*>(keep + 4 * quad);
  low = _mm_and_pd(_mm_load_pd(row + 4 * quad), _mm_castsi128_pd(_mm_load_si128(lanes)));
  high = _mm_and_pd(_mm_load_pd(row + 4 * quad + 2), _mm_castsi128_pd(_mm_load_si128(lanes + 1)));
}

// One construction: the state's ants build their tours with the context's working arrays and
// random source.
struct TourBuilder {
  ProblemState& state;
  ColonyWorkspace& work;
  RandomSource& random;
  // [ant]: the ant's tour and choice weights from position 1, on the quick path.
  std::int32_t* tours[ColonySlots] = {};
  double* choices[ColonySlots] = {};

  void ResetConstruction() {
    const int n = state.CityCount;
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

  // The weight sum as stored, candidate by candidate, from the raw weights of this step.
  double StoredWeightSum(int count) const {
    double sum = 0;
    for (int i = 0; i < count; ++i) sum = Stored(static_cast<long double>(sum) + work.raw[i]);
    return sum;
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

  double NormalisedWeight(int candidate, double sum) const {
    return Stored(static_cast<long double>(work.raw[candidate]) / sum);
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

  // The two-candidate step, from the raw weights of candidates 0 and 1: their normalised weights
  // stay in ChoiceWeight, and both last positions are placed.
  void PlaceLastTwo(int ant, int step, double wheel) {
    Slots<std::int32_t>& tour = state.AntTour[ant];
    double* const weights = &state.ChoiceWeight[ant][1];
    const std::int32_t* const candidates = work.candidates;
    const double sum = StoredWeightSum(2);
    weights[candidates[0] - 1] = NormalisedWeight(0, sum);
    weights[candidates[1] - 1] = NormalisedWeight(1, sum);
    const double bound1 = Stored(360.0L * weights[candidates[0] - 1]);
    const double bound2 = Stored(360.0L * weights[candidates[1] - 1] + bound1);
    const bool second = bound1 < wheel && wheel < bound2;
    tour[step] = candidates[second ? 1 : 0];
    tour[step + 1] = candidates[second ? 0 : 1];
  }

  // --- Quick path ---
  //
  // Where every edge can be weighed without a floating-point error, with weights and visibilities
  // that keep every total below kLargeTotal, weighing all edges at the start raises nothing the
  // lazy weighing would not raise, and none of the stored fallbacks for huge totals can be taken.
  // The steps then need no known flags. A total below kSmallTotal, which a long run meets once the
  // trail of the edges it no longer takes has faded, goes the lazy way for that one step.

  // Fills the weight table for the whole construction, or returns false (with the table partly
  // filled) where the quick path would not be the same as the lazy one: an exponent of the trail
  // other than 0 or 1, a visibility not yet computed for the current distance, coincident cities,
  // an asymmetric edge, or a weight outside the quick range.
  bool WeighAllEdges() {
    const int n = state.CityCount;
    const double alfa = state.Alfa;
    if (!(alfa == 1 || alfa == 0) || !(state.Beta == work.seenBeta)) return false;
    const bool trailItself = alfa == 1;
    unsigned quick = 1;
    for (int i = 1; i < n; ++i) {
      const double* const trails = &state.Trail[i][1];
      const double* const distances = &state.Distance[i][1];
      const double* const seenDistances = work.seenDistance[i];
      const bool* const seen = work.seen[i];
      const long double* const visibility = work.visibility[i];
      const double* const storedVisibility = work.storedVisibility[i];
      double* const weights = work.weight[i];
      for (int j = i + 1; j <= n; ++j) {
        const double trail = trails[j - 1];
        const double distance = distances[j - 1];
        // Products of finite values; a NaN or an infinity fails the range check below.
        const long double power = trailItself ? static_cast<long double>(trail) : 1.0L;
        const auto weight = static_cast<double>(power * visibility[j]);
        weights[j] = weight;
        work.weight[j][i] = weight;
        // Every condition is evaluated, as a bit, so that the loop has no data-dependent branch.
        const auto bit = [](bool condition) { return static_cast<unsigned>(condition); };
        quick &= bit(seen[j]) & bit(seenDistances[j] == distance) & bit(distance != 0) &
                 bit(trailItself ? std::isfinite(trail) : !std::isnan(trail)) & bit(weight >= 0) &
                 bit(weight <= kLargeWeight) & bit(storedVisibility[j] <= kLargeWeight) &
                 bit((&state.Trail[j][1])[i - 1] == trail) &
                 bit((&state.Distance[j][1])[i - 1] == distance);
      }
      if (!quick) return false;
    }
    return true;
  }

  // The city the lazy path chooses for one step of the quick path: the weight table is whole, so
  // weighing the step anew gives the same weights.
  int LazyChoice(int from, std::uint64_t unvisited, double draw) {
    int listed = 0;
    const double total = WeighCandidates(from, unvisited, listed);
    return work.candidates[ChooseCandidate(draw, 360.0 * draw, total, listed)];
  }

  // The city of a quick-path step that the sums did not decide: by the lazy path where the total
  // is too small for the reasoning above, on the stored bounds otherwise.
  int UndecidedChoice(int from, std::uint64_t unvisited, double draw, double total) {
    if (!(total >= kSmallTotal)) return LazyChoice(from, unvisited, draw);
    const double* const row = work.weight[from];
    int count = 0;
    for (std::uint64_t left = unvisited; left != 0; left &= left - 1) {
      const int city = std::countr_zero(left);
      work.candidates[count] = city;
      work.raw[count] = row[city];
      ++count;
    }
    return work.candidates[ChooseOnBounds(360.0 * draw, count)];
  }

  // A step of the quick path between its two halves: the block where the ant's running sum
  // passes the target is known, the city within it is not.
  struct HalfStep {
    int ant;
    int from;
    int block;  // the blocks whose running sum lies at or below the target
    int b;      // the block to search
    double total;
    double target;
    double base;  // the running sum before block b
    const double* row;
    const std::uint64_t* keep;
  };

  template <int Blocks>
  [[gnu::always_inline]] HalfStep FindBlock(int ant, int step) {
    HalfStep half;
    half.ant = ant;
    half.from = tours[ant][step - 2];
    choices[ant][half.from - 1] = 0;
    half.row = work.weight[half.from];
    half.keep = work.keep[ant];

    double prefix[Blocks];
    double total = 0;
#pragma GCC unroll 8
    for (int b = 0; b < Blocks; ++b) {
      __m128d w0, w1, w2, w3;
      MaskedQuad(half.row, half.keep, 2 * b, w0, w1);
      MaskedQuad(half.row, half.keep, 2 * b + 1, w2, w3);
      const __m128d pairs = _mm_add_pd(_mm_add_pd(w0, w1), _mm_add_pd(w2, w3));
      total += _mm_cvtsd_f64(_mm_add_sd(pairs, _mm_unpackhi_pd(pairs, pairs)));
      prefix[b] = total;
    }
    half.total = total;
    half.target = work.draws[ant] * total;
    int block = 0;
#pragma GCC unroll 8
    for (int b = 0; b < Blocks; ++b) block += prefix[b] <= half.target ? 1 : 0;
    half.block = block;
    // Past the last block the sums decide nothing (draw * total lies below the total by far less
    // than the margin); the last block stands in for it.
    half.b = block < Blocks ? block : Blocks - 1;
    half.base = half.b > 0 ? prefix[half.b - 1] : 0;
    return half;
  }

  template <int Blocks>
  [[gnu::always_inline]] void FindCity(const HalfStep& half, int step) {
    const int b = half.b;
    const double target = half.target;
    // The running sums through the block's cities, two by two: (a0, a0 + a1), then each pair
    // raised by the sum through the pair before it, then by the sum before the block. A sum of
    // non-negative terms never decreases when a term grows, so they never decrease either.
    __m128d w0, w1, w2, w3;
    MaskedQuad(half.row, half.keep, 2 * b, w0, w1);
    MaskedQuad(half.row, half.keep, 2 * b + 1, w2, w3);
    const __m128d zero = _mm_setzero_pd();
    __m128d r0 = _mm_add_pd(w0, _mm_unpacklo_pd(zero, w0));
    __m128d r1 = _mm_add_pd(w1, _mm_unpacklo_pd(zero, w1));
    __m128d r2 = _mm_add_pd(w2, _mm_unpacklo_pd(zero, w2));
    __m128d r3 = _mm_add_pd(w3, _mm_unpacklo_pd(zero, w3));
    r1 = _mm_add_pd(r1, _mm_unpackhi_pd(r0, r0));
    r2 = _mm_add_pd(r2, _mm_unpackhi_pd(r1, r1));
    r3 = _mm_add_pd(r3, _mm_unpackhi_pd(r2, r2));
    const __m128d lifted = _mm_set1_pd(half.base);
    r0 = _mm_add_pd(r0, lifted);
    r1 = _mm_add_pd(r1, lifted);
    r2 = _mm_add_pd(r2, lifted);
    r3 = _mm_add_pd(r3, lifted);
    // Bit c: the sum through city 8b + c lies at or below the target; as the sums never decrease,
    // the set bits come first and count the cities before the chosen one.
    const __m128d at = _mm_set1_pd(target);
    const unsigned below = static_cast<unsigned>(_mm_movemask_pd(_mm_cmple_pd(r0, at))) |
                           static_cast<unsigned>(_mm_movemask_pd(_mm_cmple_pd(r1, at))) << 2 |
                           static_cast<unsigned>(_mm_movemask_pd(_mm_cmple_pd(r2, at))) << 4 |
                           static_cast<unsigned>(_mm_movemask_pd(_mm_cmple_pd(r3, at))) << 6;
    // The sums either side of the target decide the choice when both lie clear of it by the
    // margin; as the sums never decrease, that is when none of them lies within the margin.
    const double margin = half.total * 0x1p-32;
    const __m128d low = _mm_set1_pd(target - margin);
    const __m128d high = _mm_set1_pd(target + margin);
    const auto near = [low, high](__m128d sums) {
      return _mm_and_pd(_mm_cmpge_pd(sums, low), _mm_cmple_pd(sums, high));
    };
    const int anyNear =
        _mm_movemask_pd(_mm_or_pd(_mm_or_pd(near(r0), near(r1)), _mm_or_pd(near(r2), near(r3))));
    const bool decided = half.total >= kSmallTotal && half.block < Blocks && below != 0xFFU &&
                         anyNear == 0 && half.base < target - margin;
    // The city whose weight takes the sum past the target has a weight above +0, so it is a
    // candidate.
    int chosen = 8 * b + std::countr_one(below);
    const int ant = half.ant;
    const std::uint64_t unvisited = work.unvisited[ant];
    if (!decided) [[unlikely]] {
      chosen = UndecidedChoice(half.from, unvisited, work.draws[ant], half.total);
    }
    tours[ant][step - 1] = chosen;
    work.unvisited[ant] = unvisited & ~(std::uint64_t{1} << chosen);
    work.keep[ant][chosen] = 0;
  }

  // Step `step` of every ant on the quick path, with more than two candidates, on a map of at
  // most 8 * Blocks - 1 cities. Each ant's weight row is read whole, in blocks of eight cities,
  // with the cities already visited masked to +0: adding +0 changes no sum, so the sums are sums
  // of the candidates' weights in candidate order, only grouped differently. The block sums find
  // the block where the running sum passes draw * total, and the running sums through that
  // block's cities find the candidate. No loop here depends on the data, and the block of the
  // next ant is found before the city of this one, so that the two chains of additions overlap.
  template <int Blocks>
  void MaskedSteps(int step) {
    const int m = state.AntCount;
    HalfStep half = FindBlock<Blocks>(1, step);
    for (int k = 2; k <= m; ++k) {
      const HalfStep next = FindBlock<Blocks>(k, step);
      FindCity<Blocks>(half, step);
      half = next;
    }
    FindCity<Blocks>(half, step);
    state.CurrentCity = half.from;
  }

  // The two-candidate step of one ant on the quick path.
  void QuickLastTwo(int ant, int step) {
    state.CurrentCity = state.AntTour[ant][step - 1];
    state.ChoiceWeight[ant][state.CurrentCity] = 0;
    const double* const row = work.weight[state.CurrentCity];
    const std::uint64_t unvisited = work.unvisited[ant];
    const int first = std::countr_zero(unvisited);
    const int second = std::countr_zero(unvisited & (unvisited - 1));
    work.candidates[0] = first;
    work.candidates[1] = second;
    work.raw[0] = row[first];
    work.raw[1] = row[second];
    // No trail left on either edge: the lazy path weighs them by visibility instead.
    if (!(work.raw[0] + work.raw[1] > 0)) [[unlikely]] {
      int listed = 0;
      WeighCandidates(state.CurrentCity, unvisited, listed);
    }
    PlaceLastTwo(ant, step, 360.0 * random.Next());
  }

  void QuickConstruction() {
    const int n = state.CityCount;
    const int m = state.AntCount;
    // Both counts were checked against the capacity: the steps index the rows without checks.
    for (int k = 1; k <= m; ++k) {
      tours[k] = &state.AntTour[k][1];
      choices[k] = &state.ChoiceWeight[k][1];
    }
    // Cities 0 .. n, in whole blocks; city 0 and the cities past n are never candidates.
    const int blocks = (n + 8) / 8;
    for (int k = 1; k <= m; ++k) {
      const std::uint64_t unvisited = work.unvisited[k];
      std::uint64_t* const keep = work.keep[k];
      for (int city = 0; city < ColonyRowSpan; ++city) {
        keep[city] = (unvisited >> city & 1U) != 0 ? ~std::uint64_t{0} : 0;
      }
    }
    for (int s = 2; s <= n - 2; ++s) {
      // The draws of a step come in ant order whatever the ants do, so they are taken first, in
      // one short loop.
      for (int k = 1; k <= m; ++k) work.draws[k] = random.Next();
      // The block count is fixed per map, so that every loop of a step has a known length.
      static_assert(ColonyRowBlocks == 6);
      switch (blocks) {
        case 1:
          MaskedSteps<1>(s);
          break;
        case 2:
          MaskedSteps<2>(s);
          break;
        case 3:
          MaskedSteps<3>(s);
          break;
        case 4:
          MaskedSteps<4>(s);
          break;
        case 5:
          MaskedSteps<5>(s);
          break;
        default:
          MaskedSteps<6>(s);
          break;
      }
    }
    if (n - 1 >= 2) {
      for (int k = 1; k <= m; ++k) QuickLastTwo(k, n - 1);
    }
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

// --- Drawing -----------------------------------------------------------------------------------

// Whether every position of the tour names a city, so that it can be drawn.
bool HoldsCities(const ProblemState& state, const Slots<std::int32_t>& tour) {
  for (int p = 1; p <= state.CityCount; ++p) {
    if (tour[p] < 1 || tour[p] > state.CityCount) return false;
  }
  return true;
}

void DrawLine(Canvas& map, Color color, PixelPoint from, PixelPoint to, int shift) {
  map.SetPenColor(color);
  map.MoveTo(from.X + shift, from.Y + shift);
  map.LineTo(to.X + shift, to.Y + shift);
}

}  // namespace

void StartRun(ProblemState& state) {
  const int n = state.CityCount;
  CheckCount(n);
  // The distances are computed apart first: a start that fails leaves nothing of a run behind.
  SlotMatrix<double> distance{};
  for (int i = 1; i < n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      const long double dx = static_cast<long double>(state.CityX[i]) - state.CityX[j];
      const long double dy = static_cast<long double>(state.CityY[i]) - state.CityY[j];
      distance[i][j] = StoreReal(std::sqrt(Power(dx, 2) + Power(dy, 2)));
      distance[j][i] = distance[i][j];
    }
  }
  state.IterationCount = 0;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      state.Distance[i][j] = distance[i][j];
      state.Trail[i][j] = state.C;
    }
  }
}

void DrawRunStart(const ProblemState& state, Canvas& map) {
  ClearMap(map);
  for (int city = 1; city <= state.CityCount; ++city) DrawMarker(state, map, city);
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
    for (int j = 0; j < n; ++j) deposits[j] = 0;
  }
  for (int k = 1; k <= m; ++k) {
    double* const weights = &state.ChoiceWeight[k][1];
    for (int i = 0; i < n; ++i) weights[i] = -1;
  }
  TourBuilder builder{state, work, random};
  const bool quick = builder.WeighAllEdges();
  if (!quick) builder.ResetConstruction();
  PlaceAntsAtStart(state, work, random);

  if (quick) {
    builder.QuickConstruction();
    return;
  }
  for (int s = 2; s <= n - 1; ++s) {
    for (int k = 1; k <= m; ++k) builder.AdvanceAnt(k, s);
  }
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
    for (int p = 0; p < n; ++p) {
      if (tours[g][p] < 1 || tours[g][p] > CityCapacity) return false;
    }
  }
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

}  // namespace

namespace {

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
    const double share = Stored(Divide(state.Q, length));
    if (share == 0) continue;
    if (plain) {
      // The plain lengths checked that every position holds a city number within the capacity.
      const std::int32_t* const cities = &tour[1];
      auto lay = [&rows, share](int a, int b) {
        double& here = rows[a][b - 1];
        here = Stored(static_cast<long double>(here) + share);
        rows[b][a - 1] = here;
      };
      for (int p = 0; p + 1 < n; ++p) lay(cities[p], cities[p + 1]);
      lay(cities[0], cities[n - 1]);
      continue;
    }
    auto lay = [&state, share](int a, int b) {
      state.TrailDeposit[a][b] = Stored(static_cast<long double>(state.TrailDeposit[a][b]) + share);
      state.TrailDeposit[b][a] = state.TrailDeposit[a][b];
    };
    for (int p = 1; p < n; ++p) lay(tour[p], tour[p + 1]);
    lay(tour[1], tour[n]);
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
  auto lay = [&state, share](int a, int b) {
    state.TrailDeposit[a][b] = Stored(static_cast<long double>(state.TrailDeposit[a][b]) + share);
    state.TrailDeposit[b][a] = state.TrailDeposit[a][b];
  };
  for (int p = 1; p < n; ++p) lay(tour[p], tour[p + 1]);
  lay(tour[1], tour[n]);
}

void EvaporateAndAddDeposits(ProblemState& state) {
  const int n = state.CityCount;
  for (int i = 1; i < n; ++i) {
    Slots<double>& trails = state.Trail[i];
    const Slots<double>& deposits = state.TrailDeposit[i];
    for (int j = i + 1; j <= n; ++j) {
      trails[j] = Stored(static_cast<long double>(state.P) * trails[j] + deposits[j]);
      state.Trail[j][i] = trails[j];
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

std::string RouteText(const ProblemState& state, const Slots<std::int32_t>& tour) {
  if (state.CityCount < 1) return {};
  std::string text;
  for (int p = 1; p <= state.CityCount; ++p) {
    text += IntText(tour[p]);
    text += '-';
  }
  text += IntText(tour[1]);
  return text;
}

IterationLines InitialIterationLines() {
  return {"Iteração : 0", "Melhor viagem na iteração 0 : --", "Melhor rota na iteração 0 : --",
          "Melhor viagem global : --", "Melhor rota global : --"};
}

IterationLines CurrentIterationLines(const ProblemState& state, char separator) {
  const std::string n = IntText(state.IterationCount);
  return {"Iteração : " + n,
          "Melhor viagem na iteração " + n + " : " +
              TwoDecimalText(state.BestLengthIteration, separator),
          "Melhor rota na iteração " + n + " : " + RouteText(state, state.BestTourIteration),
          "Melhor viagem global : " + TwoDecimalText(state.BestLengthGlobal, separator),
          "Melhor rota global : " + RouteText(state, state.BestTourGlobal)};
}

void DrawRunMap(const ProblemState& state, Canvas& map, bool withIterationRoute) {
  const int n = state.CityCount;
  CheckCount(n);
  ClearMap(map);
  if (n < 1) return;

  // Until the first iteration of the run has completed the tours hold no cities yet.
  const bool completed = state.IterationCount > 0;
  const bool yellow =
      withIterationRoute && completed && HoldsCities(state, state.BestTourIteration);
  const bool blue = completed && HoldsCities(state, state.BestTourGlobal);

  std::array<PixelPoint, ColonySlots> position{};
  for (int city = 1; city <= n; ++city) {
    position[static_cast<std::size_t>(city)] = CityPosition(state, city);
  }
  auto at = [&position](std::int32_t city) { return position[static_cast<std::size_t>(city)]; };
  const Slots<std::int32_t>& iteration = state.BestTourIteration;
  const Slots<std::int32_t>& global = state.BestTourGlobal;

  // The yellow tour is drawn two pixels up and left of the blue one, so that a shared edge shows
  // both.
  for (int k = 1; k < n; ++k) {
    DrawMarker(state, map, k);
    if (yellow) DrawLine(map, clYellow, at(iteration[k]), at(iteration[k + 1]), -2);
    if (blue) DrawLine(map, clBlue, at(global[k]), at(global[k + 1]), 0);
  }
  DrawMarker(state, map, n);
  if (yellow) DrawLine(map, clYellow, at(iteration[n]), at(iteration[1]), -2);
  if (blue) DrawLine(map, clBlue, at(global[n]), at(global[1]), 0);
}
