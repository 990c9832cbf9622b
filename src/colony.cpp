// Run start, the ants' tour construction, the trail update with the best tours, and the texts and
// map drawing of each iteration.
#include "src/colony.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "src/citymap.h"
#include "src/support.h"

namespace {

// Index 0 is left unused so that city and ant numbers index these working arrays directly.
constexpr int kSlots = CityCapacity + 1;

template <typename T>
using Table = std::array<std::array<T, kSlots>, kSlots>;

// StoreReal with the common case inline: only a value that does not fit a double goes the long
// way, which raises the matching FloatError.
inline double Stored(long double value) {
  const auto stored = static_cast<double>(value);
  if (!std::isfinite(stored)) return StoreReal(value);
  return stored;
}

// The working arrays below hold CityCapacity cities; a larger count must not reach them.
void CheckCityCount(const ProblemState& state) {
  if (state.CityCount < 0 || state.CityCount > CityCapacity) throw RangeError();
}

// --- Run start ---------------------------------------------------------------------------------

void DrawMarker(const ProblemState& state, Canvas& map, int city) {
  map.SetPenColor(clRed);
  map.SetBrushColor(clBtnFace);
  const PixelPoint position = CityPosition(state, city);
  DrawCityMarker(map, position.X, position.Y, city);
}

// --- Tour construction -------------------------------------------------------------------------

// Trail and distance do not change while the ants build their tours, so the weight of an edge is
// the same at every step of one construction. Each edge is weighed on its first use in the tick,
// never before: an edge no ant looks at must not raise a floating-point error that the
// step-by-step arithmetic would not raise, and errors arise at the same point of the tick. Trail
// and distance are symmetric, so one evaluation serves both directions.
struct EdgeWeights {
  Table<std::uint8_t> known{};
  Table<double> weight{};              // power(trail, Alfa) * power(1 / distance, Beta), stored
  Table<long double> visibility{};     // power(1 / distance, Beta), not yet stored
  std::array<bool, kSlots> hasTwin{};  // the city shares its place with another one
};

// Working values of one construction; file-local so that a tick never allocates.
struct Construction {
  EdgeWeights edges;
  Table<std::uint8_t> visited{};  // [ant][city]: the city stands in the ant's tour
  std::array<int, kSlots> candidates{};
};

Construction work;

void ResetEdgeWeights(const ProblemState& state) {
  const int n = state.CityCount;
  for (int i = 1; i <= n; ++i) {
    const Slots<double>& distances = state.Distance[i];
    bool twin = false;
    for (int j = 1; j <= n; ++j) {
      work.edges.known[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = 0;
      if (j != i && distances[j] == 0) twin = true;
    }
    work.edges.hasTwin[static_cast<std::size_t>(i)] = twin;
  }
}

void WeighEdge(const ProblemState& state, int from, int to) {
  const long double trail = Power(state.Trail[from][to], state.Alfa);
  const long double visibility = Power(Divide(1.0L, state.Distance[from][to]), state.Beta);
  const double weight = Stored(trail * visibility);
  const auto a = static_cast<std::size_t>(from);
  const auto b = static_cast<std::size_t>(to);
  work.edges.weight[a][b] = work.edges.weight[b][a] = weight;
  work.edges.visibility[a][b] = work.edges.visibility[b][a] = visibility;
  work.edges.known[a][b] = work.edges.known[b][a] = 1;
}

double EdgeWeight(const ProblemState& state, int from, int to) {
  const auto a = static_cast<std::size_t>(from);
  const auto b = static_cast<std::size_t>(to);
  if (work.edges.known[a][b] == 0) WeighEdge(state, from, to);
  return work.edges.weight[a][b];
}

// The first candidate (in list order) standing where the current city stands, or 0.
int CoincidentCandidate(const ProblemState& state, int current, int count) {
  if (!work.edges.hasTwin[static_cast<std::size_t>(current)]) return 0;
  const Slots<double>& distances = state.Distance[current];
  for (int i = 1; i <= count; ++i) {
    if (distances[work.candidates[static_cast<std::size_t>(i)]] == 0) return i;
  }
  return 0;
}

// Leaves the normalised weight of every candidate in the ant's row of ChoiceWeight.
void WeighCandidates(ProblemState& state, int current, int count, Slots<double>& weights) {
  const auto& candidates = work.candidates;

  // A city at distance 0 has an unbounded visibility: it takes the whole wheel.
  if (const int twin = CoincidentCandidate(state, current, count); twin != 0) {
    for (int i = 1; i <= count; ++i) {
      weights[candidates[static_cast<std::size_t>(i)]] = i == twin ? 1.0 : 0.0;
    }
    return;
  }

  double sum = 0;
  for (int i = 1; i <= count; ++i) {
    const int city = candidates[static_cast<std::size_t>(i)];
    const double weight = EdgeWeight(state, current, city);
    weights[city] = weight;
    sum = Stored(static_cast<long double>(sum) + weight);
  }

  // No trail on any edge left (no start trail, or all of it evaporated): the ant goes by
  // visibility alone, as if every trail were equal, and by chance alone when even that vanishes.
  if (sum == 0) {
    const auto cur = static_cast<std::size_t>(current);
    for (int i = 1; i <= count; ++i) {
      const int city = candidates[static_cast<std::size_t>(i)];
      const double weight = Stored(work.edges.visibility[cur][static_cast<std::size_t>(city)]);
      weights[city] = weight;
      sum = Stored(static_cast<long double>(sum) + weight);
    }
  }
  if (sum == 0) {
    const double share = Stored(Divide(1.0L, count));
    for (int i = 1; i <= count; ++i) weights[candidates[static_cast<std::size_t>(i)]] = share;
    return;
  }

  // Visited cities hold 0 already, and 0 divided by the positive sum stays 0.
  for (int i = 1; i <= count; ++i) {
    const int city = candidates[static_cast<std::size_t>(i)];
    weights[city] = Stored(static_cast<long double>(weights[city]) / sum);
  }
}

// Step s of ant k: places position s, or the last two positions when two candidates are left.
void AdvanceAnt(ProblemState& state, int ant, int step) {
  const int n = state.CityCount;
  Slots<std::int32_t>& tour = state.AntTour[ant];
  Slots<double>& weights = state.ChoiceWeight[ant];
  auto& visited = work.visited[static_cast<std::size_t>(ant)];

  state.CurrentCity = tour[step - 1];
  // Earlier positions were marked at earlier steps; only the latest city is new.
  weights[state.CurrentCity] = 0;
  visited[static_cast<std::size_t>(state.CurrentCity)] = 1;

  int count = 0;
  for (int city = 1; city <= n; ++city) {
    if (visited[static_cast<std::size_t>(city)] == 0) {
      work.candidates[static_cast<std::size_t>(++count)] = city;
    }
  }

  WeighCandidates(state, state.CurrentCity, count, weights);

  const double wheel = Stored(360.0L * Random());
  const auto& candidates = work.candidates;
  if (count == 2) {
    const double bound1 = Stored(360.0L * weights[candidates[1]]);
    const double bound2 = Stored(360.0L * weights[candidates[2]] + bound1);
    const bool second = bound1 < wheel && wheel < bound2;
    tour[step] = candidates[second ? 2 : 1];
    tour[step + 1] = candidates[second ? 1 : 2];
    return;
  }

  // The bounds never decrease, so once a lower bound reaches the wheel position no later
  // candidate can own it, and the remaining bounds need not be computed.
  int chosen = candidates[1];
  double lower = Stored(360.0L * weights[candidates[1]]);
  for (int i = 2; i <= count && lower < wheel; ++i) {
    const int city = candidates[static_cast<std::size_t>(i)];
    const double upper = Stored(360.0L * weights[city] + lower);
    if (wheel < upper) {
      chosen = city;
      break;
    }
    lower = upper;
  }
  tour[step] = chosen;
}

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
  state.IterationCount = 0;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      state.Distance[i][j] = 0;
      state.Trail[i][j] = state.C;
    }
  }
  for (int i = 1; i < n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      const long double dx = static_cast<long double>(state.CityX[i]) - state.CityX[j];
      const long double dy = static_cast<long double>(state.CityY[i]) - state.CityY[j];
      state.Distance[i][j] = StoreReal(std::sqrt(Power(dx, 2) + Power(dy, 2)));
      state.Distance[j][i] = state.Distance[i][j];
    }
  }
}

void DrawRunStart(const ProblemState& state, Canvas& map) {
  ClearMap(map);
  for (int city = 1; city <= state.CityCount; ++city) DrawMarker(state, map, city);
}

void ConstructTours(ProblemState& state) {
  const int n = state.CityCount;
  const int m = state.AntCount;
  CheckCityCount(state);

  for (int i = 1; i <= n; ++i) {
    Slots<double>& deposits = state.TrailDeposit[i];
    for (int j = 1; j <= n; ++j) deposits[j] = 0;
    for (int k = 1; k <= m; ++k) state.ChoiceWeight[k][i] = -1;
  }
  ResetEdgeWeights(state);

  for (int k = 1; k <= m; ++k) {
    Slots<std::int32_t>& tour = state.AntTour[k];
    const std::int32_t start = RoundToEven(static_cast<long double>(Random()) * n);
    tour[1] = start == 0 ? n : start;
    for (int p = 2; p <= n; ++p) tour[p] = 0;
    auto& visited = work.visited[static_cast<std::size_t>(k)];
    for (int city = 1; city <= n; ++city) visited[static_cast<std::size_t>(city)] = 0;
  }

  for (int s = 2; s <= n - 1; ++s) {
    for (int k = 1; k <= m; ++k) AdvanceAnt(state, k, s);
  }
}

void UpdateTrailAndBestTours(ProblemState& state) {
  const int n = state.CityCount;
  const int m = state.AntCount;
  if (state.IterationCount == 0) state.BestLengthGlobal = LengthSentinel;

  for (int k = 1; k <= m; ++k) {
    const Slots<std::int32_t>& tour = state.AntTour[k];
    double length = state.Distance[tour[n]][tour[1]];
    for (int p = 1; p < n; ++p) {
      length = Stored(static_cast<long double>(length) + state.Distance[tour[p]][tour[p + 1]]);
    }
    state.TourLength[k] = length;

    // A tour through cities that all stand in one place has no length to divide by; it lays
    // nothing, like a share of 0.
    if (length == 0) continue;
    const double share = Stored(Divide(state.Q, length));
    if (share == 0) continue;
    auto deposit = [&state, share](int a, int b) {
      state.TrailDeposit[a][b] = Stored(static_cast<long double>(state.TrailDeposit[a][b]) + share);
      state.TrailDeposit[b][a] = state.TrailDeposit[a][b];
    };
    for (int p = 1; p < n; ++p) deposit(tour[p], tour[p + 1]);
    deposit(tour[1], tour[n]);
  }

  for (int i = 1; i < n; ++i) {
    Slots<double>& trails = state.Trail[i];
    const Slots<double>& deposits = state.TrailDeposit[i];
    for (int j = i + 1; j <= n; ++j) {
      trails[j] = Stored(static_cast<long double>(state.P) * trails[j] + deposits[j]);
      state.Trail[j][i] = trails[j];
    }
  }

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

IterationLines CurrentIterationLines(const ProblemState& state) {
  const std::string n = IntText(state.IterationCount);
  return {"Iteração : " + n,
          "Melhor viagem na iteração " + n + " : " + TwoDecimalText(state.BestLengthIteration),
          "Melhor rota na iteração " + n + " : " + RouteText(state, state.BestTourIteration),
          "Melhor viagem global : " + TwoDecimalText(state.BestLengthGlobal),
          "Melhor rota global : " + RouteText(state, state.BestTourGlobal)};
}

void DrawRunMap(const ProblemState& state, Canvas& map, bool withIterationRoute) {
  const int n = state.CityCount;
  CheckCityCount(state);
  ClearMap(map);
  if (n < 1) return;

  // Until the first iteration of the run has completed the tours hold no cities yet.
  const bool completed = state.IterationCount > 0;
  const bool yellow =
      withIterationRoute && completed && HoldsCities(state, state.BestTourIteration);
  const bool blue = completed && HoldsCities(state, state.BestTourGlobal);

  std::array<PixelPoint, kSlots> position{};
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
