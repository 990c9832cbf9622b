// The 2-opt local search over neighbour lists with don't-look bits.
#include "src/core/search/twoopt.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// A move is taken only when its gain exceeds this fraction of the two removed edges. The gain is
// four stored distances summed two by two and subtracted: its rounding error is a few units in
// the last place of the removed edges' sum, some 1e-16 of it. Above the threshold the exact gain
// is positive too, so every move really shortens the tour, no tour can come back, and the search
// ends by itself however the distances round.
constexpr double kRelativeGain = 1e-12;

// A safety net, not a limit of the search. Every move shortens the tour (see above), so the moves
// end on their own, but nothing useful bounds how many there can be: 2-opt has instances that
// take exponentially many improving moves, and a search on the UI thread must not stall on one.
// From shuffled tours on random maps of 4 to 42 cities the search took at most 2.4 N moves in
// 21,000 tries at each size, about 1.5 N on average; the cap of 1000 N is some 400 times that. A
// search that reaches it stops with the tour it has, which is still a tour, and shorter.
constexpr int kMovesPerCity = 1000;

// The distance key of the lists: a NaN, which a run never holds, sorts last so that the order
// stays total.
double Key(double distance) {
  return std::isnan(distance) ? std::numeric_limits<double>::infinity() : distance;
}

// Checks that tour[0..n-1] holds each city of 1..n once, without changing anything.
void CheckTour(const std::int32_t* tour, int n) {
  std::uint64_t seen = 0;
  for (int p = 0; p < n; ++p) {
    const std::int32_t city = tour[p];
    if (city < 1 || city > n) throw RangeError();
    const std::uint64_t bit = std::uint64_t{1} << city;
    if ((seen & bit) != 0) throw RangeError();
    seen |= bit;
  }
}

// The search over one state's tours: its distance rows as plain pointers, rows_[c][j - 1] being
// the distance from c to j, and the workspace. The caller checked the counts, the lists and the
// tours, so nothing below needs an index check.
class Search {
 public:
  Search(const ProblemState& state, TwoOptWorkspace& work)
      : work_(work), n_(state.CityCount), neighbourCount_(work.neighbourCount) {
    for (int city = 1; city <= n_; ++city) rows_[city] = &state.Distance[city][1];
  }

  // Improves the tour, which CheckTour accepted. Returns false when no move was taken.
  bool Improve(std::int32_t* cities) {
    const int n = n_;
    if (n < 4) return false;
    std::int32_t* const tour = work_.tour;
    for (int p = 0; p < n; ++p) {
      tour[p + 1] = cities[p];
      work_.position[cities[p]] = p + 1;
    }
    tour[0] = tour[n];
    tour[n + 1] = tour[1];
    const int cap = kMovesPerCity * n;
    int moves = 0;
    // A reversal turns the cities inside it round against the rest, which changes which edge
    // pairs a city can reconnect, so a city whose own edges did not change can still gain a move:
    // the don't-look bits alone miss it. A round over every city that finds nothing closes the
    // search, so that no neighbour-list move is left improving; it is usually the second round.
    bool moved = true;
    while (moved && moves < cap) {
      moved = false;
      // Every city, in tour order from position 1.
      for (int p = 0; p < n; ++p) {
        work_.queue[p] = tour[p + 1];
        work_.queued[tour[p + 1]] = true;
      }
      head_ = 0;
      tail_ = 0;
      waiting_ = n;
      while (waiting_ > 0 && moves < cap) {
        const int a = work_.queue[head_];
        head_ = head_ + 1 == n ? 0 : head_ + 1;
        --waiting_;
        work_.queued[a] = false;
        while (moves < cap && MoveFrom(a)) {
          moved = true;
          ++moves;
        }
      }
    }
    if (moves == 0) return false;
    // The same start city at position 1.
    const int start = work_.position[cities[0]];
    for (int p = 0; p < n; ++p) cities[p] = tour[start + p <= n ? start + p : start + p - n];
    return true;
  }

 private:
  double Distance(int from, int to) const { return rows_[from][to - 1]; }

  // Takes the first improving move that makes an edge from city a to one of its neighbours c,
  // first replacing the edge to a's successor, then the one to its predecessor. Returns false
  // when there is none.
  //
  // A move that gains makes, at one of its four cities at least, an edge shorter than the one
  // it removes there; each of the four cities searches its side of the move, so looking only at
  // neighbours nearer than the edge being replaced misses no move among the lists.
  bool MoveFrom(int a) {
    const int n = n_;
    const std::int32_t* const tour = work_.tour;
    const std::int32_t* const position = work_.position;
    const std::int32_t* const neighbours = work_.neighbours[a];
    const double* const fromA = rows_[a];
    const int i = position[a];

    // a b ... c d becomes a c ... b d: the path b..c turns round.
    {
      const int b = tour[i + 1];
      const double ab = fromA[b - 1];
      for (int k = 0; k < neighbourCount_; ++k) {
        const int c = neighbours[k];
        const double ac = fromA[c - 1];
        // The lists are nearest first: no later neighbour is nearer than b either.
        if (!(ac < ab)) break;
        const int j = position[c];
        const int d = tour[j + 1];
        if (d == a) continue;  // c precedes a: the move would give the same tour
        const double removed = ab + Distance(c, d);
        const double gain = removed - (ac + Distance(b, d));
        if (gain > kRelativeGain * removed) {
          Reverse(i == n ? 1 : i + 1, j);
          Touch(b, c, d);
          return true;
        }
      }
    }
    // d c ... b a becomes d b ... c a: the path c..b turns round.
    {
      const int b = tour[i - 1];
      const double ab = fromA[b - 1];
      for (int k = 0; k < neighbourCount_; ++k) {
        const int c = neighbours[k];
        const double ac = fromA[c - 1];
        if (!(ac < ab)) break;
        const int j = position[c];
        const int d = tour[j - 1];
        if (d == a) continue;  // c follows a
        const double removed = ab + Distance(c, d);
        const double gain = removed - (ac + Distance(b, d));
        if (gain > kRelativeGain * removed) {
          Reverse(j, i == 1 ? n : i - 1);
          Touch(b, c, d);
          return true;
        }
      }
    }
    return false;
  }

  // Turns round tour[from..to], going forwards and wrapping from N to 1. Turning the rest of the
  // tour round instead gives the same closed tour run the other way, so the shorter part is
  // turned: the tour keeps no fixed direction.
  void Reverse(int from, int to) {
    const int n = n_;
    std::int32_t* const tour = work_.tour;
    std::int32_t* const position = work_.position;
    int length = to - from + 1;
    if (length <= 0) length += n;
    if (2 * length > n) {
      const int outsideFrom = to == n ? 1 : to + 1;
      to = from == 1 ? n : from - 1;
      from = outsideFrom;
      length = n - length;
    }
    for (int swaps = length / 2; swaps > 0; --swaps) {
      const std::int32_t first = tour[from];
      const std::int32_t last = tour[to];
      tour[from] = last;
      position[last] = from;
      tour[to] = first;
      position[first] = to;
      from = from == n ? 1 : from + 1;
      to = to == 1 ? n : to - 1;
    }
    // The copies of the ends, which let the successor and predecessor be read without a wrap.
    tour[0] = tour[n];
    tour[n + 1] = tour[1];
  }

  // The other three ends of a move's edges are looked at again; the city that moved is looked at
  // again by its own loop.
  void Touch(int b, int c, int d) {
    Queue(b);
    Queue(c);
    Queue(d);
  }

  void Queue(int city) {
    if (work_.queued[city]) return;
    work_.queued[city] = true;
    work_.queue[tail_] = city;
    tail_ = tail_ + 1 == n_ ? 0 : tail_ + 1;
    ++waiting_;
  }

  TwoOptWorkspace& work_;
  const int n_;
  const int neighbourCount_;
  const double* rows_[ColonySlots] = {};
  // The queue holds each city at most once, so a ring of N slots never overflows.
  int head_ = 0;
  int tail_ = 0;
  int waiting_ = 0;
};

// The lists must be the ones of this state's cities: a neighbour beyond N has no position.
void CheckLists(const ProblemState& state, const TwoOptWorkspace& work) {
  CheckCount(state.CityCount);
  if (work.listCityCount != state.CityCount) throw RangeError();
}

}  // namespace

void BuildNeighbourLists(const ProblemState& state, TwoOptWorkspace& work) {
  const int n = state.CityCount;
  CheckCount(n);
  const int wanted = n - 1 < TwoOptNeighbours ? (n > 0 ? n - 1 : 0) : TwoOptNeighbours;
  for (int a = 1; a <= n; ++a) {
    const double* const row = &state.Distance[a][1];
    std::int32_t* const list = work.neighbours[a];
    double keys[TwoOptNeighbours] = {};
    int count = 0;
    // The cities come in ascending order and only a strictly nearer one moves ahead, so equal
    // distances keep the smaller number first.
    for (int c = 1; c <= n; ++c) {
      if (c == a) continue;
      const double key = Key(row[c - 1]);
      if (count == wanted && !(key < keys[wanted - 1])) continue;
      int slot = count < wanted ? count++ : wanted - 1;
      for (; slot > 0 && key < keys[slot - 1]; --slot) {
        keys[slot] = keys[slot - 1];
        list[slot] = list[slot - 1];
      }
      keys[slot] = key;
      list[slot] = c;
    }
  }
  work.neighbourCount = wanted;
  work.listCityCount = n;
}

void ImproveTour(ProblemState& state, TwoOptWorkspace& work, int ant) {
  CheckLists(state, work);
  std::int32_t* const cities = &state.AntTour[ant][1];
  CheckTour(cities, state.CityCount);
  Search(state, work).Improve(cities);
}

void ImproveTours(ProblemState& state, TwoOptWorkspace& work) {
  CheckLists(state, work);
  const int m = state.AntCount;
  CheckCount(m);
  for (int k = 1; k <= m; ++k) CheckTour(&state.AntTour[k][1], state.CityCount);
  Search search(state, work);
  for (int k = 1; k <= m; ++k) search.Improve(&state.AntTour[k][1]);
}
