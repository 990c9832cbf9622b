// The construction's SIMD quick path: every edge weighed at once, and the steps taken in single
// precision where that must give the exact steps' choice, on the exact steps elsewhere. Built
// only where SSE2 exists.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>
#include <xmmintrin.h>

#include "src/core/exact/tourbuilder.h"
#include "src/core/support/support.h"

#if !defined(__SSE2__)
#error "the quick path needs SSE2"
#endif

namespace {

// Where every edge can be weighed without a floating-point error, with weights and visibilities
// that keep every total below kLargeTotal, weighing all edges at the start raises nothing the
// lazy weighing would not raise, and none of the stored fallbacks for huge totals can be taken.
// The steps then need no known flags. A total below kSmallTotal, which a long run meets once the
// trail of the edges it no longer takes has faded, goes the lazy way for that one step.

// The largest edge weight of the quick path: 41 of them sum well below kLargeTotal.
constexpr double kLargeWeight = TourBuilder::kLargeTotal / 64;

// Ants whose steps go together, so that their chains of operations overlap.
constexpr int kStepGroup = 5;

struct QuickBuilder : TourBuilder {
  // [ant]: the ant's tour and choice weights from position 1.
  std::int32_t* tours[ColonySlots] = {};
  double* choices[ColonySlots] = {};

  // Fills the weight table for the whole construction, or returns false (with the table partly
  // filled) where the quick path would not be the same as the lazy one: an exponent of the trail
  // other than 0 or 1, a visibility not yet computed for the current distance, coincident cities,
  // an asymmetric edge, or a weight outside the quick range.
  bool WeighAllEdges() {
    const double alfa = state.Alfa;
    if (!(alfa == 1 || alfa == 0) || !(state.Beta == work.seenBeta)) return false;
    const bool trailItself = alfa == 1;
    // The checks that depend on the distances alone passed for these very distances before, and
    // nothing has weighed an edge on the lazy path since: only the trail is checked.
    if (DistancesChecked()) return WeighEdges<false>(trailItself);
    if (!WeighEdges<true>(trailItself)) return false;
    RememberCheckedDistances();
    return true;
  }

  template <bool CheckDistances>
  bool WeighEdges(bool trailItself) {
    const int n = state.CityCount;
    unsigned quick = 1;
    for (int i = 1; i < n; ++i) {
      const double* const trails = &state.Trail[i][1];
      const double* const distances = &state.Distance[i][1];
      const double* const seenDistances = work.seenDistance[i];
      const bool* const seen = work.seen[i];
      // Two double loads and an exact addition cost less than one load of an extended value.
      const double* const visibilityHigh = work.visibilityHigh[i];
      const double* const visibilityLow = work.visibilityLow[i];
      const double* const storedVisibility = work.storedVisibility[i];
      double* const weights = work.weight[i];
      for (int j = i + 1; j <= n; ++j) {
        const double trail = trails[j - 1];
        // Products of finite values; a NaN or an infinity fails the range check below.
        const long double power = trailItself ? static_cast<long double>(trail) : 1.0L;
        const auto weight = static_cast<double>(
            power * (static_cast<long double>(visibilityHigh[j]) + visibilityLow[j]));
        weights[j] = weight;
        work.weight[j][i] = weight;
        // Every condition is evaluated, as a bit, so that the loop has no data-dependent branch.
        const auto bit = [](bool condition) { return static_cast<unsigned>(condition); };
        // The bits of a double at least +0 order as its values; a negative one, -0 included,
        // and a NaN lie above those of kLargeWeight. An infinite or NaN trail gives an infinite or
        // NaN weight.
        quick &= bit(std::bit_cast<std::uint64_t>(weight) <=
                     std::bit_cast<std::uint64_t>(kLargeWeight)) &
                 bit(trailItself || !std::isnan(trail)) & bit((&state.Trail[j][1])[i - 1] == trail);
        if constexpr (CheckDistances) {
          const double distance = distances[j - 1];
          quick &= bit(seen[j]) & bit(seenDistances[j] == distance) & bit(distance != 0) &
                   bit(storedVisibility[j] <= kLargeWeight) &
                   bit((&state.Distance[j][1])[i - 1] == distance);
        }
      }
      if (!quick) return false;
    }
    return true;
  }

  // Whether the distances are the ones whose checks passed last, with no lazy weighing since.
  bool DistancesChecked() const {
    const int n = state.CityCount;
    if (!work.distancesChecked || work.checkedCityCount != n) return false;
    for (int i = 1; i <= n; ++i) {
      const void* const row = &state.Distance[i][1];
      if (std::memcmp(row, &work.checkedDistance[i][1],
                      sizeof(double) * static_cast<std::size_t>(n)) != 0) {
        return false;
      }
    }
    return true;
  }

  void RememberCheckedDistances() {
    const int n = state.CityCount;
    for (int i = 1; i <= n; ++i) {
      std::memcpy(&work.checkedDistance[i][1], &state.Distance[i][1],
                  sizeof(double) * static_cast<std::size_t>(n));
    }
    work.checkedCityCount = n;
    work.distancesChecked = true;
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

  // --- Steps in single precision ---
  //
  // Each ant's weight row is read whole, in blocks of eight cities, with the cities already
  // visited masked to +0: adding +0 changes no sum, so the sums are sums of the candidates'
  // weights in candidate order, only grouped differently. The block sums find the block where the
  // running sum passes draw * total, and the running sums through that block's cities find the
  // candidate. No loop here depends on the data.
  //
  // Single precision does this at half the cost of double, and tells apart all but about one step
  // in two thousand. The rows are scaled by a power of two to a largest weight in [1, 2) and
  // rounded to floats, each within 2^-24 of its scaled weight or, below the normal range, within
  // 2^-150. A sum of at most 48 such terms, however grouped, then lies within 2^-18.4 of the total
  // (plus 2^-144) of the exact sum of the scaled weights, and the float target (the draw rounded
  // to a float, times the float total) within 2^-18.3 of the total of the exact one. So where no
  // float sum lies within 2^-16 of the total of the target, each exact sum lies on the same side
  // of the exact target by more than 2^-17 of the total, far more than the reasoning above needs.
  // A step with a sum that close, or a total below 2^-100, where the 2^-144 would count, takes the
  // stored bounds instead.

  // Fills the float rows from the whole double table. A row qualifies where its largest weight is
  // at least 2^-800, so that any total the steps accept (at least 2^-100 of it) lies above
  // kSmallTotal; its weights then scale without leaving the double range.
  void ScaleFloatRows() {
    const int n = state.CityCount;
    for (int i = 1; i <= n; ++i) {
      double* const weights = work.weight[i];
      // The unused entries hold +0 in both tables, so that whole blocks can be read.
      weights[0] = 0;
      int tail = n + 1;
      if (tail % 2 != 0) weights[tail++] = 0;
      for (; tail < ColonyRowSpan; tail += 2) _mm_store_pd(weights + tail, _mm_setzero_pd());
      __m128d largest = _mm_setzero_pd();
      for (int j = 0; j < ColonyRowSpan; j += 2)
        largest = _mm_max_pd(largest, _mm_load_pd(weights + j));
      largest = _mm_max_sd(largest, _mm_unpackhi_pd(largest, largest));
      const auto bits = std::bit_cast<std::uint64_t>(_mm_cvtsd_f64(largest));
      // Weights are finite and at least +0 here, so the exponent field alone orders them.
      const int exponent = static_cast<int>(bits >> 52) - 1023;
      // A row that does not qualify is stored as +0: its total, +0, is one the steps refuse.
      const __m128d scale = exponent >= -800
                                ? _mm_set1_pd(std::bit_cast<double>(
                                      static_cast<std::uint64_t>(1023 - exponent) << 52))
                                : _mm_setzero_pd();
      float* const scaled = work.floatWeight[i];
      for (int j = 0; j < ColonyRowSpan; j += 4) {
        const __m128 low = _mm_cvtpd_ps(_mm_mul_pd(_mm_load_pd(weights + j), scale));
        const __m128 high = _mm_cvtpd_ps(_mm_mul_pd(_mm_load_pd(weights + j + 2), scale));
        _mm_store_ps(scaled + j, _mm_movelh_ps(low, high));
      }
    }
  }

  // The candidates' scaled weights among cities 4q .. 4q+3, the others as +0.
  [[gnu::always_inline]] static __m128 MaskedQuad(const float* row, const std::uint32_t* keep,
                                                  int quad) {
    const auto* const lanes = reinterpret_cast<const __m128i*>(keep + 4 * quad);
    return _mm_and_ps(_mm_load_ps(row + 4 * quad), _mm_castsi128_ps(_mm_load_si128(lanes)));
  }

  // The running sums of the four lanes: (x0, x0 + x1, ...).
  [[gnu::always_inline]] static __m128 Running4(__m128 x) {
    const __m128 zero = _mm_setzero_ps();
    // (0, x0, x1, x2), then (0, 0, y0, y1), without leaving the float domain.
    x = _mm_add_ps(x, _mm_move_ss(_mm_shuffle_ps(x, x, _MM_SHUFFLE(2, 1, 0, 0)), zero));
    return _mm_add_ps(x, _mm_movelh_ps(zero, x));
  }

  // (the lanes' total of v0, of v1, of v2, of v3).
  [[gnu::always_inline]] static __m128 Totals4(__m128 v0, __m128 v1, __m128 v2, __m128 v3) {
    const __m128 low = _mm_add_ps(_mm_unpacklo_ps(v0, v1), _mm_unpackhi_ps(v0, v1));
    const __m128 high = _mm_add_ps(_mm_unpacklo_ps(v2, v3), _mm_unpackhi_ps(v2, v3));
    return _mm_add_ps(_mm_movelh_ps(low, high), _mm_movehl_ps(high, low));
  }

  // The count of the low bits set in an eight-bit mask: the first lane whose sum lies above the
  // target, or 8. Bit 8 is set in the complement, so that the count needs no zero case.
  [[gnu::always_inline]] static int FirstAbove(unsigned below) {
    return std::countr_zero(~below | 0x100U);
  }

  [[gnu::always_inline]] static __m128 LastLane(__m128 x) {
    return _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 3, 3, 3));
  }

  // One ant's step between its two halves: the block where the running sum passes the target is
  // known, the city within it is not.
  struct HalfStep {
    int ant;
    int from;
    int block;  // the blocks whose running sum lies at or below the target
    float total;
    float target;
    float base;  // the running sum before the block to search
  };

  // The first half of the steps of ants `first` .. first + G - 1: the blocks. The ants go phase by
  // phase, so that their chains of operations overlap.
  template <int Blocks, int G>
  [[gnu::always_inline]] void FindBlocks(int first, int step, HalfStep* halves) {
    static_assert(Blocks >= 1 && Blocks <= 8);
    const float* rows[G];
    const std::uint32_t* keeps[G];
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
      HalfStep& half = halves[g];
      half.ant = first + g;
      half.from = tours[half.ant][step - 2];
      choices[half.ant][half.from - 1] = 0;
      rows[g] = work.floatWeight[half.from];
      keeps[g] = work.floatKeep[half.ant];
    }
    __m128 firsts[G];
    __m128 seconds[G];
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
      __m128 parts[8];
#pragma GCC unroll 8
      for (int b = 0; b < 8; ++b) {
        parts[b] = b < Blocks ? _mm_add_ps(MaskedQuad(rows[g], keeps[g], 2 * b),
                                           MaskedQuad(rows[g], keeps[g], 2 * b + 1))
                              : _mm_setzero_ps();
      }
      // The running sums through blocks 0 to 3, and through blocks 4 to 7.
      firsts[g] = Running4(Totals4(parts[0], parts[1], parts[2], parts[3]));
      seconds[g] = LastLane(firsts[g]);
      if constexpr (Blocks > 4) {
        seconds[g] =
            _mm_add_ps(Running4(Totals4(parts[4], parts[5], parts[6], parts[7])), seconds[g]);
      }
    }
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
      HalfStep& half = halves[g];
      half.total = _mm_cvtss_f32(LastLane(seconds[g]));
      half.target = static_cast<float>(work.draws[half.ant]) * half.total;
      const __m128 at = _mm_set1_ps(half.target);
      // A sum of non-negative terms never decreases when a term grows, so the sums at or below
      // the target come first: their count is the block to search. Should rounding break that
      // order, the sums involved lie within the margin of the target, which refuses the step.
      const __m128 firstsBelow = _mm_cmple_ps(firsts[g], at);
      unsigned below = static_cast<unsigned>(_mm_movemask_ps(firstsBelow));
      // The sum before that block: the largest of the sums at or below the target, or +0.
      __m128 kept = _mm_and_ps(firstsBelow, firsts[g]);
      // With four blocks or fewer the second sums are all the total: where it lies at or below
      // the target, so do all the first ones, and the count, 4, is past the last block already.
      if constexpr (Blocks > 4) {
        const __m128 secondsBelow = _mm_cmple_ps(seconds[g], at);
        below |= static_cast<unsigned>(_mm_movemask_ps(secondsBelow)) << 4;
        kept = _mm_max_ps(kept, _mm_and_ps(secondsBelow, seconds[g]));
      }
      half.block = FirstAbove(below);
      const __m128 pairs = _mm_max_ps(kept, _mm_movehl_ps(kept, kept));
      half.base = _mm_cvtss_f32(_mm_max_ss(pairs, _mm_shuffle_ps(pairs, pairs, 1)));
    }
  }

  // The second half: the city within the block, or -1 where the float sums do not decide it.
  template <int Blocks>
  [[gnu::always_inline]] int FindCity(const HalfStep& half) {
    // Past the last block the sums decide nothing (draw * total lies below the total by far less
    // than the margin); the last block stands in for it.
    const int b = half.block < Blocks ? half.block : Blocks - 1;
    const float* const row = work.floatWeight[half.from];
    const std::uint32_t* const keep = work.floatKeep[half.ant];
    const float target = half.target;
    const __m128 at = _mm_set1_ps(target);
    // The running sums through the cities of block b.
    const __m128 low = Running4(MaskedQuad(row, keep, 2 * b));
    const __m128 high = _mm_add_ps(Running4(MaskedQuad(row, keep, 2 * b + 1)), LastLane(low));
    const __m128 lifted = _mm_set1_ps(half.base);
    const __m128 sums0 = _mm_add_ps(low, lifted);
    const __m128 sums1 = _mm_add_ps(high, lifted);
    const unsigned below = static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(sums0, at))) |
                           static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(sums1, at))) << 4;
    // The sums either side of the target decide the choice when both lie clear of it by the
    // margin; none of the block's sums may lie within it.
    const float margin = half.total * 0x1p-16F;
    const __m128 nearFrom = _mm_set1_ps(target - margin);
    const __m128 nearTo = _mm_set1_ps(target + margin);
    const auto near = [nearFrom, nearTo](__m128 sums) {
      return _mm_and_ps(_mm_cmpge_ps(sums, nearFrom), _mm_cmple_ps(sums, nearTo));
    };
    const int anyNear = _mm_movemask_ps(_mm_or_ps(near(sums0), near(sums1)));
    // Evaluated as bits, so that the step takes one branch on it.
    const auto bit = [](bool condition) { return static_cast<unsigned>(condition); };
    const unsigned decided = bit(half.total >= 0x1p-100F) & bit(half.block < Blocks) &
                             bit(below != 0xFFU) & bit(anyNear == 0) &
                             bit(half.base < target - margin);
    // The city whose weight takes the sum past the target has a weight above +0, so it is a
    // candidate.
    return decided != 0 ? 8 * b + FirstAbove(below) : -1;
  }

  // Places the city of one ant's step. The masks alone say which cities are left: the bits of
  // `unvisited` are worked out from them where a step needs them.
  [[gnu::always_inline]] void Place(int ant, int step, int chosen) {
    tours[ant][step - 1] = chosen;
    work.floatKeep[ant][chosen] = 0;
  }

  // Bit c set while city c is not in the ant's tour, from the ant's masks.
  std::uint64_t UnvisitedOf(int ant) const {
    const std::uint32_t* const keep = work.floatKeep[ant];
    std::uint64_t unvisited = 0;
    for (int quad = 0; quad < ColonyRowSpan / 4; ++quad) {
      const __m128 lanes =
          _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(keep + 4 * quad)));
      unvisited |= static_cast<std::uint64_t>(_mm_movemask_ps(lanes)) << (4 * quad);
    }
    return unvisited;
  }

  // The city of a step the sums did not decide, on the stored bounds.
  [[gnu::noinline]] int UndecidedStep(int ant, int from) {
    const std::uint64_t unvisited = UnvisitedOf(ant);
    const double* const row = work.weight[from];
    double total = 0;
    for (std::uint64_t left = unvisited; left != 0; left &= left - 1) {
      total += row[std::countr_zero(left)];
    }
    return UndecidedChoice(from, unvisited, work.draws[ant], total);
  }

  // The ants whose steps the sums left undecided, in one step.
  struct Undecided {
    int ants[ColonySlots];
    int count = 0;
  };

  // Step `step` of ants `first` .. first + Size - 1.
  template <int Blocks, int Size>
  [[gnu::always_inline]] void StepGroup(int first, int step, Undecided& undecided) {
    HalfStep halves[Size];
    FindBlocks<Blocks, Size>(first, step, halves);
#pragma GCC unroll 8
    for (int g = 0; g < Size; ++g) {
      const int chosen = FindCity<Blocks>(halves[g]);
      if (chosen >= 0) [[likely]] {
        Place(halves[g].ant, step, chosen);
      } else {
        undecided.ants[undecided.count++] = halves[g].ant;
      }
    }
  }

  // Step `step` of every ant on the quick path, with more than two candidates, on a map of at
  // most 8 * Blocks - 1 cities.
  template <int Blocks>
  void QuickSteps(int step) {
    const int m = state.AntCount;
    constexpr int G = kStepGroup;
    // The steps the sums leave undecided wait until the others are placed, so that the loops
    // below call nothing: each ant's step depends on its own tour and draw only, and the stored
    // bounds raise nothing on the quick path.
    Undecided undecided;
    int k = 1;
    for (; k + G - 1 <= m; k += G) StepGroup<Blocks, G>(k, step, undecided);
    for (; k <= m; ++k) StepGroup<Blocks, 1>(k, step, undecided);
    for (int i = 0; i < undecided.count; ++i) {
      const int ant = undecided.ants[i];
      Place(ant, step, UndecidedStep(ant, tours[ant][step - 2]));
    }
    state.CurrentCity = tours[m][step - 2];
  }

  // Every step of every ant on the quick path but the last, two-candidate one.
  template <int Blocks>
  void QuickStepsToLastTwo() {
    const int n = state.CityCount;
    const int m = state.AntCount;
    for (int s = 2; s <= n - 2; ++s) {
      // The draws of a step come in ant order whatever the ants do, so they are taken first, in
      // one short loop.
      random.NextDraws(&work.draws[1], m);
      QuickSteps<Blocks>(s);
    }
  }

  // The two-candidate step of one ant on the quick path.
  void QuickLastTwo(int ant, int step) {
    state.CurrentCity = state.AntTour[ant][step - 1];
    state.ChoiceWeight[ant][state.CurrentCity] = 0;
    const double* const row = work.weight[state.CurrentCity];
    const std::uint64_t unvisited = UnvisitedOf(ant);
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
    // The masks of the cities 1 .. n, then each ant's without its start city.
    alignas(16) std::uint32_t all[ColonyRowSpan] = {};
    for (int city = 1; city <= n; ++city) all[city] = ~std::uint32_t{0};
    for (int k = 1; k <= m; ++k) {
      std::memcpy(work.floatKeep[k], all, sizeof all);
      work.floatKeep[k][tours[k][0]] = 0;
    }
    ScaleFloatRows();
    // The block count is fixed per map, so that every loop of a step has a known length.
    static_assert(ColonyRowSpan == 48);
    switch (blocks) {
      case 1:
        QuickStepsToLastTwo<1>();
        break;
      case 2:
        QuickStepsToLastTwo<2>();
        break;
      case 3:
        QuickStepsToLastTwo<3>();
        break;
      case 4:
        QuickStepsToLastTwo<4>();
        break;
      case 5:
        QuickStepsToLastTwo<5>();
        break;
      default:
        QuickStepsToLastTwo<6>();
        break;
    }
    if (n - 1 >= 2) {
      for (int k = 1; k <= m; ++k) QuickLastTwo(k, n - 1);
    }
  }
};

}  // namespace

bool WeighAllEdges(TourBuilder& builder) {
  return QuickBuilder{builder}.WeighAllEdges();
}

void QuickConstruction(TourBuilder& builder) {
  QuickBuilder{builder}.QuickConstruction();
}
