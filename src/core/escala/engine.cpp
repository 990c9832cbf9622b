#include "src/core/escala/engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <type_traits>

#include "src/core/escala/antrandom.h"
#include "src/core/escala/workerpool.h"
#include "src/core/search/tour.h"
#include "src/core/search/tourimprover.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kPBest = 0.05;
// The branching factor's share of each city's trail range, and how often MMAS looks at it.
constexpr double kLambda = 0.05;
constexpr std::int64_t kRestartCheckEvery = 100;
constexpr std::int64_t kRestartAge = 250;
constexpr double kRestartBranching = 2.00002;
// The trail's passes over the candidate lists go to the pool in blocks of this many cities: enough
// work in each to outweigh handing it out, and one block alone below it.
constexpr int kCitiesPerBlock = 2048;

// Whether the metric's lengths are integers, so that a tour's length summed in any order is exact.
template <typename Metric>
constexpr bool kExactLengths =
    !std::is_same_v<Metric, metric::Euclidean> && !std::is_same_v<Metric, metric::Explicit>;
// ACS's evaporation on the local update.
constexpr double kAcsXi = 0.1;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// A city order along a Hilbert curve over the cities' bounding box: a start tour in O(n log n)
// that the local search then shortens, where a nearest-neighbour tour would cost O(n^2).
std::vector<std::int32_t> HilbertOrder(const Instance& instance) {
  const int n = instance.Count();
  const auto& x = instance.X;
  const auto& y = instance.Y;
  const auto [minX, maxX] = std::minmax_element(x.begin(), x.end());
  const auto [minY, maxY] = std::minmax_element(y.begin(), y.end());
  const double span = std::max({*maxX - *minX, *maxY - *minY, 1e-300});
  constexpr std::uint32_t kSide = 1U << 16;
  std::vector<std::pair<std::uint64_t, std::int32_t>> keyed(static_cast<std::size_t>(n));
  for (int c = 0; c < n; ++c) {
    auto px =
        static_cast<std::uint32_t>((x[static_cast<std::size_t>(c)] - *minX) / span * (kSide - 1));
    auto py =
        static_cast<std::uint32_t>((y[static_cast<std::size_t>(c)] - *minY) / span * (kSide - 1));
    std::uint64_t key = 0;
    for (std::uint32_t s = kSide / 2; s > 0; s /= 2) {
      const std::uint32_t rx = (px & s) > 0 ? 1U : 0U;
      const std::uint32_t ry = (py & s) > 0 ? 1U : 0U;
      key += std::uint64_t{s} * s * ((3 * rx) ^ ry);
      if (ry == 0) {
        if (rx == 1) {
          px = kSide - 1 - px;
          py = kSide - 1 - py;
        }
        std::swap(px, py);
      }
    }
    keyed[static_cast<std::size_t>(c)] = {key, c};
  }
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::int32_t> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    order[static_cast<std::size_t>(i)] = keyed[static_cast<std::size_t>(i)].second;
  return order;
}

template <typename Metric>
double TourLength(const std::vector<std::int32_t>& tour, const Metric& metric) {
  const auto n = tour.size();
  double length = metric(tour[n - 1], tour[0]);
  for (std::size_t p = 0; p + 1 < n; ++p) length += metric(tour[p], tour[p + 1]);
  return length;
}

// One ant's working state, reused from iteration to iteration.
struct alignas(64) Ant {
  std::vector<std::int32_t> tour;
  std::vector<std::int32_t> changed;  // cities at the ends of new edges, for the local search
  double length = 0;
};

// One worker thread's scratch: which cities its current ant has visited (a stamp per city, so that
// a new ant needs no clearing) and its local search.
template <typename Metric>
struct alignas(64) Scratch {
  std::vector<std::uint32_t> visited;
  std::uint32_t stamp = 0;
  std::vector<std::int32_t> unvisited;  // the complete construction's fallback
  // The choice's weights at [kPad, kPad + K): every step of an ant writes them, so they keep a
  // cache line clear of whatever the allocator put beside them, another thread's perhaps.
  static constexpr std::size_t kPad = 8;
  std::vector<double> padded;
  double* weights = nullptr;
  std::unique_ptr<TourImprover<Metric>> improver;
};

template <typename Metric>
class Colony {
 public:
  Colony(const Instance& instance, const CandidateLists& lists, const EscalaSettings& settings,
         std::int64_t trial, Metric metric)
      : instance_(instance),
        lists_(lists),
        settings_(settings),
        parameters_(settings.Colony),
        trial_(trial),
        metric_(metric),
        n_(instance.Count()),
        k_(lists.K),
        pool_(std::max(1, settings.Threads)) {
    const auto entries = static_cast<std::size_t>(n_) * static_cast<std::size_t>(k_);
    etaPower_.resize(entries);
    trail_.resize(entries);
    if (!Lazy()) weight_.resize(entries);
    for (int c = 0; c < n_; ++c) {
      for (int j = 0; j < k_; ++j) {
        const double length = metric_(c, Candidate(c, j));
        const double eta = length > 0 ? 1 / length : 1e300;
        etaPower_[Entry(c, j)] = parameters_.Beta == 1 ? eta : std::pow(eta, parameters_.Beta);
      }
    }
    ants_.resize(static_cast<std::size_t>(std::max(1, parameters_.AntCount)));
    scratch_.resize(static_cast<std::size_t>(pool_.Threads()));
    const int neighbours = std::clamp(settings.Neighbours, 1, k_);
    for (Scratch<Metric>& scratch : scratch_) {
      scratch.visited.assign(static_cast<std::size_t>(n_), 0);
      scratch.padded.assign(static_cast<std::size_t>(k_) + 2 * Scratch<Metric>::kPad, 0);
      scratch.weights = scratch.padded.data() + Scratch<Metric>::kPad;
      scratch.improver =
          std::make_unique<TourImprover<Metric>>(n_, lists_.Cities.data(), k_, neighbours, metric_);
    }
  }

  void Start() {
    std::vector<std::int32_t> tour;
    if (!instance_.X.empty() && n_ > 12000) {
      tour = HilbertOrder(instance_);
    } else {
      std::vector<int> order;
      NearestNeighbourTour(n_, 0, metric_, order);
      tour.assign(order.begin(), order.end());
    }
    const double unimproved = TourLength(tour, metric_);
    if (parameters_.Search != LocalSearch::None)
      scratch_[0].improver->Improve(tour, parameters_.Search);
    SetBest(tour, TourLength(tour, metric_), 0);
    SetSource(bestTour_, best_);
    startLength_ = best_;
    const double rho = 1 - parameters_.P;
    switch (parameters_.Algorithm) {
      case AlgorithmKind::MMAS:
        SetBounds(best_);
        FillTrail(trailMax_);
        break;
      case AlgorithmKind::ACS:
        // tau0 = 1 / (n L_nn), on the start tour before its local search: the trail of every edge
        // off the lists, and the local update's target.
        trailStart_ = 1 / (n_ * unimproved);
        FillTrail(trailStart_);
        break;
      case AlgorithmKind::BWAS:
        // The trail that the run-best tour's deposit keeps against the evaporation, Q / (rho L);
        // each restart comes back to it.
        trailStart_ = parameters_.Q / (rho > 0 ? rho * best_ : best_);
        FillTrail(trailStart_);
        break;
      default:
        // AS, EAS and RAS start where the Ant System's own advice puts them: m / (rho L).
        trailMax_ = parameters_.AntCount / (rho > 0 ? rho * best_ : best_);
        trailMin_ = 0;
        FillTrail(trailMax_);
        break;
    }
    restartIteration_ = 0;
    restartFound_ = 0;
    restartBest_ = std::numeric_limits<double>::infinity();
    Reweigh();
  }

  // One iteration: the ants on the pool, then the trail update in ant order.
  void Iterate(std::int64_t iteration, double seconds, std::vector<EscalaRecord>* history) {
    // ACS's local update writes the trail at every step, and each ant is to see those of the ants
    // before it: its ants build one after another in ant order, and only their local searches
    // share the pool.
    const bool inOrder = parameters_.Algorithm == AlgorithmKind::ACS;
    if (inOrder) {
      for (std::size_t a = 0; a < ants_.size(); ++a) {
        ants_[a].length = Build(ants_[a], a, iteration, scratch_[0]);
      }
    }
    pool_.Run(static_cast<int>(ants_.size()), [this, iteration, inOrder](int index, int worker) {
      Scratch<Metric>& scratch = scratch_[static_cast<std::size_t>(worker)];
      Ant& ant = ants_[static_cast<std::size_t>(index)];
      // The length as built, less what the local search gained: no pass over the tour for it.
      double length =
          inOrder ? ant.length : Build(ant, static_cast<std::size_t>(index), iteration, scratch);
      if (parameters_.Search != LocalSearch::None) {
        if (settings_.Build == Construction::Focused) {
          length -= scratch.improver->Improve(ant.tour, parameters_.Search, ant.changed);
        } else {
          length -= scratch.improver->Improve(ant.tour, parameters_.Search);
        }
      }
      ant.length = length;
    });
    std::size_t bestAnt = 0;
    double sum = 0;
    for (std::size_t a = 0; a < ants_.size(); ++a) {
      sum += ants_[a].length;
      if (ants_[a].length < ants_[bestAnt].length) bestAnt = a;
    }
    // Real lengths summed in another order may differ in the last places: near the best, the
    // iteration's best is measured again, so that the best is always its tour's own length.
    if constexpr (!kExactLengths<Metric>) {
      Ant& ant = ants_[bestAnt];
      if (ant.length < best_ * (1 + 1e-9)) ant.length = TourLength(ant.tour, metric_);
    }
    const double iterationBest = ants_[bestAnt].length;
    if (iterationBest < best_) SetBest(ants_[bestAnt].tour, iterationBest, iteration, seconds);
    Update(iteration, bestAnt);
    Reweigh();
    if (history != nullptr) {
      history->push_back(
          {iterationBest, best_, sum / static_cast<double>(ants_.size()), Branching(), seconds});
    }
  }

  double Best() const { return best_; }
  const std::vector<std::int32_t>& BestTour() const { return bestTour_; }
  std::int64_t BestIteration() const { return bestIteration_; }
  double BestSeconds() const { return bestSeconds_; }

 private:
  std::size_t Entry(int city, int j) const {
    return static_cast<std::size_t>(city) * static_cast<std::size_t>(k_) +
           static_cast<std::size_t>(j);
  }
  std::int32_t Candidate(int city, int j) const { return lists_.Cities[Entry(city, j)]; }

  void SetBest(const std::vector<std::int32_t>& tour, double length, std::int64_t iteration,
               double seconds = 0) {
    bestTour_ = tour;
    best_ = length;
    bestIteration_ = iteration;
    bestSeconds_ = seconds;
    if (parameters_.Algorithm == AlgorithmKind::MMAS) {
      SetBounds(best_);
    } else if (iteration > 0) {
      SetSource(bestTour_, best_);
    }
  }

  // The tour the focused ants change and MAX-MIN AS lays on: the run's best for the other rules;
  // for MAX-MIN AS, each iteration, the iteration's best or now and then the run's best, which
  // lets the colony walk away from a best it cannot improve.
  void SetSource(const std::vector<std::int32_t>& tour, double length) {
    if (&tour == &sourceTour_ && !sourceTour_.empty()) return;
    FindBestEntries(tour);
    sourceTour_ = tour;
    sourceLength_ = length;
    position_.resize(static_cast<std::size_t>(n_));
    sourceEdge_.resize(static_cast<std::size_t>(n_));
    // A new source every iteration: its passes over the tour go to the pool, each city written by
    // the block that holds its place.
    const auto count = static_cast<std::size_t>(n_);
    ForBlocks([&](std::size_t begin, std::size_t end) {
      for (std::size_t p = begin; p < end; ++p) {
        const auto city = static_cast<std::size_t>(tour[p]);
        position_[city] = static_cast<std::int32_t>(p);
        sourceEdge_[city] = metric_(tour[p], tour[p + 1 == count ? 0 : p + 1]);
      }
    });
  }

  // f(begin, end) over blocks of 0..n-1 on the pool, or all at once on the caller.
  template <typename F>
  void ForBlocks(const F& f) {
    const auto count = static_cast<std::size_t>(n_);
    const int blocks = (n_ + kCitiesPerBlock - 1) / kCitiesPerBlock;
    if (blocks <= 1 || pool_.Threads() == 1) {
      f(std::size_t{0}, count);
      return;
    }
    pool_.Run(blocks, [&](int block, int) {
      const auto begin = static_cast<std::size_t>(block) * kCitiesPerBlock;
      f(begin, std::min(count, begin + kCitiesPerBlock));
    });
  }

  // The candidate entries of a new best tour's edges, [2 c] to c's successor and [2 c + 1] to its
  // predecessor (-1 when not a candidate): the trail is laid on them every iteration. A city
  // whose two neighbours stayed keeps its entries, so a new best costs its changes, not n K.
  void FindBestEntries(const std::vector<std::int32_t>& tour) {
    const bool had = !sourceTour_.empty();
    newEntries_.resize(2 * static_cast<std::size_t>(n_));
    const auto count = static_cast<std::size_t>(n_);
    ForBlocks([&](std::size_t begin, std::size_t end) {
      for (std::size_t p = begin; p < end; ++p) {
        const int city = tour[p];
        const int next = tour[p + 1 == count ? 0 : p + 1];
        const int prev = tour[p == 0 ? count - 1 : p - 1];
        std::int64_t* const entry = &newEntries_[2 * static_cast<std::size_t>(city)];
        if (had && next == Successor(city) && prev == Predecessor(city)) {
          entry[0] = bestEntry_[2 * static_cast<std::size_t>(city)];
          entry[1] = bestEntry_[2 * static_cast<std::size_t>(city) + 1];
        } else if (had && next == Predecessor(city) && prev == Successor(city)) {
          entry[0] = bestEntry_[2 * static_cast<std::size_t>(city) + 1];
          entry[1] = bestEntry_[2 * static_cast<std::size_t>(city)];
        } else {
          entry[0] = FindEntry(city, next);
          entry[1] = FindEntry(city, prev);
        }
      }
    });
    bestEntry_.swap(newEntries_);
  }

  std::int64_t FindEntry(int city, int to) const {
    for (int j = 0; j < k_; ++j) {
      if (Candidate(city, j) == to) return static_cast<std::int64_t>(Entry(city, j));
    }
    return -1;
  }

  // The entry of edge city-to, from the best tour's when it is one of them.
  std::int64_t EntryOf(int city, int to) const {
    const std::int64_t* const entry = &bestEntry_[2 * static_cast<std::size_t>(city)];
    if (to == Successor(city)) return entry[0];
    if (to == Predecessor(city)) return entry[1];
    return FindEntry(city, to);
  }

  void SetBounds(double best) {
    const double rho = 1 - parameters_.P;
    trailMax_ = 1 / (rho * best);
    // The ants choose among the candidates, some K / 2 of them still open on average.
    const double choices = std::max(2.0, k_ / 2.0);
    const double root = std::exp(std::log(kPBest) / n_);
    trailMin_ = std::min(trailMax_, trailMax_ * (1 - root) / ((choices - 1) * root));
  }

  // MAX-MIN AS keeps its trail as values times one factor that evaporation alone changes, and
  // applies the bounds where the trail is read: an iteration then costs the edges of the tour
  // that lays, not a pass over every candidate edge. The other rules keep the plain values and
  // their weights.
  bool Lazy() const { return parameters_.Algorithm == AlgorithmKind::MMAS; }

  double Trail(std::size_t e) const {
    if (!Lazy()) return trail_[e];
    return std::clamp(trail_[e] * scale_, trailMin_, trailMax_);
  }

  double Weight(int from, int j) const {
    const std::size_t e = Entry(from, j);
    if (!Lazy()) return weight_[e];
    const double trail = Trail(e);
    return (parameters_.Alfa == 1 ? trail : std::pow(trail, parameters_.Alfa)) * etaPower_[e];
  }

  void FillTrail(double value) {
    scale_ = 1;
    std::fill(trail_.begin(), trail_.end(), value);
  }

  // tau^alfa * eta^beta of every candidate edge, as the next iteration's ants see it.
  void Reweigh() {
    if (Lazy()) return;
    const double alfa = parameters_.Alfa;
    ForEntries([this, alfa](std::size_t begin, std::size_t end) {
      for (std::size_t e = begin; e < end; ++e) {
        const double trail = trail_[e];
        weight_[e] = (alfa == 1 ? trail : std::pow(trail, alfa)) * etaPower_[e];
      }
    });
  }

  // f(begin, end) over the candidate entries of blocks of cities, on the pool: each entry belongs
  // to one block, so the blocks never write the same place.
  template <typename F>
  void ForEntries(const F& f) {
    const int blocks = (n_ + kCitiesPerBlock - 1) / kCitiesPerBlock;
    const auto entries = [this](int block) {
      return Entry(std::min(n_, block * kCitiesPerBlock), 0);
    };
    if (blocks <= 1 || pool_.Threads() == 1) {
      f(std::size_t{0}, trail_.size());
      return;
    }
    pool_.Run(blocks, [&](int block, int) { f(entries(block), entries(block + 1)); });
  }

  // tau^alfa * eta^beta of one candidate edge, after a change of its trail alone.
  void ReweighEntry(std::size_t e) {
    const double alfa = parameters_.Alfa;
    const double trail = trail_[e];
    weight_[e] = (alfa == 1 ? trail : std::pow(trail, alfa)) * etaPower_[e];
  }

  // `change` on the entries of edge a-b in the lists of a and of b, where it is on them.
  template <typename Change>
  void OnEdge(int a, int b, Change change) {
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
      for (int j = 0; j < k_; ++j) {
        if (Candidate(from, j) == to) {
          change(Entry(from, j));
          break;
        }
      }
    }
  }

  // ACS's local update of a step the ant chose, towards tau0; an edge off the lists is at tau0
  // already.
  void LocalUpdate(int a, int b) {
    OnEdge(a, b, [this](std::size_t e) {
      trail_[e] = (1 - kAcsXi) * trail_[e] + kAcsXi * trailStart_;
      ReweighEntry(e);
    });
  }

  // The ant's tour from its own stream; its length as built.
  double Build(Ant& ant, std::size_t index, std::int64_t iteration, Scratch<Metric>& scratch) {
    AntRandom random(static_cast<std::uint64_t>(trial_), static_cast<std::uint64_t>(iteration),
                     static_cast<std::uint64_t>(index));
    if (settings_.Build == Construction::Focused) return BuildFocused(ant, scratch, random);
    return BuildComplete(ant, scratch, random);
  }

  // The next city of an ant at `from` among its unvisited candidates, by their weights; -1 when
  // every candidate is visited.
  int Choose(int from, Scratch<Metric>& scratch, AntRandom& random) const {
    double total = 0;
    for (int j = 0; j < k_; ++j) {
      const std::int32_t city = Candidate(from, j);
      const double w =
          scratch.visited[static_cast<std::size_t>(city)] == scratch.stamp ? 0 : Weight(from, j);
      scratch.weights[j] = w;
      total += w;
    }
    if (!(total > 0)) {
      for (int j = 0; j < k_; ++j) {
        const std::int32_t city = Candidate(from, j);
        if (scratch.visited[static_cast<std::size_t>(city)] != scratch.stamp) return city;
      }
      return -1;
    }
    if (parameters_.Algorithm == AlgorithmKind::ACS && random.Next() < parameters_.Q0) {
      int best = 0;
      for (int j = 1; j < k_; ++j) {
        if (scratch.weights[j] > scratch.weights[best]) {
          best = j;
        }
      }
      return Candidate(from, best);
    }
    const double target = random.Next() * total;
    double running = 0;
    int last = -1;
    for (int j = 0; j < k_; ++j) {
      const double w = scratch.weights[j];
      if (w <= 0) continue;
      running += w;
      last = j;
      if (running > target) return Candidate(from, j);
    }
    return Candidate(from, last);
  }

  void NewAnt(Scratch<Metric>& scratch) {
    if (++scratch.stamp == 0) {
      std::fill(scratch.visited.begin(), scratch.visited.end(), 0);
      scratch.stamp = 1;
    }
  }

  void Visit(Scratch<Metric>& scratch, int city) {
    scratch.visited[static_cast<std::size_t>(city)] = scratch.stamp;
  }
  bool Visited(const Scratch<Metric>& scratch, int city) const {
    return scratch.visited[static_cast<std::size_t>(city)] == scratch.stamp;
  }

  // The Ant System's construction over the candidate lists; when every candidate is visited, the
  // nearest city not yet visited.
  // Returns the tour's length.
  double BuildComplete(Ant& ant, Scratch<Metric>& scratch, AntRandom& random) {
    NewAnt(scratch);
    ant.tour.clear();
    ant.changed.clear();
    scratch.unvisited.resize(static_cast<std::size_t>(n_));
    std::iota(scratch.unvisited.begin(), scratch.unvisited.end(), 0);
    int city = static_cast<int>(random.Below(static_cast<std::uint32_t>(n_)));
    double length = 0;
    for (int step = 0; step < n_; ++step) {
      ant.tour.push_back(city);
      Visit(scratch, city);
      if (step + 1 == n_) break;
      int next = Choose(city, scratch, random);
      // With every candidate visited, the nearest city is also ACS's choice: an edge off the
      // lists has tau0, so its weight falls with its length alone.
      if (next < 0) next = NearestUnvisited(city, scratch);
      if (parameters_.Algorithm == AlgorithmKind::ACS) LocalUpdate(city, next);
      length += metric_(city, next);
      city = next;
    }
    if (parameters_.Algorithm == AlgorithmKind::ACS && n_ > 1) LocalUpdate(city, ant.tour.front());
    return length + metric_(city, ant.tour.front());
  }

  int NearestUnvisited(int from, Scratch<Metric>& scratch) const {
    // The cities still open, kept compact by swapping visited ones out as they are met.
    auto& open = scratch.unvisited;
    int best = -1;
    double bestLength = 0;
    for (std::size_t i = 0; i < open.size();) {
      const int city = open[i];
      if (Visited(scratch, city)) {
        open[i] = open.back();
        open.pop_back();
        continue;
      }
      const double length = metric_(from, city);
      if (best < 0 || length < bestLength || (length == bestLength && city < best)) {
        best = city;
        bestLength = length;
      }
      ++i;
    }
    return best;
  }

  // A change of the run's best tour: from a random city the ant chooses as the Ant System does,
  // for at most NewEdges edges that the best tour lacks, then keeps the best tour's order for
  // the cities it has not visited. Returns the tour's length, the kept edges' from the best tour.
  double BuildFocused(Ant& ant, Scratch<Metric>& scratch, AntRandom& random) {
    NewAnt(scratch);
    ant.tour.resize(static_cast<std::size_t>(n_));
    ant.changed.clear();
    std::int32_t* const tour = ant.tour.data();
    std::size_t size = 0;
    double length = 0;
    // The edge from `from` to `to`, the best tour's own when `to` follows `from` there.
    const auto join = [&](int from, int to) {
      if (to == Successor(from)) {
        length += sourceEdge_[static_cast<std::size_t>(from)];
        return;
      }
      length += metric_(from, to);
      ant.changed.push_back(from);
      ant.changed.push_back(to);
    };
    const int limit = std::max(1, settings_.NewEdges);
    // No bound on the steps: once the trail has settled an ant mostly follows the source's own
    // edges, and a bound of a few steps for each new edge left it with far fewer than asked.
    const int steps = n_ - 1;
    int city = static_cast<int>(random.Below(static_cast<std::uint32_t>(n_)));
    tour[size++] = city;
    Visit(scratch, city);
    int made = 0;
    for (int step = 0; step < steps && made < limit; ++step) {
      const int next = Choose(city, scratch, random);
      if (next < 0) break;
      // ACS's local update follows the rule's own steps only: the edges kept from the best tour
      // were not chosen, and m ants' updates on all of them would wear the best tour's trail
      // down to tau0 every iteration, undoing the global update.
      if (parameters_.Algorithm == AlgorithmKind::ACS) LocalUpdate(city, next);
      if (next != Successor(city)) ++made;
      join(city, next);
      tour[size++] = next;
      Visit(scratch, next);
      city = next;
    }
    // The rest in the best tour's order from where the ant stopped; every skip over visited
    // cities is a new edge too.
    const std::int32_t* const source = sourceTour_.data();
    int previous = city;
    std::size_t p = static_cast<std::size_t>(position_[static_cast<std::size_t>(city)]);
    while (size < static_cast<std::size_t>(n_)) {
      p = p + 1 == static_cast<std::size_t>(n_) ? 0 : p + 1;
      const int next = source[p];
      if (Visited(scratch, next)) continue;
      join(previous, next);
      tour[size++] = next;
      previous = next;
    }
    join(previous, tour[0]);
    return length;
  }

  int Successor(int city) const {
    const std::size_t p = static_cast<std::size_t>(position_[static_cast<std::size_t>(city)]) + 1;
    return sourceTour_[p == static_cast<std::size_t>(n_) ? 0 : p];
  }
  int Predecessor(int city) const {
    const auto p = static_cast<std::size_t>(position_[static_cast<std::size_t>(city)]);
    return sourceTour_[p == 0 ? static_cast<std::size_t>(n_) - 1 : p - 1];
  }

  // --- Trail update ---

  void Deposit(const std::vector<std::int32_t>& tour, double amount) {
    const auto lay = [this, amount](int a, int b) {
      for (int j = 0; j < k_; ++j) {
        if (Candidate(a, j) == b) {
          trail_[Entry(a, j)] += amount;
          break;
        }
      }
    };
    for (std::size_t p = 0; p < tour.size(); ++p) {
      const int a = tour[p];
      const int b = tour[p + 1 == tour.size() ? 0 : p + 1];
      lay(a, b);
      lay(b, a);
    }
  }

  void Evaporate() {
    const double keep = parameters_.P;
    ForEntries([this, keep](std::size_t begin, std::size_t end) {
      for (std::size_t e = begin; e < end; ++e) trail_[e] *= keep;
    });
  }

  // MAX-MIN AS's update: every trail evaporates, the edges of `tour` gain `amount`, and all stay
  // within the bounds. Evaporation only changes the factor, so only the tour's edges are written,
  // each city its own two entries in city order, which walks the trail's rows in their order.
  void EvaporateLay(const std::vector<std::int32_t>& tour, double amount) {
    const bool best = &tour == &sourceTour_;
    const auto count = static_cast<std::size_t>(n_);
    if (!best) {
      place_.resize(count);
      for (std::size_t p = 0; p < count; ++p)
        place_[static_cast<std::size_t>(tour[p])] = static_cast<std::int32_t>(p);
    }
    const double old = scale_;
    scale_ *= parameters_.P;
    const double keep = parameters_.P;
    const auto lay = [&](std::int64_t entry) {
      if (entry < 0) return;
      const auto e = static_cast<std::size_t>(entry);
      const double trail = std::clamp(trail_[e] * old, trailMin_, trailMax_) * keep + amount;
      trail_[e] = std::min(trail, trailMax_) / scale_;
    };
    const auto layBlock = [&](std::size_t begin, std::size_t end) {
      for (std::size_t c = begin; c < end; ++c) {
        if (best) {
          lay(bestEntry_[2 * c]);
          lay(bestEntry_[2 * c + 1]);
          continue;
        }
        const auto city = static_cast<int>(c);
        const auto p = static_cast<std::size_t>(place_[c]);
        lay(EntryOf(city, tour[p + 1 == count ? 0 : p + 1]));
        lay(EntryOf(city, tour[p == 0 ? count - 1 : p - 1]));
      }
    };
    ForBlocks(layBlock);
    // Far below any trail's own size the factor is folded back into the values, before it can
    // lose precision.
    if (scale_ < 1e-200) {
      ForEntries([this](std::size_t begin, std::size_t end) {
        for (std::size_t e = begin; e < end; ++e) trail_[e] = Trail(e);
      });
      scale_ = 1;
    }
  }

  void Update(std::int64_t iteration, std::size_t bestAnt) {
    const ColonyParameters& p = parameters_;
    switch (p.Algorithm) {
      case AlgorithmKind::AS:
        Evaporate();
        for (const Ant& ant : ants_) Deposit(ant.tour, p.Q / ant.length);
        break;
      case AlgorithmKind::EAS: {
        Evaporate();
        for (const Ant& ant : ants_) Deposit(ant.tour, p.Q / ant.length);
        const double e = p.Elitists < 0 ? n_ : p.Elitists;
        Deposit(bestTour_, e * p.Q / best_);
        break;
      }
      case AlgorithmKind::RAS: {
        Evaporate();
        std::vector<std::size_t> order(ants_.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
          return ants_[a].length < ants_[b].length;
        });
        const int w = std::max(1, settings_.RankWeight);
        for (int r = 1; r < w && static_cast<std::size_t>(r) <= order.size(); ++r) {
          const Ant& ant = ants_[order[static_cast<std::size_t>(r - 1)]];
          Deposit(ant.tour, (w - r) * p.Q / ant.length);
        }
        Deposit(bestTour_, w * p.Q / best_);
        break;
      }
      case AlgorithmKind::MMAS: {
        const Ant& iterationBest = ants_[bestAnt];
        if (iterationBest.length < restartBest_) {
          restartBest_ = iterationBest.length;
          restartFound_ = iteration;
        }
        // With local search the run's best lays more and more often as the run ages, as the
        // authors of MAX-MIN AS schedule it; the tour that lays is the focused ants' next source.
        const std::int64_t age = iteration - restartIteration_;
        const std::int64_t every = age < 25 ? 25 : age < 75 ? 5 : age < 125 ? 3 : age < 250 ? 2 : 1;
        const bool global = iteration % every == 0;
        if (global) {
          SetSource(bestTour_, best_);
        } else {
          SetSource(iterationBest.tour, iterationBest.length);
        }
        EvaporateLay(sourceTour_, 1 / sourceLength_);
        if (iteration % kRestartCheckEvery == 0 && iteration - restartFound_ > kRestartAge &&
            Branching() < kRestartBranching) {
          FillTrail(trailMax_);
          restartIteration_ = iteration;
          restartBest_ = std::numeric_limits<double>::infinity();
        }
        break;
      }
      case AlgorithmKind::ACS: {
        // The run-best tour's edges only: tau <- (1 - rho) tau + rho / L.
        const double rho = 1 - p.P;
        for (std::size_t i = 0; i < bestTour_.size(); ++i) {
          const int a = bestTour_[i];
          const int b = bestTour_[i + 1 == bestTour_.size() ? 0 : i + 1];
          OnEdge(a, b, [&](std::size_t e) { trail_[e] = (1 - rho) * trail_[e] + rho / best_; });
        }
        break;
      }
      case AlgorithmKind::BWAS:
        UpdateBestWorst(iteration);
        break;
    }
  }

  // BWAS: the run-best tour lays Q / L; the worst tour's edges that the best lacks evaporate once
  // more; and either the trail starts afresh, or it mutates.
  void UpdateBestWorst(std::int64_t iteration) {
    Evaporate();
    Deposit(bestTour_, parameters_.Q / best_);
    std::size_t worst = 0;
    for (std::size_t a = 1; a < ants_.size(); ++a) {
      if (ants_[a].length > ants_[worst].length) worst = a;
    }
    const std::vector<std::int32_t>& tour = ants_[worst].tour;
    const double keep = parameters_.P;
    int outside = 0;
    for (std::size_t i = 0; i < tour.size(); ++i) {
      const int a = tour[i];
      const int b = tour[i + 1 == tour.size() ? 0 : i + 1];
      if (Successor(a) == b || Successor(b) == a) continue;
      ++outside;
      OnEdge(a, b, [&](std::size_t e) { trail_[e] *= keep; });
    }
    // A focused ant changes a few edges of the best tour by design, so that the worst tour is near
    // the best one from the start: it counts as the best once it differs by a share of the edges
    // an ant may change rather than of all of them.
    const double changeable = settings_.Build == Construction::Focused
                                  ? std::min(n_, std::max(1, settings_.NewEdges))
                                  : n_;
    if (outside < BwasRestartShare * changeable) {
      FillTrail(trailStart_);
      restartIteration_ = iteration;
      return;
    }
    Mutate(iteration);
  }

  // Each city's trail row, with BwasRowMutationChance, moves one candidate edge up or down by the
  // same strength, never below 0. The draws come from a stream of their own, after the ants'.
  void Mutate(std::int64_t iteration) {
    double sum = 0;
    int edges = 0;
    for (std::size_t i = 0; i < bestTour_.size(); ++i) {
      const int a = bestTour_[i];
      const int b = bestTour_[i + 1 == bestTour_.size() ? 0 : i + 1];
      for (int j = 0; j < k_; ++j) {
        if (Candidate(a, j) == b) {
          sum += trail_[Entry(a, j)];
          ++edges;
          break;
        }
      }
    }
    if (edges == 0) return;
    // 0 at the first update after a start or a restart.
    const std::int64_t age = iteration - 1 - restartIteration_;
    const double grown = age >= BwasMutationRamp ? 1 : static_cast<double>(age) / BwasMutationRamp;
    const double strength = BwasMutationScale * grown * sum / edges;
    AntRandom random(static_cast<std::uint64_t>(trial_), static_cast<std::uint64_t>(iteration),
                     static_cast<std::uint64_t>(ants_.size()));
    const double chance = BwasRowMutationChance(static_cast<int>(ants_.size()), n_);
    for (int c = 0; c < n_; ++c) {
      if (!(random.Next() < chance)) continue;
      const auto j = static_cast<int>(random.Below(static_cast<std::uint32_t>(k_)));
      const double old = trail_[Entry(c, j)];
      const double changed = std::max(0.0, random.Next() < 0.5 ? old + strength : old - strength);
      OnEdge(c, Candidate(c, j), [&](std::size_t e) { trail_[e] = changed; });
    }
  }

  // The mean lambda-branching factor over the candidate lists: for each city, its candidate
  // edges whose trail reaches min + lambda (max - min) of its candidates' trails.
  // A pass over every candidate edge, each iteration when the history is kept: on the pool, each
  // block counting its own cities, the counts summed as integers so that any split gives the same.
  double Branching() {
    const int blocks = (n_ + kCitiesPerBlock - 1) / kCitiesPerBlock;
    blockCounts_.assign(static_cast<std::size_t>(std::max(1, blocks)), 0);
    ForBlocks([this](std::size_t begin, std::size_t end) {
      std::int64_t count = 0;
      for (std::size_t c = begin; c < end; ++c) {
        const auto city = static_cast<int>(c);
        double low = Trail(Entry(city, 0));
        double high = low;
        for (int j = 1; j < k_; ++j) {
          low = std::min(low, Trail(Entry(city, j)));
          high = std::max(high, Trail(Entry(city, j)));
        }
        const double threshold = low + kLambda * (high - low);
        for (int j = 0; j < k_; ++j) count += Trail(Entry(city, j)) >= threshold ? 1 : 0;
      }
      blockCounts_[begin / kCitiesPerBlock] = count;
    });
    std::int64_t total = 0;
    for (const std::int64_t count : blockCounts_) total += count;
    return static_cast<double>(total) / n_;
  }

  const Instance& instance_;
  const CandidateLists& lists_;
  const EscalaSettings& settings_;
  const ColonyParameters parameters_;
  const std::int64_t trial_;
  const Metric metric_;
  const int n_;
  const int k_;
  WorkerPool pool_;
  std::vector<double> etaPower_;
  std::vector<double> trail_;
  double scale_ = 1;  // MAX-MIN AS: the factor of every trail value
  std::vector<double> weight_;
  std::vector<Ant> ants_;
  std::vector<Scratch<Metric>> scratch_;
  std::vector<std::int32_t> bestTour_;
  std::vector<std::int32_t> sourceTour_;  // see SetSource
  double sourceLength_ = 0;
  std::vector<std::int32_t> position_;   // [city]: its place in sourceTour_
  std::vector<std::int64_t> bestEntry_;  // see FindBestEntries
  std::vector<std::int64_t> newEntries_;
  std::vector<double> sourceEdge_;
  std::vector<std::int64_t> blockCounts_;  // Branching's, one a block of cities
  std::vector<std::int32_t> place_;  // [city]: its place in the tour the update lays on  // [city]:
                                     // the length of its edge to its successor there
  double best_ = 0;
  double startLength_ = 0;
  std::int64_t bestIteration_ = 0;
  double bestSeconds_ = 0;
  double trailMax_ = 0;
  double trailMin_ = 0;
  double trailStart_ = 0;  // ACS: tau0; BWAS: the start and restart trail
  std::int64_t restartIteration_ = 0;
  std::int64_t restartFound_ = 0;  // the iteration that found the restart's best
  double restartBest_ = 0;
};

}  // namespace

bool EscalaHasRule(AlgorithmKind kind) {
  // A new rule is refused here until the engine has its case.
  switch (kind) {
    case AlgorithmKind::AS:
    case AlgorithmKind::EAS:
    case AlgorithmKind::MMAS:
    case AlgorithmKind::ACS:
    case AlgorithmKind::RAS:
    case AlgorithmKind::BWAS:
      return true;
  }
  return false;
}

EscalaResult RunEscalaTrial(const Instance& instance, const CandidateLists& lists,
                            const EscalaSettings& settings, std::int64_t trial,
                            const std::atomic<bool>& stop, EscalaProgress* progress) {
  return WithMetric(instance, [&](auto metric) {
    const auto start = Clock::now();
    EscalaResult result;
    Colony colony(instance, lists, settings, trial, metric);
    colony.Start();
    std::int64_t iteration = 0;
    const auto reached = [&] { return settings.Target && colony.Best() <= *settings.Target; };
    while (iteration < settings.Iterations && !reached()) {
      if (stop.load(std::memory_order_relaxed)) {
        result.Stopped = true;
        break;
      }
      const double elapsed = Seconds(start);
      if (settings.Seconds > 0 && elapsed >= settings.Seconds) break;
      ++iteration;
      colony.Iterate(iteration, elapsed, settings.KeepHistory ? &result.History : nullptr);
      if (progress != nullptr) {
        progress->Iteration.store(iteration, std::memory_order_relaxed);
        progress->Best.store(colony.Best(), std::memory_order_relaxed);
      }
    }
    result.Best = colony.Best();
    result.Tour = colony.BestTour();
    result.BestIteration = colony.BestIteration();
    result.BestSeconds = colony.BestSeconds();
    result.Iterations = iteration;
    result.Seconds = Seconds(start);
    return result;
  });
}
