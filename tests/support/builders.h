// What tests and benchmarks build over and over: city sets, parameters, a context with its own
// dialog host, a ready run, and a timer that a run can be driven with by hand.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "src/core/exact/colony.h"
#include "src/core/optimum/optimum.h"
#include "src/core/problem/citylist.h"
#include "src/core/problem/parameters.h"
#include "src/core/problem/setup.h"
#include "src/core/run/context.h"
#include "tests/support/scripted_dialogs.h"
#include "toolkit/plain/ticktimer.h"

struct Point {
  double x;
  double y;
};

// The parameters (the panel's defaults where not given: ALFA, BETA, Q, P, the ants and C) and the
// cities on a 100 by 100 map; the rule and its own parameters stay as they are.
inline void Configure(ProblemState& state, const std::vector<Point>& cities,
                      const ColonyParameters& with) {
  state.Alfa = with.Alfa;
  state.Beta = with.Beta;
  state.Q = with.Q;
  state.P = with.P;
  state.C = with.C;
  state.AntCount = with.AntCount;
  state.XMax = 100;
  state.YMax = 100;
  state.CityCount = static_cast<std::int32_t>(cities.size());
  for (int i = 1; i <= state.CityCount; ++i) {
    state.CityX[i] = cities[static_cast<std::size_t>(i - 1)].x;
    state.CityY[i] = cities[static_cast<std::size_t>(i - 1)].y;
  }
}

// Cities on a grid of tenths of a unit in the 100 by 100 map, from a fixed seed so that every run
// sees the same map.
inline std::vector<Point> ScatteredCities(int count, std::uint32_t seed) {
  std::vector<Point> cities;
  for (int i = 0; i < count; ++i) {
    seed = seed * 1664525U + 1013904223U;
    const double x = (seed >> 8) % 1000 / 10.0;
    seed = seed * 1664525U + 1013904223U;
    const double y = (seed >> 8) % 1000 / 10.0;
    cities.push_back({x, y});
  }
  return cities;
}

// The points as the city list that typing them one by one gives.
inline CityList ListOf(const std::vector<Point>& points) {
  CityList cities;
  for (const Point& p : points) cities.Add({p.x, p.y});
  return cities;
}

inline const std::vector<Point> kSquare = {{10, 10}, {90, 10}, {90, 90}, {10, 90}};

// Oliver30, the 30 cities of the early ant-colony experiments; its optimum is 423.74.
inline const std::vector<Point> kOliver30 = {
    {54, 67}, {54, 62}, {37, 84}, {41, 94}, {2, 99},  {7, 64},  {25, 62}, {22, 60},
    {18, 54}, {4, 50},  {13, 40}, {18, 40}, {24, 42}, {25, 38}, {44, 35}, {41, 26},
    {45, 21}, {58, 35}, {62, 32}, {82, 7},  {91, 38}, {83, 46}, {71, 44}, {64, 60},
    {68, 58}, {83, 69}, {87, 76}, {74, 78}, {71, 71}, {58, 69}};

// A context with a scripted dialog host of its own; unscripted questions are answered No.
struct TestContext {
  explicit TestContext(char separator = '.') : context(dialogs, separator) {}
  ScriptedDialogs dialogs;
  Context context;
};

inline std::unique_ptr<TestContext> MakeContext(char separator = '.') {
  return std::make_unique<TestContext>(separator);
}

// The run started on these cities, the random source at 0.
inline std::unique_ptr<TestContext> StartedRun(const std::vector<Point>& cities,
                                               const ColonyParameters& with) {
  auto made = MakeContext();
  Configure(made->context.Problem, cities, with);
  StartRun(made->context.Problem);
  return made;
}

// The distances of these cities as a run starts on them, copied for a solve.
inline DistanceTable TableOf(const std::vector<Point>& cities) {
  auto state = std::make_unique<ProblemState>();
  Configure(*state, cities, {});
  StartRun(*state);
  return DistancesOf(*state);
}

// One colony iteration on a context, as a tick computes it.
inline void Tick(Context& context) {
  ConstructTours(context.Problem, context.Colony, context.Random);
  UpdateTrailAndBestTours(context.Problem);
}

// A timer that only remembers what it was told; ticks come from the test.
class ManualTimer final : public TickTimer {
 public:
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override {
    if (enabled && !enabled_) ++starts_;
    enabled_ = enabled;
  }
  int Interval() const override { return interval_; }
  void SetInterval(int milliseconds) override { interval_ = milliseconds; }
  // How often it went from off to on.
  int Starts() const { return starts_; }

 private:
  bool enabled_ = false;
  int interval_ = 1000;
  int starts_ = 0;
};
