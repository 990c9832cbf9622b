// The local search for tours of any size: 2-opt and Or-opt over each city's nearest neighbours
// with don't-look bits, on a tour array and its positions, so that no move walks the whole tour.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "src/core/problem/parameters.h"
#include "toolkit/plain/errors.h"

// The moves, for `neighbours` the lists of each city's nearest other cities (row c at
// [c * width, c * width + width), nearest first by the same distance), of which the first `used`
// serve:
//
// - 2-opt: edges a-b and c-d become a-c and b-d, where c is one of a's neighbours and d lies on
//   the same side of c as b of a (both successors or both predecessors).
// - Or-opt: a path S of one to three cities, with its outer neighbours x and y, moves between the
//   two ends u-v of another edge, either way round: x-S-y and u-v become x-y and u-S-v.
// - 3-opt (sequential, as one step of Lin and Kernighan's search): a 2-opt move a-b, c-d into a-c,
//   b-d that does not pay on its own is followed, in thought, by a second one from d: b-d and
//   e-f become d-e and b-f, e one of d's neighbours nearer than what the first move gained, f on
//   e's side as b on d's in the tour the first move made. Taken when the pair pays, as two
//   reversals; its anchors are the six cities.
//
// A move is searched from its anchors only: a city that loses one edge and gains a new one to
// one of its neighbours, shorter than the edge it loses. The anchors of a 2-opt move are its four
// cities; those of an Or-opt move are S's two ends and u and v (x and y, which gain x-y, are none).
// So the lists bound the work by the tour's long edges. An improving 2-opt move always has a city
// whose new edge is shorter than its old one, and so an anchor when the lists are long enough; an
// improving Or-opt move without one has x-y shorter than u-v.
//
// How an engine with many ants uses it, each ant on its own thread with an improver of its own
// (the neighbour lists and the distance function are only read, so all improvers share them):
//
//   improver.Load(source);                      // once per source tour: O(n)
//   for each ant of the thread:
//     improver.Restore();                       // back to the source: O(what the last ant changed)
//     improver.Reverse(...) ...;                // the ant's new edges, each as a 2-opt move
//     improver.Improve(moves, changedCities);   // only around the changes
//     read improver.Tour() when the ant's tour is kept (O(n), for the kept ones only)
//   improver.Keep() when this improver's tour becomes the source, Load(new source) for the others.
//
// With the ends of the changed edges as seeds, an ant's improvement costs the moves it makes and
// the cities they touch, never n. Plain Improve(tour, moves) serves a single tour at O(n) set-up.
// An array allocated once and indexed by city or position numbers as the search holds them.
template <typename T>
class NumberedArray {
 public:
  void Allocate(std::size_t size) { data_ = std::make_unique<T[]>(size); }
  T& operator[](std::int64_t index) { return data_[static_cast<std::size_t>(index)]; }
  const T& operator[](std::int64_t index) const { return data_[static_cast<std::size_t>(index)]; }
  T* get() { return data_.get(); }
  const T* get() const { return data_.get(); }

 private:
  std::unique_ptr<T[]> data_;
};

template <typename Distance>
class alignas(64) TourImprover {
 public:
  // The lists and `distance` must outlive the improver. Each list entry among the first
  // min(used, width, n - 1) of its row must be another city of 0..n-1; RangeError if not, or if
  // a count is negative.
  TourImprover(int n, const std::int32_t* neighbours, int width, int used, Distance distance)
      : n_(n), width_(width), neighbours_(neighbours), distance_(distance) {
    if (n < 0 || width < 0 || used < 0) throw RangeError();
    used_ = std::min({used, width, n > 0 ? n - 1 : 0});
    if (used_ > 0 && neighbours == nullptr) throw RangeError();
    for (std::int32_t city = 0; city < n; ++city) {
      const std::int32_t* const row = Row(city);
      for (int k = 0; k < used_; ++k) {
        if (row[k] < 0 || row[k] >= n || row[k] == city) throw RangeError();
      }
    }
    // Below four cities every tour is the same cycle; a path moved by Or-opt must leave three
    // cities outside it, or x-y would already be an edge.
    longestSegment_ = std::clamp(n - 3, 0, 3);
    const std::size_t size = static_cast<std::size_t>(n);
    order_.Allocate(size);
    position_.Allocate(size);
    base_.Allocate(size);
    queue_.Allocate(size);
    queued_.Allocate(size);
    touched_.Allocate(size);
    touchedList_.Allocate(size);
    dirty_.Allocate(DirtyRanges);
    for (std::int32_t p = 0; p < n; ++p) {
      order_[p] = p;
      position_[p] = p;
      base_[p] = p;
    }
  }

  int CityCount() const { return n_; }
  // The neighbours that serve: min(used, width, n - 1).
  int UsedNeighbours() const { return used_; }

  // --- One tour, O(n) set-up ---

  // Improves the closed tour in place until no move of `moves` is left (see ImproveAll), and
  // returns the sum of the moves' gains. The tour comes back with the same first city, running
  // either way round. RangeError, changing nothing, when it is not a permutation of 0..n-1.
  double Improve(std::vector<std::int32_t>& tour, LocalSearch moves) {
    Load(tour);
    const double gain = ImproveAll(moves);
    CopyOut(tour);
    return gain;
  }

  // The same, looking only around `seeds` (see the working tour's Improve). RangeError, changing
  // nothing, also for a seed outside 0..n-1.
  double Improve(std::vector<std::int32_t>& tour, LocalSearch moves,
                 std::span<const std::int32_t> seeds) {
    CheckSeeds(seeds);
    Load(tour);
    const double gain = Improve(moves, seeds);
    CopyOut(tour);
    return gain;
  }

  // --- The working tour, kept between calls ---

  // Makes `tour` the working tour and the base that Restore returns to. RangeError, changing
  // nothing, when it is not a permutation of 0..n-1.
  void Load(std::span<const std::int32_t> tour) {
    CheckPermutation(tour);
    for (std::int32_t p = 0; p < n_; ++p) {
      const std::int32_t city = tour[static_cast<std::size_t>(p)];
      order_[p] = city;
      base_[p] = city;
      position_[city] = p;
    }
    ClearLog();
  }

  // Back to the base, rewriting only the positions that changed since the last Load, Restore or
  // Keep, or all of them once the changes have covered n positions.
  void Restore() {
    ForEachDirty([this](std::int32_t p) {
      const std::int32_t city = base_[p];
      order_[p] = city;
      position_[city] = p;
    });
    ClearLog();
  }

  // Makes the working tour the base, at the cost Restore would have.
  void Keep() {
    ForEachDirty([this](std::int32_t p) { base_[p] = order_[p]; });
    ClearLog();
  }

  // The working tour in array order; a reversal may turn any part of it round, so its first city
  // and direction are arbitrary.
  std::span<const std::int32_t> Tour() const {
    return {order_.get(), static_cast<std::size_t>(n_)};
  }
  std::int32_t Position(std::int32_t city) const { return position_[city]; }
  std::int32_t Next(std::int32_t city) const {
    const std::int32_t p = position_[city] + 1;
    return order_[p == n_ ? 0 : p];
  }
  std::int32_t Prev(std::int32_t city) const {
    const std::int32_t p = position_[city];
    return order_[p == 0 ? n_ - 1 : p - 1];
  }

  // Turns round the path that runs forwards from `from` to `to`: edges Prev(from)-from and
  // to-Next(to) become Prev(from)-to and from-Next(to), a 2-opt move. It turns whichever of the
  // path and the rest of the tour is shorter, so Next and Prev may swap everywhere. So
  // Reverse(Next(a), c) joins a to c, and Next(a) to Next(c). RangeError for a city outside
  // 0..n-1.
  void Reverse(std::int32_t from, std::int32_t to) {
    if (from < 0 || from >= n_ || to < 0 || to >= n_) throw RangeError();
    ReversePath(from, to);
  }

  // Improves the working tour looking first at the `seeds` only, the other cities' don't-look
  // bits set, and returns the sum of the moves' gains. When it ends (short of the move cap), no
  // improving move of `moves` has its anchor at a seed or at a city whose tour edges changed
  // during the call: those cities are looked at again until a round over all of them finds
  // nothing. Elsewhere a move may be left: a reversal turns its cities round against the rest,
  // which can open a move at a city whose own edges stayed. RangeError, changing nothing, for a
  // seed outside 0..n-1.
  double Improve(LocalSearch moves, std::span<const std::int32_t> seeds) {
    CheckSeeds(seeds);
    return Search(moves, seeds);
  }

  // Improves the working tour from every city, in tour order, until a round over all of them
  // finds no improving move of `moves`: short of the move cap, none is left anywhere.
  double ImproveAll(LocalSearch moves) {
    return Search(moves, std::span<const std::int32_t>(order_.get(), static_cast<std::size_t>(n_)));
  }

  // The moves the last Improve took.
  std::int64_t Moves() const { return moves_; }

 private:
  // A move is taken only when its gain exceeds this fraction of the removed edges. A gain is at
  // most six distances summed and subtracted: its rounding error is a few units in the last place
  // of the removed edges' sum, some 1e-16 of it. Above the threshold the exact gain is positive
  // too, so with real distances every move really shortens the tour, no tour comes back and the
  // search ends by itself. Integer lengths (TSPLIB's) below 1e12 give exact gains of at least 1,
  // which always pass: for them the test is gain > 0.
  static constexpr double RelativeGain = 1e-12;

  // A safety net, not a limit of the search: every move shortens the tour, so the moves end on
  // their own, but 2-opt has instances that take exponentially many improving moves. On random
  // maps of 1,000 to 100,000 cities the search takes 0.25 n to 0.4 n moves from nearest-neighbour
  // tours and 2.5 n to 7 n from shuffled ones; the cap is over a hundred times that. A search that
  // reaches it stops with the tour it has, which is still a tour, and shorter.
  static constexpr std::int64_t MovesPerCity = 1000;

  // The positions a Restore or Keep must copy, as ranges of the tour array (they may wrap past
  // its end). Beyond this many ranges, or n positions in all, the whole array is copied instead,
  // which then costs no more than the ranges would.
  static constexpr int DirtyRanges = 1024;
  struct Range {
    std::int32_t start;
    std::int32_t length;
  };

  const std::int32_t* Row(std::int32_t city) const {
    return neighbours_ + static_cast<std::ptrdiff_t>(city) * width_;
  }
  double D(std::int32_t a, std::int32_t b) const { return distance_(a, b); }
  std::int32_t Wrap(std::int32_t p) const { return p >= n_ ? p - n_ : p; }
  std::int32_t Before(std::int32_t p) const { return p == 0 ? n_ - 1 : p - 1; }

  void CheckSeeds(std::span<const std::int32_t> seeds) const {
    for (const std::int32_t city : seeds) {
      if (city < 0 || city >= n_) throw RangeError();
    }
  }

  // With the touched marks as scratch: they are all clear between searches.
  void CheckPermutation(std::span<const std::int32_t> tour) {
    if (tour.size() != static_cast<std::size_t>(n_)) throw RangeError();
    bool fine = true;
    std::size_t p = 0;
    for (; p < tour.size(); ++p) {
      const std::int32_t city = tour[p];
      if (city < 0 || city >= n_ || touched_[city]) {
        fine = false;
        break;
      }
      touched_[city] = true;
    }
    for (std::size_t q = 0; q < p; ++q) touched_[tour[q]] = false;
    if (!fine) throw RangeError();
  }

  void CopyOut(std::vector<std::int32_t>& tour) const {
    if (n_ == 0) return;
    const std::int32_t* const order = order_.get();
    std::rotate_copy(order, order + position_[tour[0]], order + n_, tour.begin());
  }

  // --- The search ---

  double Search(LocalSearch moves, std::span<const std::int32_t> seeds) {
    moves_ = 0;
    threeOpt_ = moves == LocalSearch::ThreeOpt || moves == LocalSearch::ThreeOptOrOpt;
    twoOpt_ = threeOpt_ || moves == LocalSearch::TwoOpt || moves == LocalSearch::TwoOptOrOpt;
    orOpt_ = moves == LocalSearch::OrOpt || moves == LocalSearch::TwoOptOrOpt ||
             moves == LocalSearch::ThreeOptOrOpt;
    if (n_ < 4 || (!twoOpt_ && !orOpt_)) return 0;
    for (const std::int32_t city : seeds) Queue(city);
    const std::int64_t cap = MovesPerCity * n_;
    double gain = 0;
    for (;;) {
      bool moved = false;
      while (waiting_ > 0 && moves_ < cap) {
        const std::int32_t a = queue_[head_];
        head_ = head_ + 1 == n_ ? 0 : head_ + 1;
        --waiting_;
        queued_[a] = false;
        while (moves_ < cap && MoveFrom(a, gain)) {
          moved = true;
          ++moves_;
        }
      }
      if (!moved || moves_ >= cap) break;
      // The don't-look bits alone miss moves that a reversal opened at a city whose edges stayed,
      // and moves anchored at a city that an edge change elsewhere made improving; one more
      // round over every touched city settles it.
      for (std::int32_t t = 0; t < touchedCount_; ++t) Queue(touchedList_[t]);
    }
    // Only a search stopped by the cap leaves cities queued.
    while (waiting_ > 0) {
      queued_[queue_[head_]] = false;
      head_ = head_ + 1 == n_ ? 0 : head_ + 1;
      --waiting_;
    }
    head_ = tail_ = 0;
    for (std::int32_t t = 0; t < touchedCount_; ++t) touched_[touchedList_[t]] = false;
    touchedCount_ = 0;
    return gain;
  }

  void Touch(std::int32_t city) {
    if (touched_[city]) return;
    touched_[city] = true;
    touchedList_[touchedCount_++] = city;
  }

  // The queue holds each city at most once, so a ring of n slots never overflows.
  void Queue(std::int32_t city) {
    Touch(city);
    if (queued_[city]) return;
    queued_[city] = true;
    queue_[tail_] = city;
    tail_ = tail_ + 1 == n_ ? 0 : tail_ + 1;
    ++waiting_;
  }

  // After a move from `a`, the other ends of the changed edges; `a` came from the queue, so it is
  // touched already, and its own loop looks at it again.
  void Requeue(std::int32_t a, std::initializer_list<std::int32_t> ends) {
    for (const std::int32_t city : ends) {
      if (city != a) Queue(city);
    }
  }

  bool Improves(double removed, double added, double& gain) {
    const double g = removed - added;
    if (!(g > RelativeGain * removed)) return false;
    gain += g;
    return true;
  }

  // Takes the first improving move anchored at `a`: for each of its two tour edges a-b, the
  // neighbours c nearer than b, nearest first; all 2-opt moves first, then for each c a path from c
  // put between a and b and a path ending at a put next to c. Returns false when there is none.
  // The cheap 2-opt moves first: around an ant's changes this takes some 30 % fewer moves and 8 %
  // less time than both kinds for each c in turn, for tours as short.
  bool MoveFrom(std::int32_t a, double& gain) {
    return (twoOpt_ && Scan<false>(a, gain)) || (orOpt_ && Scan<true>(a, gain));
  }

  template <bool OrOpt>
  bool Scan(std::int32_t a, double& gain) {
    const std::int32_t* const row = Row(a);
    for (int side = 0; side < 2; ++side) {
      const bool bIsNext = side == 0;
      const std::int32_t b = bIsNext ? Next(a) : Prev(a);
      const double ab = D(a, b);
      for (int k = 0; k < used_; ++k) {
        const std::int32_t c = row[k];
        const double ac = D(a, c);
        // Nearest first: no later neighbour is nearer than b either.
        if (!(ac < ab)) break;
        const Move move{a, b, c, bIsNext, ab, ac};
        if constexpr (OrOpt) {
          // Both kinds of path move read c's two tour edges.
          const Around around{Prev(c), Next(c), D(c, Prev(c)), D(c, Next(c))};
          if (PathBetween(move, around, gain) || PathNextTo(move, around, gain)) return true;
        } else {
          const std::int32_t d = bIsNext ? Next(c) : Prev(c);
          const double cd = D(c, d);
          if (TwoOptMove(move, d, cd, gain)) return true;
          if (threeOpt_ && d != a && ThreeOptMove(move, d, cd, gain)) return true;
        }
      }
    }
    return false;
  }

  // A move's first step: a loses its tour edge to b and gains the shorter a-c.
  struct Move {
    std::int32_t a, b, c;
    bool bIsNext;
    double ab, ac;
  };
  // c's tour neighbours and its edges to them.
  struct Around {
    std::int32_t prev, next;
    double toPrev, toNext;
  };

  // a-b and c-d become a-c and b-d, d on c's side as b on a's.
  bool TwoOptMove(const Move& m, std::int32_t d, double cd, double& gain) {
    if (d == m.a) return false;  // c is a's other tour neighbour: the same tour
    if (!Improves(m.ab + cd, m.ac + D(m.b, d), gain)) return false;
    if (m.bIsNext) {
      ReversePath(m.b, m.c);
    } else {
      ReversePath(m.c, m.b);
    }
    Requeue(m.a, {m.b, m.c, d});
    return true;
  }

  // The second 2-opt move after a-b, c-d into a-c, b-d, found without making the first: in the
  // tour it would make, the path from b to c is turned round, so there each city of it has its
  // neighbours swapped, a is next to c and d next to b.
  bool ThreeOptMove(const Move& m, std::int32_t d, double cd, double& gain) {
    const double opened = m.ab + cd - m.ac;  // what the first move gained before closing b-d
    const bool bIsNext = m.bIsNext;
    // The turned path runs forwards from `first` to `last`.
    const std::int32_t first = bIsNext ? m.b : m.c;
    const std::int32_t firstPlace = position_[first];
    std::int32_t span = position_[bIsNext ? m.c : m.b] - firstPlace;
    if (span < 0) span += n_;
    const auto turned = [&](std::int32_t x) {
      std::int32_t offset = position_[x] - firstPlace;
      if (offset < 0) offset += n_;
      return offset <= span;
    };
    // Next and Prev in the tour after the first move.
    const auto after = [&](std::int32_t x, bool next) {
      if (x == m.a) return bIsNext == next ? m.c : (next ? Next(x) : Prev(x));
      if (x == d) return bIsNext != next ? m.b : (next ? Next(x) : Prev(x));
      if (turned(x)) {
        if (x == (bIsNext == next ? m.b : m.c))
          return next ? (bIsNext ? d : m.a) : (bIsNext ? m.a : d);
        return next ? Prev(x) : Next(x);
      }
      return next ? Next(x) : Prev(x);
    };
    // After the first move b is on d's far side from where b was on a's.
    const bool bIsNextOfD = !bIsNext;
    const std::int32_t* const row = Row(d);
    for (int k = 0; k < used_; ++k) {
      const std::int32_t e = row[k];
      const double de = D(d, e);
      if (!(de < opened)) break;
      if (e == m.b) continue;
      const std::int32_t f = after(e, bIsNextOfD);
      if (f == d) continue;
      const double ef = D(e, f);
      if (!Improves(m.ab + cd + ef, m.ac + de + D(m.b, f), gain)) continue;
      if (bIsNext) {
        ReversePath(m.b, m.c);
      } else {
        ReversePath(m.c, m.b);
      }
      // The first reversal may have turned the rest of the tour instead, swapping the sides.
      if (Next(d) == m.b) {
        ReversePath(m.b, e);
      } else {
        ReversePath(e, m.b);
      }
      Requeue(m.a, {m.b, m.c, d, e, f});
      return true;
    }
    return false;
  }

  // The path S from c, one to three cities running either way and holding neither a nor b, goes
  // between a and b with c next to a: x-S-y and a-b become x-y and a-c...far-b.
  bool PathBetween(const Move& m, const Around& around, double& gain) {
    if (longestSegment_ == 0) return false;
    const auto tryPath = [&](std::int32_t x, double xc, std::int32_t far, std::int32_t y,
                             double farY, int length) {
      if (!Improves(m.ab + xc + farY, m.ac + D(far, m.b) + D(x, y), gain)) return false;
      MovePath(m.c, far, length, m.a, m.b, m.c);
      Requeue(m.a, {m.b, m.c, far, x, y});
      return true;
    };
    if (tryPath(around.prev, around.toPrev, m.c, around.next, around.toNext, 1)) return true;
    for (int way = 0; way < 2; ++way) {
      const bool forwards = way == 0;
      const std::int32_t x = forwards ? around.prev : around.next;
      const double xc = forwards ? around.toPrev : around.toNext;
      std::int32_t far = m.c;
      for (int length = 2; length <= longestSegment_; ++length) {
        far = forwards ? Next(far) : Prev(far);
        if (far == m.a || far == m.b) break;
        const std::int32_t y = forwards ? Next(far) : Prev(far);
        if (tryPath(x, xc, far, y, D(far, y), length)) return true;
      }
    }
    return false;
  }

  // The path S of one to three cities from a away from b goes between c and one of c's tour
  // neighbours d, with a next to c: b-S-y and c-d become b-y and c-a...far-d.
  bool PathNextTo(const Move& m, const Around& around, double& gain) {
    std::int32_t path[3] = {m.a, m.a, m.a};
    for (int length = 1; length <= longestSegment_; ++length) {
      const std::int32_t far =
          length == 1 ? m.a : (m.bIsNext ? Prev(path[length - 2]) : Next(path[length - 2]));
      if (far == m.c) return false;  // every longer path holds c as well
      path[length - 1] = far;
      const std::int32_t y = m.bIsNext ? Prev(far) : Next(far);
      const double removed = m.ab + D(far, y);
      const double added = m.ac + D(m.b, y);
      for (int side = 0; side < 2; ++side) {
        const std::int32_t d = side == 0 ? around.next : around.prev;
        if (d == path[0] || d == path[1] || d == path[2]) continue;
        const double cd = side == 0 ? around.toNext : around.toPrev;
        if (!Improves(removed + cd, added + D(far, d), gain)) continue;
        MovePath(m.a, far, length, m.c, d, m.a);
        Requeue(m.a, {m.b, y, far, m.c, d});
        return true;
      }
    }
    return false;
  }

  // --- Changing the tour ---

  // Reverses the path that runs forwards from `from` to `to`, or the rest of the tour when that
  // is shorter: as a cycle both give the same tour.
  void ReversePath(std::int32_t from, std::int32_t to) {
    std::int32_t* const order = order_.get();
    std::int32_t* const position = position_.get();
    std::int32_t i = position[from];
    std::int32_t j = position[to];
    std::int32_t length = j - i + 1;
    if (length <= 0) length += n_;
    if (2 * length > n_) {
      const std::int32_t outside = Wrap(j + 1);
      j = Before(i);
      i = outside;
      length = n_ - length;
    }
    LogDirty(i, length);
    for (std::int32_t swaps = length / 2; swaps > 0; --swaps) {
      const std::int32_t first = order[i];
      const std::int32_t last = order[j];
      order[i] = last;
      position[last] = i;
      order[j] = first;
      position[first] = j;
      i = i + 1 == n_ ? 0 : i + 1;
      j = j == 0 ? n_ - 1 : j - 1;
    }
  }

  // Moves the path of `length` cities with ends e1 and e2 between the adjacent cities u and v,
  // its end `joinsU` next to u. The cities between the path and the edge shift by `length`
  // places on whichever side of the tour is shorter, and the path is written into the gap.
  void MovePath(std::int32_t e1, std::int32_t e2, int length, std::int32_t u, std::int32_t v,
                std::int32_t joinsU) {
    std::int32_t* const order = order_.get();
    std::int32_t* const position = position_.get();
    const std::int32_t first =
        length == 1 || Wrap(position[e1] + length - 1) == position[e2] ? e1 : e2;
    if (Next(u) != v) {
      std::swap(u, v);
      joinsU = joinsU == e1 ? e2 : e1;
    }
    const std::int32_t i = position[first];
    std::int32_t path[3];
    for (int t = 0; t < length; ++t) path[t] = order[Wrap(i + t)];
    if (path[0] != joinsU) std::swap(path[0], path[length - 1]);
    const std::int32_t afterPath = Wrap(i + length);
    // The cities from the path's successor up to u, and from v round to its predecessor.
    std::int32_t upToU = position[u] - afterPath + 1;
    if (upToU <= 0) upToU += n_;
    const std::int32_t fromV = n_ - length - upToU;
    if (upToU <= fromV) {
      std::int32_t to = i;
      std::int32_t from = afterPath;
      for (std::int32_t t = 0; t < upToU; ++t) {
        const std::int32_t city = order[from];
        order[to] = city;
        position[city] = to;
        from = from + 1 == n_ ? 0 : from + 1;
        to = to + 1 == n_ ? 0 : to + 1;
      }
      for (int t = 0; t < length; ++t) {
        order[to] = path[t];
        position[path[t]] = to;
        to = to + 1 == n_ ? 0 : to + 1;
      }
      LogDirty(i, upToU + length);
    } else {
      const std::int32_t start = position[v];
      std::int32_t from = Before(i);
      std::int32_t to = Wrap(i + length - 1);
      for (std::int32_t t = 0; t < fromV; ++t) {
        const std::int32_t city = order[from];
        order[to] = city;
        position[city] = to;
        from = from == 0 ? n_ - 1 : from - 1;
        to = to == 0 ? n_ - 1 : to - 1;
      }
      for (int t = length - 1; t >= 0; --t) {
        order[to] = path[t];
        position[path[t]] = to;
        to = to == 0 ? n_ - 1 : to - 1;
      }
      LogDirty(start, fromV + length);
    }
  }

  void LogDirty(std::int32_t start, std::int32_t length) {
    if (allDirty_ || length <= 0) return;
    dirtyLength_ += length;
    if (dirtyLength_ >= n_ || dirtyCount_ == DirtyRanges) {
      allDirty_ = true;
      return;
    }
    dirty_[dirtyCount_++] = {start, length};
  }

  void ClearLog() {
    dirtyCount_ = 0;
    dirtyLength_ = 0;
    allDirty_ = false;
  }

  template <typename F>
  void ForEachDirty(const F& f) {
    if (allDirty_) {
      for (std::int32_t p = 0; p < n_; ++p) f(p);
      return;
    }
    for (int r = 0; r < dirtyCount_; ++r) {
      std::int32_t p = dirty_[r].start;
      for (std::int32_t t = 0; t < dirty_[r].length; ++t) {
        f(p);
        p = p + 1 == n_ ? 0 : p + 1;
      }
    }
  }

  const std::int32_t n_;
  const int width_;
  int used_ = 0;
  int longestSegment_ = 0;
  const std::int32_t* const neighbours_;
  const Distance distance_;

  // [p]: the city at position p of the working tour; [city]: its position.
  NumberedArray<std::int32_t> order_;
  NumberedArray<std::int32_t> position_;
  NumberedArray<std::int32_t> base_;  // [p]: the city at p of the tour Restore returns to

  // The ring of cities whose don't-look bit is clear; [city] true while it waits.
  NumberedArray<std::int32_t> queue_;
  NumberedArray<bool> queued_;
  std::int32_t head_ = 0;
  std::int32_t tail_ = 0;
  std::int32_t waiting_ = 0;
  // The seeds and the ends of every edge changed in this search, each once.
  NumberedArray<bool> touched_;
  NumberedArray<std::int32_t> touchedList_;
  std::int32_t touchedCount_ = 0;

  NumberedArray<Range> dirty_;
  int dirtyCount_ = 0;
  std::int64_t dirtyLength_ = 0;
  bool allDirty_ = false;

  bool twoOpt_ = false;
  bool threeOpt_ = false;
  bool orOpt_ = false;
  std::int64_t moves_ = 0;
};
