// Branch-and-cut for up to OptimumCapacity cities on GLPK's simplex, with its own search tree: the
// LP holds each city's nearest edges and the edges priced in by their reduced costs; subtour cuts
// from the support graph's components and minimum cuts, blossoms from its fractional part; the
// best bound first, branching on the most fractional edge.
#include <glpk.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <queue>
#include <random>
#include <utility>

#include "src/core/optimum/optimum.h"
#include "src/core/optimum/solverparts.h"
#include "src/core/search/tour.h"
#include "src/core/search/tourimprover.h"
#include "toolkit/plain/errors.h"

namespace {

using optimum_parts::DeadlineAfter;
using optimum_parts::Numbered;

using Clock = std::chrono::steady_clock;

// A cut is added only when the LP violates it by more than its tolerances could explain.
constexpr double kCutSlack = 1e-6;
// An LP value this close to 0 or 1 counts as that value.
constexpr double kIntegral = 1e-6;
// Relative room given to the LP bound of real lengths before it prunes.
constexpr double kBoundTolerance = 1e-9;
// How far an LP's value may stray from the exact one, relative to it: GLPK's own tolerances on
// the reduced costs, summed over the edges of a tour.
constexpr double kLpTolerance = 1e-7;
// An edge enters the LP when its reduced cost is below this.
constexpr double kPriceSlack = 1e-8;
// Each city's nearest cities whose edges start in the LP; the others are priced in.
constexpr int kStartNeighbours = 8;
// The nearest cities the first tour's local search moves among.
constexpr int kSearchNeighbours = 10;
// Enough cuts or edges per round to close many subtours at once, few enough to keep the LP small.
constexpr int kMaxCutsPerRound = 80;
constexpr int kMaxPricedPerRound = 200;
// After this many nodes the cuts the LP has not leant on are dropped: it stays small, and a cut
// needed again is found again.
constexpr int kPurgeEvery = 40;

std::size_t At(int n, int a, int b) {
  return static_cast<std::size_t>(a) * static_cast<std::size_t>(n) + static_cast<std::size_t>(b);
}

// A city set of up to OptimumCapacity cities.
class CitySet {
 public:
  void Add(int city) { words_[Word(city)] |= Mask(city); }
  bool Has(int city) const { return (words_[Word(city)] & Mask(city)) != 0; }
  void Join(const CitySet& other) {
    for (std::size_t k = 0; k < kWords; ++k) words_[k] |= other.words_[k];
  }
  bool operator==(const CitySet&) const = default;

 private:
  static constexpr std::size_t kWords = (OptimumCapacity + 63) / 64;
  static std::size_t Word(int city) { return static_cast<std::size_t>(city) / 64; }
  static std::uint64_t Mask(int city) { return std::uint64_t{1} << (city % 64); }
  std::array<std::uint64_t, kWords> words_{};
};

// A subtour cut as x(delta(H)) >= 2, whose row holds only the few edges that leave H; a blossom as
// x(E(H)) + x(teeth) <= Rhs. A tooth has one end in H, so no column counts twice.
struct Cut {
  CitySet H;
  std::vector<int> Cities;  // H's cities
  std::vector<int> Teeth;   // columns
  double Rhs = 0;
  bool Crossing = false;  // the subtour cut's form

  // Whether edge a-b, not a tooth, is in the row.
  bool Counts(int a, int b) const { return Crossing ? H.Has(a) != H.Has(b) : H.Has(a) && H.Has(b); }
};

struct Node {
  double Bound = 0;  // the parent's bound, in the scaled units
  int Depth = 0;
  std::vector<std::pair<int, int>> Fixed;    // column, value
  bool operator<(const Node& other) const {  // the priority queue's top is the least bound
    return Bound != other.Bound ? Bound > other.Bound : Depth < other.Depth;
  }
};

struct TableDistance {
  const double* w;
  int n;
  double operator()(std::int32_t a, std::int32_t b) const { return w[At(n, a, b)]; }
};

class TableSolver {
 public:
  TableSolver(const EdgeTable& table, Clock::time_point start, Clock::time_point deadline,
              std::stop_token stop)
      : n_(table.Count), start_(start), deadline_(deadline), stop_(std::move(stop)) {
    const std::size_t size = static_cast<std::size_t>(n_) * static_cast<std::size_t>(n_);
    double largest = 0;
    integral_ = true;
    for (std::size_t k = 0; k < size; ++k) {
      const double d = table.D[k];
      if (std::isfinite(d)) largest = std::max(largest, std::fabs(d));
      integral_ = integral_ && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e12;
    }
    // The largest length in [1, 2): a power of two divides exactly, so any scale of the
    // coordinates gives the LP the same numbers.
    if (largest > 0) exponent_ = std::ilogb(largest);
    w_.resize(size);
    for (std::size_t k = 0; k < size; ++k) {
      const double d = table.D[k];
      w_[k] = std::ldexp(std::isfinite(d) ? std::fabs(d) : largest, -exponent_);
    }
    columnOf_.assign(size, 0);
    excluded_.assign(size, 0);
    lp_ = glp_create_prob();
  }
  ~TableSolver() { glp_delete_prob(lp_); }
  TableSolver(const TableSolver&) = delete;
  TableSolver& operator=(const TableSolver&) = delete;

  bool ShouldStop() const { return stop_.stop_requested() || Clock::now() >= deadline_; }
  bool Cancelled() const { return stop_.stop_requested(); }
  const std::vector<int>& Incumbent() const { return incumbent_; }
  int Exponent() const { return exponent_; }
  bool Integral() const { return integral_; }

  // The least bound of the nodes still open, in the scaled units; -DBL_MAX before the root's.
  double Bound() const {
    double bound = open_.empty() ? current_ : std::min(current_, open_.top().Bound);
    if (!incumbent_.empty()) bound = std::min(bound, incumbentLength_);
    return bound;
  }

  // True when the tree was searched to its end: the incumbent is then optimal.
  bool Run() {
    FirstTour();
    if (ShouldStop()) return false;
    Build();
    open_.push(Node{-DBL_MAX, 0, {}});
    int processed = 0;
    while (!open_.empty()) {
      if (ShouldStop()) return false;
      Node node = open_.top();
      open_.pop();
      // A dive goes on into one child while the other waits: from one node to the next the LP's
      // basis then needs few changes.
      for (bool dive = true; dive;) {
        if (Prunes(node.Bound)) break;
        current_ = node.Bound;
        if (!Process(node, processed == 0, dive)) return false;
        if (++processed % kPurgeEvery == 0) PurgeCuts();
        if (!dive) break;
        node = std::move(dive_);
        if (ShouldStop()) {
          open_.push(std::move(node));
          return false;
        }
      }
      current_ = DBL_MAX;
    }
    return true;
  }

 private:
  double W(int a, int b) const { return w_[At(n_, a, b)]; }
  int ColumnOf(int a, int b) const { return columnOf_[At(n_, a, b)]; }

  // Whether a node of this bound can hold no tour shorter than the incumbent.
  bool Prunes(double bound) const {
    if (incumbent_.empty() || bound == -DBL_MAX) return false;
    if (integral_) {
      // Lengths are integers: a shorter tour is at least one unit shorter.
      const double unit = std::ldexp(1.0, -exponent_);
      return bound > incumbentLength_ - unit + kLpTolerance * (1 + incumbentLength_);
    }
    return bound >= incumbentLength_ * (1 - kBoundTolerance);
  }

  double TourLength(const std::vector<int>& t) const {
    double sum = 0;
    for (std::size_t p = 0; p < t.size(); ++p) sum += W(t[p], t[(p + 1) % t.size()]);
    return sum;
  }

  // --- The first tour ---------------------------------------------------------------------------
  //
  // Nearest neighbour, then 2-opt and Or-opt kicked by random double bridges: on these sizes it
  // usually finds the optimum itself, so that the tree only has to prove it.
  void FirstTour() {
    const int k = std::min(kSearchNeighbours, n_ - 1);
    neighbours_.assign(static_cast<std::size_t>(n_) * static_cast<std::size_t>(kSearchNeighbours),
                       0);
    std::vector<int> order;
    for (int c = 0; c < n_; ++c) {
      order.resize(static_cast<std::size_t>(n_));
      std::iota(order.begin(), order.end(), 0);
      order.erase(order.begin() + c);
      std::partial_sort(order.begin(), order.begin() + k, order.end(), [&](int a, int b) {
        return W(c, a) != W(c, b) ? W(c, a) < W(c, b) : a < b;
      });
      for (int j = 0; j < k; ++j) {
        neighbours_[static_cast<std::size_t>(c * kSearchNeighbours + j)] =
            order[static_cast<std::size_t>(j)];
      }
    }
    TourImprover<TableDistance> improver(n_, neighbours_.data(), kSearchNeighbours, k,
                                         TableDistance{w_.data(), n_});
    std::vector<int> first;
    NearestNeighbourTour(
        n_, 0, [this](int a, int b) { return W(a, b); }, first);
    std::vector<std::int32_t> best(first.begin(), first.end());
    improver.Improve(best, LocalSearch::TwoOptOrOpt);
    double bestLength = TourLength({best.begin(), best.end()});
    if (n_ >= 8) {
      std::mt19937 random(20240601);
      // A share of the time, and a bound on the kicks that is ample for these sizes.
      Clock::duration budget = std::chrono::seconds(2);
      if (deadline_ != Clock::time_point::max())
        budget = std::min(budget, (deadline_ - start_) / 5);
      const Clock::time_point until = Clock::now() + budget;
      const int kicks = 60 * n_;
      std::vector<std::int32_t> trial(best.size());
      for (int kick = 0; kick < kicks; ++kick) {
        if (kick % 64 == 0 && (stop_.stop_requested() || Clock::now() >= until)) break;
        std::uniform_int_distribution<int> cut(1, n_ - 1);
        std::array<int, 3> p{cut(random), cut(random), cut(random)};
        std::sort(p.begin(), p.end());
        if (p[0] == p[1] || p[1] == p[2]) continue;
        // Double bridge: A B C D becomes A C B D.
        auto out = trial.begin();
        out = std::copy(best.begin(), best.begin() + p[0], out);
        out = std::copy(best.begin() + p[1], best.begin() + p[2], out);
        out = std::copy(best.begin() + p[0], best.begin() + p[1], out);
        std::copy(best.begin() + p[2], best.end(), out);
        improver.Improve(trial, LocalSearch::TwoOptOrOpt);
        const double length = TourLength({trial.begin(), trial.end()});
        if (length <= bestLength) best = trial, bestLength = length;
      }
    }
    Offer(std::vector<int>(best.begin(), best.end()));
  }

  void Offer(std::vector<int> tour) {
    const double length = TourLength(tour);
    if (incumbent_.empty() || length < incumbentLength_) {
      incumbent_ = std::move(tour);
      incumbentLength_ = length;
    }
  }

  // --- The LP -----------------------------------------------------------------------------------

  void Build() {
    glp_set_obj_dir(lp_, GLP_MIN);
    glp_add_rows(lp_, n_);
    for (int i = 1; i <= n_; ++i) glp_set_row_bnds(lp_, i, GLP_FX, 2, 2);
    std::vector<std::pair<int, int>> start;
    const int k = std::min(kStartNeighbours, n_ - 1);
    for (int c = 0; c < n_; ++c) {
      for (int j = 0; j < k; ++j) {
        const int d = neighbours_[static_cast<std::size_t>(c * kSearchNeighbours + j)];
        start.emplace_back(std::min(c, d), std::max(c, d));
      }
    }
    for (std::size_t p = 0; p < incumbent_.size(); ++p) {
      const int a = incumbent_[p], b = incumbent_[(p + 1) % incumbent_.size()];
      start.emplace_back(std::min(a, b), std::max(a, b));
    }
    std::sort(start.begin(), start.end());
    start.erase(std::unique(start.begin(), start.end()), start.end());
    AddColumns(start);
  }

  void AddColumns(const std::vector<std::pair<int, int>>& edges) {
    if (edges.empty()) return;
    const int first = glp_add_cols(lp_, static_cast<int>(edges.size()));
    std::vector<int> index{0};
    std::vector<double> value{0};
    for (std::size_t e = 0; e < edges.size(); ++e) {
      const auto [a, b] = edges[e];
      const int column = first + static_cast<int>(e);
      columnOf_[At(n_, a, b)] = column;
      columnOf_[At(n_, b, a)] = column;
      ends_.emplace_back(a, b);
      upper_.push_back(1);
      glp_set_col_bnds(lp_, column, GLP_DB, 0, 1);
      glp_set_obj_coef(lp_, column, W(a, b));
      index.assign({0, a + 1, b + 1});
      value.assign({0, 1, 1});
      for (std::size_t c = 0; c < cuts_.size(); ++c) {
        if (cuts_[c].Counts(a, b)) {
          index.push_back(n_ + 1 + static_cast<int>(c));
          value.push_back(1);
        }
      }
      glp_set_mat_col(lp_, column, static_cast<int>(index.size()) - 1, index.data(), value.data());
    }
  }

  void AddCut(Cut cut) {
    std::vector<int> index{0};
    std::vector<double> value{0};
    for (std::size_t j = 0; j < ends_.size(); ++j) {
      if (cut.Counts(ends_[j].first, ends_[j].second)) {
        index.push_back(static_cast<int>(j) + 1);
        value.push_back(1);
      }
    }
    for (const int column : cut.Teeth) {
      index.push_back(column);
      value.push_back(1);
    }
    const int row = glp_add_rows(lp_, 1);
    glp_set_mat_row(lp_, row, static_cast<int>(index.size()) - 1, index.data(), value.data());
    if (cut.Crossing) {
      glp_set_row_bnds(lp_, row, GLP_LO, 2, 0);
    } else {
      glp_set_row_bnds(lp_, row, GLP_UP, 0, cut.Rhs);
    }
    cuts_.push_back(std::move(cut));
  }

  // The cuts whose slack rows are basic have no say in the LP's optimum.
  void PurgeCuts() {
    std::vector<int> rows{0};
    std::vector<Cut> kept;
    for (std::size_t c = 0; c < cuts_.size(); ++c) {
      const int row = n_ + 1 + static_cast<int>(c);
      if (glp_get_row_stat(lp_, row) == GLP_BS) {
        rows.push_back(row);
      } else {
        kept.push_back(std::move(cuts_[c]));
      }
    }
    if (rows.size() == 1) return;
    glp_del_rows(lp_, static_cast<int>(rows.size()) - 1, rows.data());
    cuts_ = std::move(kept);
  }

  // Solves the LP from the basis it has. False when GLPK gives up or the time is out.
  bool SolveLp(int& status) {
    glp_smcp parameters;
    glp_init_smcp(&parameters);
    parameters.msg_lev = GLP_MSG_OFF;
    parameters.meth = GLP_DUALP;
    const auto remaining =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    if (remaining <= 0) return false;
    parameters.tm_lim = static_cast<int>(std::min<long long>(remaining, INT_MAX));
    int code = glp_simplex(lp_, &parameters);
    if (code == GLP_EFAIL || code == GLP_ESING || code == GLP_ECOND || code == GLP_EBADB) {
      // A basis gone bad after many changes: start again from a fresh one.
      glp_adv_basis(lp_, 0);
      code = glp_simplex(lp_, &parameters);
    }
    if (code != 0) return false;
    status = glp_get_status(lp_);
    return status == GLP_OPT || status == GLP_NOFEAS;
  }

  // --- Separation -------------------------------------------------------------------------------

  std::vector<double> Values() const {
    std::vector<double> x(ends_.size());
    for (std::size_t j = 0; j < ends_.size(); ++j) {
      x[j] = glp_get_col_prim(lp_, static_cast<int>(j) + 1);
    }
    return x;
  }

  static int Find(std::vector<int>& parent, int v) {
    while (parent[static_cast<std::size_t>(v)] != v) {
      v = parent[static_cast<std::size_t>(v)] =
          parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(v)])];
    }
    return v;
  }

  // The groups of cities joined by edges whose value is above `least`.
  std::vector<int> Groups(const std::vector<double>& x, double least) const {
    std::vector<int> parent(static_cast<std::size_t>(n_));
    std::iota(parent.begin(), parent.end(), 0);
    for (std::size_t j = 0; j < ends_.size(); ++j) {
      if (x[j] <= least) continue;
      const int a = Find(parent, ends_[j].first), b = Find(parent, ends_[j].second);
      if (a != b) parent[static_cast<std::size_t>(a)] = b;
    }
    for (int v = 0; v < n_; ++v) parent[static_cast<std::size_t>(v)] = Find(parent, v);
    return parent;
  }

  // The subtour cut of `set` on its smaller side, so that both sides of one cut read alike.
  Cut SubtourCut(const CitySet& set) const {
    Cut cut;
    int inside = 0;
    for (int c = 0; c < n_; ++c) inside += set.Has(c) ? 1 : 0;
    const bool flip = 2 * inside > n_;
    for (int c = 0; c < n_; ++c) {
      if (set.Has(c) != flip) cut.H.Add(c), cut.Cities.push_back(c);
    }
    cut.Crossing = true;
    return cut;
  }

  // The components of the support graph when it falls apart; else the cuts below 2 that the
  // phases of Stoer–Wagner meet, on the graph with its edges of value 1 shrunk, which keeps some
  // violated cut whenever there is one.
  std::vector<CitySet> SubtourSets(const std::vector<double>& x) const {
    std::vector<CitySet> sets;
    const std::vector<int> component = Groups(x, kIntegral);
    std::vector<int> roots(component);
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    if (roots.size() > 1) {
      for (const int root : roots) {
        CitySet set;
        for (int c = 0; c < n_; ++c) {
          if (component[static_cast<std::size_t>(c)] == root) set.Add(c);
        }
        sets.push_back(set);
      }
      return sets;
    }
    const std::vector<int> shrunk = Groups(x, 1 - kIntegral);
    std::vector<int> id(static_cast<std::size_t>(n_), -1);
    std::vector<CitySet> members;
    for (int c = 0; c < n_; ++c) {
      int& k = id[static_cast<std::size_t>(shrunk[static_cast<std::size_t>(c)])];
      if (k < 0) k = static_cast<int>(members.size()), members.emplace_back();
      members[static_cast<std::size_t>(k)].Add(c);
    }
    const std::size_t m = members.size();
    if (m < 2) return sets;
    std::vector<double> g(m * m, 0.0);
    for (std::size_t j = 0; j < ends_.size(); ++j) {
      if (x[j] <= kIntegral) continue;
      const auto a = static_cast<std::size_t>(
          id[static_cast<std::size_t>(shrunk[static_cast<std::size_t>(ends_[j].first)])]);
      const auto b = static_cast<std::size_t>(
          id[static_cast<std::size_t>(shrunk[static_cast<std::size_t>(ends_[j].second)])]);
      if (a == b) continue;
      g[a * m + b] += x[j];
      g[b * m + a] += x[j];
    }
    std::vector<std::size_t> alive(m);
    std::iota(alive.begin(), alive.end(), 0);
    std::vector<double> connection(m);
    std::vector<char> added(m);
    while (alive.size() > 1) {
      std::fill(connection.begin(), connection.end(), 0.0);
      std::fill(added.begin(), added.end(), 0);
      std::size_t previous = m, last = m;
      double cut = 0;
      for (std::size_t k = 0; k < alive.size(); ++k) {
        std::size_t pick = m;
        for (const std::size_t v : alive) {
          if (!added[v] && (pick == m || connection[v] > connection[pick])) pick = v;
        }
        added[pick] = 1;
        previous = last;
        last = pick;
        cut = connection[pick];
        for (const std::size_t v : alive) connection[v] += g[pick * m + v];
      }
      if (cut < 2 - kCutSlack) sets.push_back(members[last]);
      for (const std::size_t v : alive) {
        g[previous * m + v] += g[last * m + v];
        g[v * m + previous] = g[previous * m + v];
      }
      g[previous * m + previous] = 0;
      members[previous].Join(members[last]);
      alive.erase(std::find(alive.begin(), alive.end(), last));
    }
    return sets;
  }

  // Padberg and Hong's odd components: a handle H grown along the fractional edges, its teeth the
  // edges of value 1 that leave it, when they are odd in number and share no city.
  std::vector<Cut> Blossoms(const std::vector<double>& x) const {
    std::vector<Cut> found;
    std::vector<double> fractional(x);
    for (double& v : fractional) v = v > kIntegral && v < 1 - kIntegral ? 1 : 0;
    const std::vector<int> handle = Groups(fractional, 0.5);
    std::vector<int> size(static_cast<std::size_t>(n_), 0);
    for (const int h : handle) ++size[static_cast<std::size_t>(h)];
    for (int root = 0; root < n_; ++root) {
      if (handle[static_cast<std::size_t>(root)] != root ||
          size[static_cast<std::size_t>(root)] < 3) {
        continue;
      }
      Cut cut;
      for (int c = 0; c < n_; ++c) {
        if (handle[static_cast<std::size_t>(c)] == root) cut.H.Add(c), cut.Cities.push_back(c);
      }
      double lhs = 0;
      std::vector<char> used(static_cast<std::size_t>(n_), 0);
      bool disjoint = true;
      for (std::size_t j = 0; j < ends_.size(); ++j) {
        const auto [a, b] = ends_[j];
        const bool inA = cut.H.Has(a), inB = cut.H.Has(b);
        if (inA && inB) {
          lhs += x[j];
        } else if ((inA != inB) && x[j] >= 1 - kIntegral) {
          for (const int c : {a, b}) {
            if (used[static_cast<std::size_t>(c)]) disjoint = false;
            used[static_cast<std::size_t>(c)] = 1;
          }
          cut.Teeth.push_back(static_cast<int>(j) + 1);
          lhs += x[j];
        }
      }
      const auto teeth = cut.Teeth.size();
      if (!disjoint || teeth < 3 || teeth % 2 == 0) continue;
      cut.Rhs = static_cast<double>(cut.Cities.size()) + static_cast<double>(teeth - 1) / 2;
      if (lhs > cut.Rhs + kCutSlack) found.push_back(std::move(cut));
    }
    return found;
  }

  // Adds the cuts the LP's solution violates; false when there are none.
  bool Separate(const std::vector<double>& x) {
    int added = 0;
    std::vector<CitySet> seen;
    for (const CitySet& set : SubtourSets(x)) {
      Cut cut = SubtourCut(set);
      if (cut.Cities.size() < 2 || std::find(seen.begin(), seen.end(), cut.H) != seen.end()) {
        continue;
      }
      seen.push_back(cut.H);
      AddCut(std::move(cut));
      if (++added >= kMaxCutsPerRound) break;
    }
    if (added > 0) return true;
    for (Cut& cut : Blossoms(x)) AddCut(std::move(cut)), ++added;
    return added > 0;
  }

  // --- Pricing ----------------------------------------------------------------------------------

  // The reduced cost of every edge outside the LP and not ruled out, under the LP's duals.
  template <typename Each>
  void ForEachReducedCost(Each&& each) const {
    std::vector<double> degree(static_cast<std::size_t>(n_));
    for (int i = 0; i < n_; ++i) degree[static_cast<std::size_t>(i)] = glp_get_row_dual(lp_, i + 1);
    std::vector<std::pair<const Cut*, double>> active;
    for (std::size_t c = 0; c < cuts_.size(); ++c) {
      const double dual = glp_get_row_dual(lp_, n_ + 1 + static_cast<int>(c));
      if (dual != 0) active.emplace_back(&cuts_[c], dual);
    }
    for (int a = 0; a < n_; ++a) {
      for (int b = a + 1; b < n_; ++b) {
        if (ColumnOf(a, b) != 0 || excluded_[At(n_, a, b)]) continue;
        double rc =
            W(a, b) - degree[static_cast<std::size_t>(a)] - degree[static_cast<std::size_t>(b)];
        for (const auto& [cut, dual] : active) {
          if (cut->Counts(a, b)) rc -= dual;
        }
        each(a, b, rc);
      }
    }
  }

  // Adds the edges of negative reduced cost, the most negative first. `bound` becomes the LP's
  // value less what those edges could still take off it, a bound for the whole node either way.
  bool Price(double& bound) {
    std::vector<std::pair<double, std::pair<int, int>>> negative;
    double below = 0;
    ForEachReducedCost([&](int a, int b, double rc) {
      if (rc < 0) below += rc;
      if (rc < -kPriceSlack) negative.push_back({rc, {a, b}});
    });
    bound = glp_get_obj_val(lp_) + below;
    if (negative.empty()) return false;
    const auto keep = std::min<std::size_t>(negative.size(), kMaxPricedPerRound);
    std::partial_sort(negative.begin(), negative.begin() + static_cast<long>(keep), negative.end());
    std::vector<std::pair<int, int>> edges;
    for (std::size_t k = 0; k < keep; ++k) edges.push_back(negative[k].second);
    AddColumns(edges);
    return true;
  }

  // At the root, once its LP is final: an edge whose reduced cost lifts the bound past the
  // incumbent is in no shorter tour, and need be neither priced nor branched on again.
  void FixByReducedCost(double bound) {
    if (incumbent_.empty()) return;
    ForEachReducedCost([&](int a, int b, double rc) {
      if (Prunes(bound + rc)) excluded_[At(n_, a, b)] = excluded_[At(n_, b, a)] = 1;
    });
    for (std::size_t j = 0; j < ends_.size(); ++j) {
      const int column = static_cast<int>(j) + 1;
      if (glp_get_col_stat(lp_, column) == GLP_NL &&
          Prunes(bound + glp_get_col_dual(lp_, column))) {
        upper_[j] = 0;
        glp_set_col_bnds(lp_, column, GLP_FX, 0, 0);
      }
    }
  }

  // After the LP finds no tour within the node, every edge not yet ruled out joins it.
  bool AddEveryEdge() {
    std::vector<std::pair<int, int>> edges;
    for (int a = 0; a < n_; ++a) {
      for (int b = a + 1; b < n_; ++b) {
        if (ColumnOf(a, b) == 0 && !excluded_[At(n_, a, b)]) edges.emplace_back(a, b);
      }
    }
    AddColumns(edges);
    return !edges.empty();
  }

  // --- The tree ---------------------------------------------------------------------------------

  void Apply(const Node& node) {
    for (const int column : applied_) {
      const double upper = upper_[static_cast<std::size_t>(column - 1)];
      glp_set_col_bnds(lp_, column, upper > 0 ? GLP_DB : GLP_FX, 0, upper);
    }
    applied_.clear();
    for (const auto& [column, value] : node.Fixed) {
      glp_set_col_bnds(lp_, column, GLP_FX, value, value);
      applied_.push_back(column);
    }
  }

  // The tour of an integral LP solution without subtours.
  std::vector<int> TourOf(const std::vector<double>& x) const {
    std::vector<std::array<int, 2>> next(static_cast<std::size_t>(n_), {-1, -1});
    for (std::size_t j = 0; j < ends_.size(); ++j) {
      if (x[j] < 0.5) continue;
      const auto [a, b] = ends_[j];
      auto& na = next[static_cast<std::size_t>(a)];
      auto& nb = next[static_cast<std::size_t>(b)];
      (na[0] < 0 ? na[0] : na[1]) = b;
      (nb[0] < 0 ? nb[0] : nb[1]) = a;
    }
    std::vector<int> tour{0};
    for (int previous = -1, city = 0;;) {
      const auto& pair = next[static_cast<std::size_t>(city)];
      const int step = pair[0] != previous ? pair[0] : pair[1];
      if (step <= 0 || static_cast<int>(tour.size()) >= n_) break;
      tour.push_back(step);
      previous = city;
      city = step;
    }
    return tour;
  }

  // False when GLPK gives up or the time is out. With `dive` true on entry, the child nearer the
  // LP's value is left in dive_ instead of the queue, and `dive` says whether there is one.
  bool Process(const Node& node, bool root, bool& dive) {
    const bool diving = dive;
    dive = false;
    Apply(node);
    double bound = node.Bound;
    for (;;) {
      int status = 0;
      if (!SolveLp(status) || ShouldStop()) return false;
      if (status == GLP_NOFEAS) {
        if (AddEveryEdge()) continue;
        return true;
      }
      // Every LP bound prices the edges outside it, so even one that is not final may prune.
      double priced = 0;
      const bool grew = Price(priced);
      bound = std::max(bound, priced);
      current_ = std::max(current_, bound);
      if (Prunes(bound)) return true;
      if (grew) continue;
      const std::vector<double> x = Values();
      if (Separate(x)) continue;
      // The LP is final: priced over every edge, and no cut left that it violates.
      if (root) FixByReducedCost(bound);
      current_ = bound;
      int branch = -1;
      double closest = 1;
      for (std::size_t j = 0; j < x.size(); ++j) {
        const double distance = std::fabs(x[j] - 0.5);
        if (x[j] > kIntegral && x[j] < 1 - kIntegral && distance < closest) {
          closest = distance;
          branch = static_cast<int>(j) + 1;
        }
      }
      if (branch < 0) {
        std::vector<int> tour = TourOf(x);
        if (static_cast<int>(tour.size()) == n_) Offer(std::move(tour));
        return true;
      }
      const int nearer = x[static_cast<std::size_t>(branch - 1)] >= 0.5 ? 1 : 0;
      for (const int value : {nearer, 1 - nearer}) {
        Node child{bound, node.Depth + 1, node.Fixed};
        child.Fixed.emplace_back(branch, value);
        if (diving && !dive) {
          dive_ = std::move(child);
          dive = true;
        } else {
          open_.push(std::move(child));
        }
      }
      return true;
    }
  }

  int n_;
  Clock::time_point start_, deadline_;
  std::stop_token stop_;
  std::vector<double> w_;  // the scaled lengths, n x n
  int exponent_ = 0;
  bool integral_ = true;
  std::vector<std::int32_t> neighbours_;   // kSearchNeighbours a city, nearest first
  std::vector<int> columnOf_;              // n x n, 0 for an edge outside the LP
  std::vector<char> excluded_;             // n x n, ruled out by its reduced cost at the root
  std::vector<std::pair<int, int>> ends_;  // column j + 1 joins ends_[j]
  std::vector<double> upper_;              // column j + 1's upper bound outside any node
  std::vector<Cut> cuts_;                  // row n + 1 + c is cuts_[c]
  std::vector<int> applied_;               // the columns the node in the LP fixes
  std::priority_queue<Node> open_;
  Node dive_;                  // the next node of a dive
  double current_ = -DBL_MAX;  // the bound of the node under way
  glp_prob* lp_ = nullptr;
  std::vector<int> incumbent_;  // 0-based cities
  double incumbentLength_ = 0;
};

}  // namespace

OptimumResult SolveOptimum(const EdgeTable& table, std::chrono::milliseconds limit,
                           std::stop_token stop) {
  const int n = table.Count;
  if (n < 0 || n > OptimumCapacity ||
      table.D.size() != static_cast<std::size_t>(n) * static_cast<std::size_t>(n)) {
    throw RangeError();
  }
  const Clock::time_point start = Clock::now();
  OptimumResult result;
  auto finish = [&result, &table, start](OptimumResult::Status status, std::vector<int> tour) {
    result.status = status;
    result.Tour = std::move(tour);
    result.Length = ClosedTourLength(table, result.Tour);
    if (status == OptimumResult::Status::Proved) result.LowerBound = result.Length;
    result.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
  };
  if (stop.stop_requested()) return finish(OptimumResult::Status::Cancelled, {});
  if (n <= 3) {
    std::vector<int> tour(static_cast<std::size_t>(n));
    std::iota(tour.begin(), tour.end(), 1);
    return finish(OptimumResult::Status::Proved, tour);
  }

  glp_term_out(GLP_OFF);
  OptimumResult::Status status = OptimumResult::Status::Proved;
  std::vector<int> tour;
  {
    TableSolver solver(table, start, DeadlineAfter(start, limit), stop);
    if (!solver.Run()) {
      status =
          solver.Cancelled() ? OptimumResult::Status::Cancelled : OptimumResult::Status::TimeLimit;
      if (const double bound = solver.Bound(); bound > -DBL_MAX) {
        double value = std::ldexp(bound - kCutSlack * (1 + std::fabs(bound)), solver.Exponent());
        // Integer lengths: the tour is at least the next integer.
        if (solver.Integral()) value = std::ceil(value);
        result.LowerBound = std::max(0.0, value);
      }
    }
    if (!solver.Incumbent().empty()) tour = Numbered(solver.Incumbent());
  }
  glp_free_env();
  finish(status, std::move(tour));
  if (status != OptimumResult::Status::Proved && !result.Tour.empty()) {
    result.LowerBound = std::min(result.LowerBound, result.Length);
  }
  return result;
}
