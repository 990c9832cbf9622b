// Branch-and-cut for the symmetric travelling-salesman problem on GLPK: edge variables, degree
// rows, subtour cuts found in the solver's callback; a local-search tour as the first incumbent.
#include "src/core/optimum/optimum.h"
#include "src/core/optimum/solverparts.h"

#include <glpk.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

#include "src/core/search/tour.h"
#include "toolkit/plain/errors.h"

namespace {

using optimum_parts::DeadlineAfter;
using optimum_parts::Numbered;

using Clock = std::chrono::steady_clock;
using Matrix = std::array<std::array<double, CityCapacity>, CityCapacity>;

// A subtour cut is added only when the LP violates it by more than the LP's own tolerances could
// explain; a smaller slack would add the same cut again and again.
constexpr double kCutSlack = 1e-6;
// GLPK's default relative pruning tolerance (1e-7) would accept a tour longer than the optimum by
// that fraction; the objective is well scaled, so a tighter one is safe.
constexpr double kPruneTolerance = 1e-9;
// Enough cuts per round to close many subtours at once, few enough to keep each LP small.
constexpr int kMaxCutsPerRound = 60;

std::uint64_t Bit(int city) {
  return std::uint64_t{1} << city;
}

// The objective with its largest distance in [1, 2): a power of two divides exactly, so a
// coordinate scale of 1e150 or 1e-150 gives the solver the same numbers as a scale of 1.
struct Scaled {
  Matrix w{};
  int exponent = 0;
};

Scaled ScaledDistances(const DistanceTable& table) {
  Scaled scaled;
  const int n = table.Count;
  double largest = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const double d = table.D[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      if (std::isfinite(d)) largest = std::max(largest, std::fabs(d));
    }
  }
  if (largest > 0) scaled.exponent = std::ilogb(largest);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const double d = table.D[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      // A distance the state could not hold would make the LP meaningless; it counts as the
      // longest edge instead.
      const double usable = std::isfinite(d) ? std::fabs(d) : largest;
      scaled.w[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
          std::ldexp(usable, -scaled.exponent);
    }
  }
  return scaled;
}

double At(const Matrix& m, int i, int j) {
  return m[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
}

double PlainLength(const Matrix& w, const std::vector<int>& order) {
  const auto n = order.size();
  double sum = 0;
  for (std::size_t p = 0; p < n; ++p) sum += At(w, order[p], order[(p + 1) % n]);
  return sum;
}

// --- First incumbent ----------------------------------------------------------------------------
//
// Nearest neighbour from every city, improved by 2-opt and Or-opt: within a fraction of a percent
// of the optimum on random maps, which lets the solver prune from its first node.

void TwoOpt(const Matrix& w, std::vector<int>& t, bool& improved) {
  const int n = static_cast<int>(t.size());
  for (int i = 0; i + 2 < n; ++i) {
    for (int j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      const int a = t[static_cast<std::size_t>(i)], b = t[static_cast<std::size_t>(i + 1)];
      const int c = t[static_cast<std::size_t>(j)], d = t[static_cast<std::size_t>((j + 1) % n)];
      const double delta = At(w, a, c) + At(w, b, d) - At(w, a, b) - At(w, c, d);
      if (delta < -1e-12) {
        std::reverse(t.begin() + i + 1, t.begin() + j + 1);
        improved = true;
      }
    }
  }
}

void OrOpt(const Matrix& w, std::vector<int>& t, bool& improved) {
  const int n = static_cast<int>(t.size());
  for (int length = 1; length <= 3 && length + 2 <= n; ++length) {
    for (int step = 0; step < n; ++step) {
      // One rotation a step puts every city once at t[1], the segment's start; the segment's
      // neighbours are then t[0] and t[length + 1].
      std::rotate(t.begin(), t.begin() + 1, t.end());
      const int prev = t[0], first = t[1];
      const int last = t[static_cast<std::size_t>(length)];
      const int next = t[static_cast<std::size_t>((length + 1) % n)];
      const double gain = At(w, prev, first) + At(w, last, next) - At(w, prev, next);
      double best = gain - 1e-12;
      int bestAt = -1;
      bool bestReversed = false;
      // Insertion between t[k] and t[k + 1], both outside the segment.
      for (int k = length + 1; k < n; ++k) {
        const int u = t[static_cast<std::size_t>(k)], v = t[static_cast<std::size_t>((k + 1) % n)];
        const double forward = At(w, u, first) + At(w, last, v) - At(w, u, v);
        const double backward = At(w, u, last) + At(w, first, v) - At(w, u, v);
        if (forward < best) best = forward, bestAt = k, bestReversed = false;
        if (backward < best) best = backward, bestAt = k, bestReversed = true;
      }
      if (bestAt < 0) continue;
      // The segment moves in place to follow t[bestAt]: the cities between go before it.
      const auto segment = t.begin() + 1;
      const auto after = t.begin() + bestAt + 1;
      const auto moved = std::rotate(segment, segment + length, after);
      if (bestReversed) std::reverse(moved, after);
      improved = true;
    }
  }
}

std::vector<int> LocalSearchTour(const Matrix& w, int n, const std::stop_token& stop,
                                 Clock::time_point deadline) {
  std::vector<int> best;
  double bestLength = 0;
  for (int start = 0; start < n; ++start) {
    if (!best.empty() && (stop.stop_requested() || Clock::now() >= deadline)) break;
    std::vector<int> t;
    NearestNeighbourTour(
        n, start, [&w](int a, int b) { return At(w, a, b); }, t);
    for (bool improved = true; improved;) {
      improved = false;
      TwoOpt(w, t, improved);
      OrOpt(w, t, improved);
    }
    const double length = PlainLength(w, t);
    if (best.empty() || length < bestLength) best = t, bestLength = length;
  }
  return best;
}

// --- Subtour separation -------------------------------------------------------------------------

// The city sets of the support graph's connected components.
std::vector<std::uint64_t> Components(const Matrix& x, int n) {
  std::vector<std::uint64_t> found;
  std::uint64_t seen = 0;
  for (int root = 0; root < n; ++root) {
    if (seen & Bit(root)) continue;
    std::uint64_t component = Bit(root);
    std::vector<int> stack{root};
    while (!stack.empty()) {
      const int v = stack.back();
      stack.pop_back();
      for (int u = 0; u < n; ++u) {
        if (!(component & Bit(u)) && At(x, v, u) > 1e-9) component |= Bit(u), stack.push_back(u);
      }
    }
    seen |= component;
    found.push_back(component);
  }
  return found;
}

// Stoer–Wagner: every cut of a phase is a cut of the graph, so besides the minimum cut each phase
// offers a set whose cut may be below 2; all of those are violated subtour constraints.
std::vector<std::uint64_t> LightCuts(const Matrix& x, int n) {
  Matrix g = x;
  std::array<std::uint64_t, CityCapacity> members{};
  std::vector<int> alive(static_cast<std::size_t>(n));
  std::iota(alive.begin(), alive.end(), 0);
  for (int v = 0; v < n; ++v) members[static_cast<std::size_t>(v)] = Bit(v);
  std::vector<std::uint64_t> found;
  while (alive.size() > 1) {
    std::array<double, CityCapacity> connection{};
    std::array<bool, CityCapacity> added{};
    int previous = -1, last = -1;
    double cut = 0;
    for (std::size_t k = 0; k < alive.size(); ++k) {
      int pick = -1;
      for (const int v : alive) {
        if (!added[static_cast<std::size_t>(v)] &&
            (pick < 0 || connection[static_cast<std::size_t>(v)] >
                             connection[static_cast<std::size_t>(pick)])) {
          pick = v;
        }
      }
      added[static_cast<std::size_t>(pick)] = true;
      previous = last;
      last = pick;
      cut = connection[static_cast<std::size_t>(pick)];
      for (const int v : alive) connection[static_cast<std::size_t>(v)] += At(g, pick, v);
    }
    if (cut < 2 - kCutSlack) found.push_back(members[static_cast<std::size_t>(last)]);
    const auto p = static_cast<std::size_t>(previous), l = static_cast<std::size_t>(last);
    for (const int v : alive) {
      const auto u = static_cast<std::size_t>(v);
      g[p][u] += g[l][u];
      g[u][p] = g[p][u];
    }
    g[p][p] = 0;
    members[p] |= members[l];
    alive.erase(std::find(alive.begin(), alive.end(), last));
  }
  return found;
}

// --- The solve ----------------------------------------------------------------------------------

class Solver {
 public:
  Solver(const DistanceTable& table, Clock::time_point deadline, std::stop_token stop)
      : n_(table.Count),
        scaled_(ScaledDistances(table)),
        deadline_(deadline),
        stop_(std::move(stop)) {
    for (int a = 0, column = 1; a < n_; ++a) {
      for (int b = a + 1; b < n_; ++b, ++column) {
        column_[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = column;
        column_[static_cast<std::size_t>(b)][static_cast<std::size_t>(a)] = column;
        ends_.emplace_back(a, b);
      }
    }
    lp_ = glp_create_prob();
  }
  ~Solver() { glp_delete_prob(lp_); }
  Solver(const Solver&) = delete;
  Solver& operator=(const Solver&) = delete;

  bool ShouldStop() const { return stop_.stop_requested() || Clock::now() >= deadline_; }
  bool Cancelled() const { return stop_.stop_requested(); }
  const std::vector<int>& Incumbent() const { return incumbent_; }
  // The best bound seen, in the scaled units, or -infinity.
  double Bound() const { return bound_; }
  int Exponent() const { return scaled_.exponent; }

  // Returns true when the search ran to its end: the incumbent is then optimal.
  bool Run() {
    incumbent_ = LocalSearchTour(scaled_.w, n_, stop_, deadline_);
    if (ShouldStop()) return false;
    Build();
    if (!SolveRoot()) return false;
    const auto remaining =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    if (remaining <= 0) return false;
    glp_iocp parameters;
    glp_init_iocp(&parameters);
    parameters.msg_lev = GLP_MSG_OFF;
    parameters.presolve = GLP_OFF;  // the callback adds rows to the problem as built
    parameters.tol_obj = kPruneTolerance;
    parameters.tm_lim = static_cast<int>(std::min<long long>(remaining, INT_MAX));
    parameters.cb_func = &Solver::Callback;
    parameters.cb_info = this;
    const int code = glp_intopt(lp_, &parameters);
    const int status = glp_mip_status(lp_);
    // An optimum that is not one closed tour would mean a subtour slipped past the cuts: then
    // nothing is proved.
    const bool tour = (status == GLP_OPT || status == GLP_FEAS) && AdoptSolverTour();
    return code == 0 && status == GLP_OPT && tour;
  }

 private:
  int Column(int a, int b) const {
    return column_[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
  }

  void Build() {
    const int columns = static_cast<int>(ends_.size());
    glp_set_obj_dir(lp_, GLP_MIN);
    glp_add_cols(lp_, columns);
    for (int j = 1; j <= columns; ++j) {
      const auto [a, b] = ends_[static_cast<std::size_t>(j - 1)];
      glp_set_col_kind(lp_, j, GLP_BV);
      glp_set_obj_coef(lp_, j, At(scaled_.w, a, b));
    }
    glp_add_rows(lp_, n_);
    std::vector<int> rows{0}, cols{0};
    std::vector<double> values{0};
    for (int j = 1; j <= columns; ++j) {
      const auto [a, b] = ends_[static_cast<std::size_t>(j - 1)];
      for (const int city : {a, b}) {
        rows.push_back(city + 1);
        cols.push_back(j);
        values.push_back(1);
      }
    }
    for (int i = 1; i <= n_; ++i) glp_set_row_bnds(lp_, i, GLP_FX, 2, 2);
    glp_load_matrix(lp_, static_cast<int>(rows.size()) - 1, rows.data(), cols.data(),
                    values.data());
  }

  // glp_intopt without its presolver wants an optimal basis to start from: the degree rows alone,
  // whose value is also the first bound.
  bool SolveRoot() {
    glp_smcp parameters;
    glp_init_smcp(&parameters);
    parameters.msg_lev = GLP_MSG_OFF;
    const auto remaining =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    parameters.tm_lim = static_cast<int>(std::clamp<long long>(remaining, 1, INT_MAX));
    if (glp_simplex(lp_, &parameters) != 0 || glp_get_status(lp_) != GLP_OPT) return false;
    bound_ = std::max(bound_, glp_get_obj_val(lp_));
    return !ShouldStop();
  }

  static void Callback(glp_tree* tree, void* info) {
    auto& solver = *static_cast<Solver*>(info);
    solver.NoteBound(tree);
    if (solver.ShouldStop()) {
      glp_ios_terminate(tree);
      return;
    }
    switch (glp_ios_reason(tree)) {
      case GLP_IROWGEN:
        solver.AddSubtourCuts(glp_ios_get_prob(tree));
        break;
      case GLP_IHEUR:
        if (!solver.offered_ && !solver.incumbent_.empty()) {
          solver.offered_ = true;
          std::vector<double> x(solver.ends_.size() + 1, 0.0);
          const auto& t = solver.incumbent_;
          for (std::size_t p = 0; p < t.size(); ++p) {
            x[static_cast<std::size_t>(solver.Column(t[p], t[(p + 1) % t.size()]))] = 1;
          }
          glp_ios_heur_sol(tree, x.data());
        }
        break;
      default:
        break;
    }
  }

  // The least local bound of the open nodes is a lower bound of the optimum, and so is the
  // incumbent when no node is open; either only ever grows.
  void NoteBound(glp_tree* tree) {
    glp_prob* lp = glp_ios_get_prob(tree);
    double bound = -DBL_MAX;
    if (const int best = glp_ios_best_node(tree); best != 0) {
      bound = glp_ios_node_bound(tree, best);
    }
    if (glp_mip_status(lp) == GLP_FEAS) {
      const double incumbent = glp_mip_obj_val(lp);
      bound = glp_ios_best_node(tree) == 0 ? incumbent : std::min(bound, incumbent);
    }
    if (bound > -DBL_MAX) bound_ = std::max(bound_, bound);
  }

  void AddSubtourCuts(glp_prob* lp) {
    Matrix x{};
    for (std::size_t j = 0; j < ends_.size(); ++j) {
      const auto [a, b] = ends_[j];
      const double value = glp_get_col_prim(lp, static_cast<int>(j) + 1);
      x[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = value;
      x[static_cast<std::size_t>(b)][static_cast<std::size_t>(a)] = value;
    }
    std::vector<std::uint64_t> sets = Components(x, n_);
    if (sets.size() == 1) sets = LightCuts(x, n_);
    const std::uint64_t everyone = Bit(n_) - 1;
    std::vector<std::uint64_t> added;
    for (std::uint64_t set : sets) {
      // The smaller side has the shorter row: x(E(S)) <= |S| - 1 holds for both sides alike.
      if (2 * std::popcount(set) > n_) set = everyone & ~set;
      if (std::popcount(set) < 2 || std::find(added.begin(), added.end(), set) != added.end()) {
        continue;
      }
      AddCut(lp, set);
      added.push_back(set);
      if (static_cast<int>(added.size()) >= kMaxCutsPerRound) break;
    }
  }

  void AddCut(glp_prob* lp, std::uint64_t set) {
    std::vector<int> cities;
    for (int c = 0; c < n_; ++c) {
      if (set & Bit(c)) cities.push_back(c);
    }
    std::vector<int> index{0};
    std::vector<double> value{0};
    for (std::size_t p = 0; p < cities.size(); ++p) {
      for (std::size_t q = p + 1; q < cities.size(); ++q) {
        index.push_back(Column(cities[p], cities[q]));
        value.push_back(1);
      }
    }
    const int row = glp_add_rows(lp, 1);
    glp_set_mat_row(lp, row, static_cast<int>(index.size()) - 1, index.data(), value.data());
    glp_set_row_bnds(lp, row, GLP_UP, 0, static_cast<double>(cities.size()) - 1);
  }

  // Takes the solver's best integer solution when it is a closed tour shorter than ours; false
  // when it is not a closed tour.
  bool AdoptSolverTour() {
    std::array<std::array<int, 2>, CityCapacity> next{};
    std::array<int, CityCapacity> degree{};
    for (std::size_t j = 0; j < ends_.size(); ++j) {
      if (glp_mip_col_val(lp_, static_cast<int>(j) + 1) < 0.5) continue;
      const auto [a, b] = ends_[j];
      for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
        auto& count = degree[static_cast<std::size_t>(from)];
        if (count == 2) return false;
        next[static_cast<std::size_t>(from)][static_cast<std::size_t>(count++)] = to;
      }
    }
    std::vector<int> tour{0};
    std::uint64_t seen = Bit(0);
    for (int previous = -1, city = 0;;) {
      const auto& pair = next[static_cast<std::size_t>(city)];
      if (degree[static_cast<std::size_t>(city)] != 2) return false;
      const int step = pair[0] != previous ? pair[0] : pair[1];
      if (step == 0) break;
      if (seen & Bit(step)) return false;
      seen |= Bit(step);
      tour.push_back(step);
      previous = city;
      city = step;
    }
    if (static_cast<int>(tour.size()) != n_) return false;
    if (incumbent_.empty() || PlainLength(scaled_.w, tour) < PlainLength(scaled_.w, incumbent_)) {
      incumbent_ = std::move(tour);
    }
    return true;
  }

  int n_;
  Scaled scaled_;
  Clock::time_point deadline_;
  std::stop_token stop_;
  std::array<std::array<int, CityCapacity>, CityCapacity> column_{};
  std::vector<std::pair<int, int>> ends_;  // column j + 1 joins ends_[j]
  glp_prob* lp_ = nullptr;
  std::vector<int> incumbent_;  // 0-based cities
  bool offered_ = false;
  double bound_ = -DBL_MAX;
};

}  // namespace

bool OptimumAvailable() {
  return true;
}

OptimumResult SolveOptimum(const DistanceTable& table, std::chrono::milliseconds limit,
                           std::stop_token stop) {
  CheckCount(table.Count);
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
  const int n = table.Count;
  if (stop.stop_requested()) return finish(OptimumResult::Status::Cancelled, {});
  // Up to three cities every closed tour has the same edges.
  if (n <= 3) {
    std::vector<int> tour(static_cast<std::size_t>(n));
    std::iota(tour.begin(), tour.end(), 1);
    return finish(OptimumResult::Status::Proved, tour);
  }

  // GLPK's terminal switch belongs to the calling thread's environment.
  glp_term_out(GLP_OFF);
  OptimumResult::Status status = OptimumResult::Status::Proved;
  std::vector<int> tour;
  {
    Solver solver(table, DeadlineAfter(start, limit), stop);
    if (!solver.Run()) {
      status =
          solver.Cancelled() ? OptimumResult::Status::Cancelled : OptimumResult::Status::TimeLimit;
      // The LP's value is correct to its tolerances; the bound gives that much back so that it
      // never exceeds the optimum.
      const double bound = solver.Bound();
      if (bound > -DBL_MAX) {
        result.LowerBound = std::max(
            0.0, std::ldexp(bound - kCutSlack * (1 + std::fabs(bound)), solver.Exponent()));
      }
    }
    if (!solver.Incumbent().empty()) tour = Numbered(solver.Incumbent());
  }
  // Frees what GLPK keeps for this thread, so that a worker thread leaves nothing behind.
  glp_free_env();
  finish(status, std::move(tour));
  if (status != OptimumResult::Status::Proved && !result.Tour.empty()) {
    result.LowerBound = std::min(result.LowerBound, result.Length);
  }
  return result;
}
