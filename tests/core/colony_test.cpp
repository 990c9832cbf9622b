// Run start, tour construction, trail update with the best tours, the iteration texts and the run
// map; the tick is also compared with a literal step-by-step construction and checked for heap
// allocation.
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/citymap.h"
#include "src/core/colony.h"
#include "src/core/setup.h"
#include "src/core/support.h"
#include "toolkit/plain/canvas.h"

// --- Allocation counter ------------------------------------------------------------------------
// Replaces the global allocation functions of this test program; they only count while asked to.

namespace {
// Both counters are constant-initialised, so they are ready before any dynamic initialiser runs.
// That matters because the vector kSquare below allocates through the replaced operator new before
// main starts.
std::atomic<bool> countingAllocations{false};
std::atomic<long> allocations{0};
}  // namespace

// The replacements pair malloc with free, which GCC cannot see through once it inlines them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  // The flag and the counter guard no other data, so relaxed order is enough. The default array
  // form of new forwards to this function, so vectors and strings as well as new[] go through the
  // count.
  if (countingAllocations.load(std::memory_order_relaxed)) {
    allocations.fetch_add(1, std::memory_order_relaxed);
  }
  // malloc(0) may return null, which would be taken here for exhausted memory, while operator new
  // must return a distinct non-null pointer even for size 0. One byte is requested instead.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
// The compiler may call this sized form wherever it knows the size of the object. free needs no
// size, so both forms end the same way and stay paired with the malloc above.
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
#pragma GCC diagnostic pop

namespace {

// --- Helpers -----------------------------------------------------------------------------------

constexpr std::uint32_t kMultiplier = 134775813U;

// Repeats the generator's step, state * 134775813 + 1 modulo 2^32, with unsigned wrap-around doing
// the reduction. From 0 the states run 1, 134775814 and so on. The generator has the full period
// 2^32, so comparing the real state with Advanced(before, k) proves that exactly k draws were
// made, not merely that some were.
std::uint32_t Advanced(std::uint32_t state, int draws) {
  for (int i = 0; i < draws; ++i) state = state * kMultiplier + 1U;
  return state;
}

// The state one draw earlier: lets a test choose the value of a particular draw.
std::uint32_t Earlier(std::uint32_t state, int draws = 1) {
  // An odd number is its own inverse modulo 8, so the multiplier itself is a start value with 3
  // correct low bits. Each pass doubles them: 6, 12, 24, 48. Four passes already cover the 32
  // bits, and the fifth leaves the result as it is.
  std::uint32_t inverse = kMultiplier;  // Newton's iteration for the inverse modulo 2^32
  for (int i = 0; i < 5; ++i) inverse *= 2U - kMultiplier * inverse;
  // The forward step multiplies and then adds 1, so the way back subtracts 1 first and then
  // multiplies by the inverse. From state 0 the subtraction wraps to 2^32 - 1, which is the
  // intended modular result.
  for (int i = 0; i < draws; ++i) state = (state - 1U) * inverse;
  return state;
}

bool SameBits(double a, double b) {
  // Compares the representation and not the value: == would accept 0.0 against -0.0 and would
  // reject a NaN against an identical NaN.
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Places 1 to n hold n numbers, so if each lies in 1..n and none repeats, all cities are present
// and no separate check for missing ones is needed. The range tests stand before the lookup so
// that a bad city number never indexes the array.
bool IsPermutation(const Slots<std::int32_t>& tour, int n) {
  std::array<bool, CityCapacity + 1> seen{};
  for (int p = 1; p <= n; ++p) {
    const int city = tour[p];
    if (city < 1 || city > n || seen[static_cast<std::size_t>(city)]) return false;
    seen[static_cast<std::size_t>(city)] = true;
  }
  return true;
}

std::vector<int> TourOf(const Slots<std::int32_t>& tour, int n) {
  std::vector<int> cities;
  for (int p = 1; p <= n; ++p) cities.push_back(tour[p]);
  return cities;
}

// Writes from position 1 on and leaves the positions after the list as they were, so a shorter
// list does not clear the rest of an earlier tour.
void SetTour(Slots<std::int32_t>& tour, std::initializer_list<int> cities) {
  int p = 1;
  for (const int city : cities) tour[p++] = city;
}

struct Point {
  double x;
  double y;
};

// The tests fill this aggregate with designated initialisers, which C++ accepts only in
// declaration order: alfa, beta, q, p, c, ants. Reordering the fields breaks those calls, and a
// changed default changes each test that leaves the field out.
struct Parameters {
  double alfa = 1;
  double beta = 1;
  double q = 100;
  double p = 0.5;
  double c = 0.000001;
  int ants = 10;
};

// Sets the inputs of a run only. Distances, trail and the iteration count are left to StartRun,
// which therefore has to follow this call. Slots above the city count keep whatever they held,
// which the run start test relies on.
void Configure(ProblemState& state, const std::vector<Point>& cities, const Parameters& with) {
  state.Alfa = with.alfa;
  state.Beta = with.beta;
  state.Q = with.q;
  state.P = with.p;
  state.C = with.c;
  state.AntCount = with.ants;
  state.XMax = 100;
  state.YMax = 100;
  state.CityCount = static_cast<std::int32_t>(cities.size());
  // The vector counts from 0 and the state from 1: city i comes from cities[i - 1].
  for (int i = 1; i <= state.CityCount; ++i) {
    state.CityX[i] = cities[static_cast<std::size_t>(i - 1)].x;
    state.CityY[i] = cities[static_cast<std::size_t>(i - 1)].y;
  }
}

// Cities on a grid of tenths of a unit, from a fixed seed so that every run sees the same map.
std::vector<Point> ScatteredCities(int count, std::uint32_t seed) {
  std::vector<Point> cities;
  for (int i = 0; i < count; ++i) {
    // The product wraps modulo 2^32 by design. The low bits of such a generator repeat after short
    // periods, so the coordinates are taken from bit 8 upwards.
    seed = seed * 1664525U + 1013904223U;
    // Evaluated from left to right: the remainder is an integer from 0 to 999, and dividing by
    // 10.0 gives 0.0 to 99.9. A shifted value of 123457 becomes 457 and then 45.7. Both
    // coordinates thus stay inside the 100 by 100 map that Configure sets. Nothing prevents two
    // cities from falling on the same place.
    const double x = (seed >> 8) % 1000 / 10.0;
    seed = seed * 1664525U + 1013904223U;
    const double y = (seed >> 8) % 1000 / 10.0;
    cities.push_back({x, y});
  }
  return cities;
}

// Cities 1 to 4 run round a square of side 80. The edges 1-2, 2-3, 3-4 and 4-1 are sides, while
// 1-3 and 2-4 are diagonals of about 113.14. A tour is therefore either the perimeter, 320, or two
// sides and two diagonals, about 386.27.
const std::vector<Point> kSquare = {{10, 10}, {90, 10}, {90, 90}, {10, 90}};

// Googletest builds a new fixture object for each test, so each one gets its own ProblemState. The
// random state is global to the program and survives between tests, which is why it is set to 0
// before and after each: the draws a test sees must not depend on which tests ran earlier.
class ColonyTest : public ::testing::Test {
 protected:
  void SetUp() override { SetRandomState(0); }
  void TearDown() override { SetRandomState(0); }

  ProblemState& State() { return *state_; }
  // Does not touch the random state, so a test that starts several runs goes on with the draw
  // sequence where the previous run left it, unless it sets the state itself.
  void Start(const std::vector<Point>& cities, const Parameters& with) {
    Configure(State(), cities, with);
    StartRun(State());
  }
  // The order matters: the construction clears the deposits and fills the tours, and the update
  // then measures those tours and adds their deposits to the trail.
  void Tick() {
    ConstructTours(State());
    UpdateTrailAndBestTours(State());
  }

  std::unique_ptr<ProblemState> state_ = std::make_unique<ProblemState>();
};

// --- Run start ---------------------------------------------------------------------------------

TEST_F(ColonyTest, RunStartFillsDistancesAndTrailOverTheCitiesOnly) {
  // Row 5 lies beyond the four cities started below. The odd values are planted there to show that
  // StartRun writes only inside the city range, and the count of 12 to show that it is set back to
  // 0.
  State().Distance[5][5] = 7;
  State().Trail[5][1] = 7;
  State().IterationCount = 12;
  // The third city lies outside the map: distances use its true coordinates.
  Start({{0, 0}, {3, 4}, {-6, -8}, {1e200, 1e200}}, {.c = 0.25});

  EXPECT_EQ(State().IterationCount, 0);
  // The points are chosen for whole distances: 3-4-5 between cities 1 and 2, 9-12-15 between 2 and
  // 3, and 6-8-10 between 3 and 1. Exact comparison is therefore possible.
  EXPECT_EQ(State().Distance[1][2], 5);
  EXPECT_EQ(State().Distance[2][3], 15);
  EXPECT_EQ(State().Distance[3][1], 10);
  // The squares exceed the double range; only the root is stored.
  EXPECT_DOUBLE_EQ(State().Distance[1][4], std::sqrt(2.0) * 1e200);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(State().Distance[i][i], 0);
    for (int j = 1; j <= 4; ++j) {
      EXPECT_EQ(State().Distance[i][j], State().Distance[j][i]);
      EXPECT_EQ(State().Trail[i][j], 0.25);
    }
  }
  EXPECT_EQ(State().Distance[5][5], 7);
  EXPECT_EQ(State().Trail[5][1], 7);
}

TEST_F(ColonyTest, RunStartDistanceOverflowIsAFloatError) {
  // The cities are 2e308 apart, beyond the largest double of about 1.8e308, so here the distance
  // itself cannot be stored. This differs from the 1e200 case above, where only the squares leave
  // the range.
  Configure(State(), {{-1e308, 0}, {1e308, 0}, {0, 1}, {1, 1}}, {});
  EXPECT_THROW(StartRun(State()), FloatError);
}

// --- Tour construction -------------------------------------------------------------------------

TEST_F(ColonyTest, WorkedExampleOfTheFirstTick) {
  Start(kSquare, {.alfa = 1, .beta = 1, .q = 100, .p = 0.5, .c = 0.000001, .ants = 2});

  std::array<double, 7> u{};
  // Reads the six draws of the tick in advance; setting the state back to 0 afterwards makes the
  // construction below take the same six. Two ants use them in this order: u1 and u2 for the start
  // cities, u3 and u4 for the second position, u5 and u6 for the third.
  for (std::size_t i = 1; i <= 6; ++i) u[i] = Random();
  SetRandomState(0);
  // The state after the first draw is 1, and a draw is the new state over 2^32.
  EXPECT_EQ(u[1], std::ldexp(1.0, -32));
  EXPECT_NEAR(u[2], 0.03138, 0.000005);
  EXPECT_NEAR(360 * u[3], 309.98, 0.005);
  EXPECT_NEAR(360 * u[4], 72.93, 0.005);
  EXPECT_NEAR(360 * u[5], 98.25, 0.005);
  EXPECT_NEAR(360 * u[6], 241.80, 0.005);

  // The wheel at city 4 before the second position: candidates 1, 2 and 3.
  const double w1 = State().C / State().Distance[4][1];
  // City 4 is 80 away from cities 1 and 3 but a diagonal away from city 2, so the middle share is
  // the smallest: about 94.04 degrees against 132.98 for each of the others.
  const double w2 = State().C / State().Distance[4][2];
  const double w3 = State().C / State().Distance[4][3];
  const double sum = w1 + w2 + w3;
  EXPECT_NEAR(360 * w1 / sum, 132.98, 0.005);
  EXPECT_NEAR(360 * (w1 + w2) / sum, 227.02, 0.005);
  EXPECT_NEAR(360 * (w1 + w2 + w3) / sum, 360, 1e-9);

  // Both start draws round to 0, which stands for city 4. Ant 1 draws 309.98, past the bound
  // 227.02, and goes to 3; then 98.25 lies below 149.12, so 1 comes before 2. Ant 2 draws 72.93,
  // below 132.98, and goes to 1; then 241.80 lies above 210.88, so the last two cities, 2 and 3,
  // are swapped.
  ConstructTours(State());
  EXPECT_EQ(TourOf(State().AntTour[1], 4), (std::vector<int>{4, 3, 1, 2}));
  EXPECT_EQ(TourOf(State().AntTour[2], 4), (std::vector<int>{4, 1, 3, 2}));
  // The last choice of each ant is left in its weights; its visited cities hold 0.
  EXPECT_NEAR(360 * State().ChoiceWeight[1][1], 149.12, 0.005);
  EXPECT_NEAR(360 * State().ChoiceWeight[2][2], 210.88, 0.005);
  EXPECT_EQ(State().ChoiceWeight[1][3], 0);
  EXPECT_EQ(State().ChoiceWeight[1][4], 0);
  EXPECT_EQ(State().ChoiceWeight[2][1], 0);
  // The last step handles ant 2 last, and it chooses from the city at its second position, which
  // is 1.
  EXPECT_EQ(State().CurrentCity, 1);
  EXPECT_EQ(RandomState(), Advanced(0, 6));

  UpdateTrailAndBestTours(State());
  for (int k = 1; k <= 2; ++k) EXPECT_NEAR(State().TourLength[k], 386.27416998, 5e-9);
  // Each ant lays 100 / 386.274 = 0.25888 on the edges of its tour. Only ant 1 uses 4-3, while
  // both ants use the two diagonals, so these get exactly twice as much. The new trail adds half
  // of the old 0.000001 to that.
  EXPECT_NEAR(State().TrailDeposit[4][3], 0.25888348, 5e-9);
  EXPECT_EQ(State().TrailDeposit[1][3], 2 * State().TrailDeposit[4][3]);
  for (const auto& [i, j] : {std::pair{1, 3}, {2, 4}}) {
    EXPECT_NEAR(State().Trail[i][j], 0.51776745, 5e-9);
    EXPECT_EQ(State().Trail[j][i], State().Trail[i][j]);
  }
  for (const auto& [i, j] : {std::pair{1, 2}, {2, 3}, {3, 4}, {4, 1}}) {
    EXPECT_NEAR(State().Trail[i][j], 0.25888398, 5e-9);
    EXPECT_EQ(State().Trail[j][i], State().Trail[i][j]);
  }
  // A city's trail to itself stays at the start value: the decay leaves the diagonal of the table
  // alone.
  EXPECT_EQ(State().Trail[2][2], 0.000001);
  EXPECT_EQ(TourOf(State().BestTourIteration, 4), (std::vector<int>{4, 3, 1, 2}));
  EXPECT_EQ(TourOf(State().BestTourGlobal, 4), (std::vector<int>{4, 3, 1, 2}));
  EXPECT_EQ(State().BestLengthIteration, State().TourLength[1]);
  EXPECT_EQ(State().BestLengthGlobal, State().TourLength[1]);
  EXPECT_EQ(State().BestAnt, 1);
  EXPECT_EQ(State().IterationCount, 1);
}

// An ant draws once for its start city and once for each of the n - 2 steps, because the last step
// places two cities with a single draw. That makes ants * (cities - 1) draws in a tick: 42 * 41 =
// 1722 for the largest case.
TEST_F(ColonyTest, EveryAntDrawsOnceAtEveryStep) {
  const struct {
    int cities;
    int ants;
    int draws;
  } cases[] = {{4, 1, 3}, {5, 10, 40}, {42, 42, 1722}};
  for (const auto& c : cases) {
    Start(ScatteredCities(c.cities, 7), {.ants = c.ants});
    for (int tick = 0; tick < 3; ++tick) {
      const std::uint32_t before = RandomState();
      Tick();
      EXPECT_EQ(RandomState(), Advanced(before, c.draws)) << c.cities << " cities";
    }
  }
}

TEST_F(ColonyTest, StartCityRoundsTiesToEvenAndZeroBecomesTheLast) {
  const struct {
    std::uint32_t draw;  // the state after the draw; the draw is this over 2^32
    int start;
  } cases[] = {
      {0x00000000U, 4},  // 0 * 4
      {0x20000000U, 4},  // 0.5 rounds to 0
      {0x20000001U, 1},  // just above 0.5
      {0x60000000U, 2},  // 1.5
      {0xA0000000U, 2},  // 2.5
      {0xE0000000U, 4},  // 3.5
      {0xFFFFFFFFU, 4},  // just below 4
  };
  Start(kSquare, {.ants = 1});
  for (const auto& c : cases) {
    // The state is set one draw back, so the first draw of the tick, which picks the start city of
    // the only ant, is exactly c.draw / 2^32. For 0x20000001 that is a little over 0.125, and
    // times 4 a little over 0.5, which rounds to 1.
    SetRandomState(Earlier(c.draw));
    ConstructTours(State());
    EXPECT_EQ(State().AntTour[1][1], c.start) << std::hex << c.draw;
  }
}

// With ALFA = BETA = 0 the four candidates of the second position share the wheel equally, with
// the exact bounds 90, 180, 270 and 360.
TEST_F(ColonyTest, WheelBoundsAreStrictAndBelongToTheFirstCandidate) {
  const struct {
    std::uint32_t draw;
    int candidate;
  } cases[] = {
      {0x00000000U, 1},  // R = 0
      {0x40000000U, 1},  // R = 90, on bound 1
      {0x40000001U, 2},  // just above bound 1
      {0x7FFFFFFFU, 2},  // just below bound 2
      {0x80000000U, 1},  // R = 180, on bound 2: nobody's interval, so the first candidate
      {0x80000001U, 3}, {0xC0000000U, 1},  // R = 270, on bound 3
      {0xFFFFFFFFU, 4},
  };
  // Five cities leave four candidates at the second position, so the general wheel is tested and
  // not the separate rule for the last two cities. With both exponents 0, neither distances nor
  // trail affect the shares.
  Start(ScatteredCities(5, 3), {.alfa = 0, .beta = 0, .ants = 1});
  for (const auto& c : cases) {
    // With one ant the second draw belongs to the second position. The first draw becomes whatever
    // precedes it in the sequence, so the start city differs from case to case and the candidate
    // list is built anew each time, in ascending city order.
    SetRandomState(Earlier(c.draw, 2));
    ConstructTours(State());
    std::vector<int> candidates;
    for (int city = 1; city <= 5; ++city) {
      if (city != State().AntTour[1][1]) candidates.push_back(city);
    }
    EXPECT_EQ(State().AntTour[1][2], candidates[static_cast<std::size_t>(c.candidate - 1)])
        << std::hex << c.draw;
  }
}

TEST_F(ColonyTest, LastTwoCitiesSwapOnlyStrictlyInsideTheSecondShare) {
  const struct {
    std::uint32_t draw;
    bool swapped;
  } cases[] = {
      {0x00000000U, false}, {0x7FFFFFFFU, false}, {0x80000000U, false},  // R = 180 = bound 1
      {0x80000001U, true},  {0xFFFFFFFFU, true},
  };
  Start(kSquare, {.alfa = 0, .beta = 0, .ants = 1});
  for (const auto& c : cases) {
    // With one ant and four cities the third draw is the last one: it decides the order of the two
    // cities still open. Two equal shares put bound 1 at 180, and a draw exactly on it leaves the
    // lower-numbered city first.
    SetRandomState(Earlier(c.draw, 3));
    ConstructTours(State());
    const Slots<std::int32_t>& tour = State().AntTour[1];
    std::vector<int> rest;
    for (int city = 1; city <= 4; ++city) {
      if (city != tour[1] && city != tour[2]) rest.push_back(city);
    }
    const std::vector<int> expected =
        c.swapped ? std::vector<int>{rest[1], rest[0]} : std::vector<int>{rest[0], rest[1]};
    EXPECT_EQ((std::vector<int>{tour[3], tour[4]}), expected) << std::hex << c.draw;
  }
}

// Several cities in one place: from one of them the lowest-numbered unvisited one follows.
TEST_F(ColonyTest, CoincidentCityTakesTheWholeWheel) {
  const std::vector<Point> cities = {{10, 10}, {50, 50}, {90, 10}, {50, 50},
                                     {50, 50}, {90, 90}, {20, 70}};
  // Cities 2, 4 and 5 share the place (50, 50); the other four stand alone.
  const auto together = [](int city) { return city == 2 || city == 4 || city == 5; };
  const int n = 7;
  Start(cities, {.ants = 42});
  for (int tick = 0; tick < 20; ++tick) {
    const std::uint32_t before = RandomState();
    Tick();
    // A step whose outcome a coincident city decides still consumes its draw, so the count stays
    // at 6 for each of the 42 ants.
    EXPECT_EQ(RandomState(), Advanced(before, 42 * (n - 1)));
    for (int k = 1; k <= 42; ++k) {
      const Slots<std::int32_t>& tour = State().AntTour[k];
      ASSERT_TRUE(IsPermutation(tour, n));
      std::array<bool, 8> placed{};
      // A choice is made from positions 1 to n - 2 only. The choice from position n - 2 settles
      // the last two places together, so position n - 1 has no successor of its own to check.
      for (int p = 1; p <= n - 2; ++p) {
        placed[static_cast<std::size_t>(tour[p])] = true;
        if (!together(tour[p])) continue;
        int next = 0;
        for (const int twin : {2, 4, 5}) {
          if (next == 0 && !placed[static_cast<std::size_t>(twin)]) next = twin;
        }
        if (next != 0) {
          EXPECT_EQ(tour[p + 1], next) << "ant " << k << " position " << p;
        }
      }
      // The weights of the last choice: all of the wheel for the twin.
      const int current = tour[n - 2];
      const int a = tour[n - 1];
      const int b = tour[n];
      if (together(current) && (together(a) || together(b))) {
        // The last two cities were the candidates of the final choice. If both lie in the same
        // place as the current city the lower number is the twin, otherwise the one that does. The
        // weights are compared exactly because they are set to 1 and 0, with no division.
        const int twin = together(a) && (!together(b) || a < b) ? a : b;
        EXPECT_EQ(State().ChoiceWeight[k][twin], 1);
        EXPECT_EQ(State().ChoiceWeight[k][twin == a ? b : a], 0);
      }
    }
  }
}

TEST_F(ColonyTest, ToursOfLengthZeroLayNoTrail) {
  // All distances are 0, so a share Q / length would divide by zero. No deposit is laid and the
  // trail only decays, from 2 to 0.5 * 2 = 1.
  Start({{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}}, {.p = 0.5, .c = 2, .ants = 3});
  Tick();
  for (int k = 1; k <= 3; ++k) {
    EXPECT_TRUE(IsPermutation(State().AntTour[k], 5));
    EXPECT_EQ(State().TourLength[k], 0);
  }
  EXPECT_EQ(State().Trail[1][2], 1);
  EXPECT_EQ(State().TrailDeposit[1][2], 0);
  EXPECT_EQ(State().BestLengthGlobal, 0);
  EXPECT_EQ(CurrentIterationLines(State()).GlobalLength, "Melhor viagem global : .00");
}

// The two ways of losing every weight give the choice that the plainer parameters give.
TEST_F(ColonyTest, WithoutAnyWeightTheAntsFallBackToVisibilityThenChance) {
  // In the first case 0 squared makes each product 0, so the weights come from the distances
  // alone, just as with ALFA 0. In the second the distances are near 1e200, and 1 / d^2, near
  // 1e-400, is below the smallest double, so the visibilities vanish too and six cities share the
  // wheel equally.
  const struct {
    const char* name;
    std::vector<Point> cities;
    Parameters weightless;
    Parameters equivalent;
  } cases[] = {
      {"no trail: visibility alone",
       ScatteredCities(9, 11),
       {.alfa = 2, .beta = 1, .c = 0, .ants = 6},
       {.alfa = 0, .beta = 1, .c = 1, .ants = 6}},
      {"no visibility either: equal shares",
       {{0, 0}, {1e200, 0}, {1e200, 1e200}, {0, 1e200}, {5e199, 3e200}, {2e200, 2e200}},
       {.alfa = 1, .beta = 2, .c = 0, .ants = 6},
       {.alfa = 0, .beta = 0, .c = 1, .ants = 6}},
  };
  for (const auto& c : cases) {
    auto weightless = std::make_unique<ProblemState>();
    Configure(*weightless, c.cities, c.weightless);
    StartRun(*weightless);
    Start(c.cities, c.equivalent);

    // Both constructions start from the same state and so see the same draws. Equal tours alone
    // could hide slightly different shares, which is why the weights are compared bit by bit as
    // well.
    SetRandomState(99);
    ConstructTours(*weightless);
    SetRandomState(99);
    ConstructTours(State());
    const int n = State().CityCount;
    for (int k = 1; k <= 6; ++k) {
      EXPECT_EQ(TourOf(weightless->AntTour[k], n), TourOf(State().AntTour[k], n)) << c.name;
      for (int j = 1; j <= n; ++j) {
        EXPECT_TRUE(SameBits(weightless->ChoiceWeight[k][j], State().ChoiceWeight[k][j]))
            << c.name << ", ant " << k << ", city " << j;
      }
    }
  }
}

TEST_F(ColonyTest, OverflowRaisesFloatErrorAndLeavesNoInfinity) {
  // Distances near 1e-300 overflow in two places. To the fifth power the visibility reaches about
  // 1e1500, which fails during the construction. With BETA 0 the weights are harmless, but 1e300
  // divided by a tour length near 1e-300 fails in the trail update.
  const std::vector<Point> tiny = {{0, 0}, {1e-300, 0}, {1e-300, 1e-300}, {0, 1e-300}, {5e-301, 0}};
  const struct {
    const char* name;
    Parameters with;
    bool inConstruction;
  } cases[] = {
      {"visibility to the fifth power", {.beta = 5, .c = 1, .ants = 4}, true},
      {"share of a tiny tour", {.beta = 0, .q = 1e300, .c = 1, .ants = 4}, false},
  };
  for (const auto& c : cases) {
    Start(tiny, c.with);
    if (c.inConstruction) {
      EXPECT_THROW(ConstructTours(State()), FloatError) << c.name;
    } else {
      ConstructTours(State());
      EXPECT_THROW(UpdateTrailAndBestTours(State()), FloatError) << c.name;
    }
    // After the exception the tables must still hold finite numbers only: a value too large for a
    // double has to be refused before it reaches them.
    for (int i = 1; i <= 5; ++i) {
      for (int j = 1; j <= 5; ++j) {
        EXPECT_TRUE(std::isfinite(State().Trail[i][j])) << c.name;
        EXPECT_TRUE(std::isfinite(State().TrailDeposit[i][j])) << c.name;
      }
      for (int k = 1; k <= 4; ++k) EXPECT_TRUE(std::isfinite(State().ChoiceWeight[k][i]));
    }
  }
}

// --- The construction against its literal statement ---------------------------------------------

// Every rule of the construction written out as plainly as possible: every weight evaluated where
// it is used, every city marked and normalised at every step, every bound computed.
void LiteralConstructTours(ProblemState& s) {
  const int n = s.CityCount;
  const int m = s.AntCount;
  // The deposits start at 0 because the trail update adds to them. The weight -1 marks a city not
  // yet handled; by the end of a complete tick each one has been overwritten, with 0 for visited
  // cities and a share for the last candidates.
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) s.TrailDeposit[i][j] = 0;
    for (int k = 1; k <= m; ++k) s.ChoiceWeight[k][i] = -1;
  }
  for (int k = 1; k <= m; ++k) {
    // All ants draw their start cities before any of them moves. Drawing inside the step loop
    // instead would hand the same random numbers to different decisions.
    s.AntTour[k][1] = RoundToEven(static_cast<long double>(Random()) * n);
    if (s.AntTour[k][1] == 0) s.AntTour[k][1] = n;
    // City numbers begin at 1, so 0 marks a position that is still open.
    for (int p = 2; p <= n; ++p) s.AntTour[k][p] = 0;
  }
  // Ants advance together, one city per step, so the draws go step by step and within a step in
  // ant order. The loop ends at n - 1 because with two candidates left one draw fills both
  // remaining positions.
  for (int step = 2; step <= n - 1; ++step) {
    for (int k = 1; k <= m; ++k) {
      Slots<std::int32_t>& tour = s.AntTour[k];
      Slots<double>& weight = s.ChoiceWeight[k];
      // The current city is kept in the state and not just locally. When the tick ends it holds
      // the city from which the last ant made its last choice, and Difference compares it.
      s.CurrentCity = tour[step - 1];
      const int from = s.CurrentCity;
      for (int p = 1; p <= n; ++p) {
        if (tour[p] != 0) weight[tour[p]] = 0;
      }
      std::array<bool, CityCapacity + 1> inTour{};
      // Open positions mark entry 0, which is harmless because the candidate scan below begins at
      // city 1.
      for (int p = 1; p <= n; ++p) inTour[static_cast<std::size_t>(tour[p])] = true;
      std::array<int, CityCapacity + 1> candidate{};
      int count = 0;
      // Candidates are numbered from 1 in ascending city order. This order fixes which part of the
      // wheel a city gets and in which order the weights are added, so another order would change
      // rounding as well as choices.
      for (int j = 1; j <= n; ++j) {
        if (!inTour[static_cast<std::size_t>(j)]) candidate[static_cast<std::size_t>(++count)] = j;
      }
      const auto cand = [&candidate](int i) { return candidate[static_cast<std::size_t>(i)]; };

      int twin = 0;
      // Scanning downwards leaves the lowest candidate at distance 0 in twin. It takes the whole
      // wheel, which also keeps 1 / distance below from dividing by zero.
      for (int i = count; i >= 1; --i) {
        if (s.Distance[from][cand(i)] == 0) twin = i;
      }
      if (twin != 0) {
        for (int i = 1; i <= count; ++i) weight[cand(i)] = i == twin ? 1 : 0;
      } else {
        double sum = 0;
        for (int i = 1; i <= count; ++i) {
          const int j = cand(i);
          const long double trail = Power(s.Trail[from][j], s.Alfa);
          weight[j] = StoreReal(trail * Power(1.0L / s.Distance[from][j], s.Beta));
          // The sum is rounded to a double after each addition and not just once at the end. The
          // fast construction is compared with this result to the last bit, so the rounding points
          // belong to the rule.
          sum = StoreReal(static_cast<long double>(sum) + weight[j]);
        }
        // Reached when the trail is 0 or the products are too small for a double. The sum is
        // exactly 0 here, so the loop can add to it without a reset.
        if (sum == 0) {
          for (int i = 1; i <= count; ++i) {
            const int j = cand(i);
            weight[j] = StoreReal(Power(1.0L / s.Distance[from][j], s.Beta));
            sum = StoreReal(static_cast<long double>(sum) + weight[j]);
          }
        }
        if (sum == 0) {
          for (int i = 1; i <= count; ++i) weight[cand(i)] = StoreReal(1.0L / count);
        } else {
          // Runs over all cities, not just the candidates: visited ones hold 0 and remain 0 after
          // the division.
          for (int j = 1; j <= n; ++j) {
            weight[j] = StoreReal(static_cast<long double>(weight[j]) / sum);
          }
        }
      }

      std::array<double, CityCapacity + 1> bound{};
      bound[1] = StoreReal(360.0L * weight[cand(1)]);
      for (int i = 2; i <= count; ++i) {
        bound[static_cast<std::size_t>(i)] =
            StoreReal(360.0L * weight[cand(i)] + bound[static_cast<std::size_t>(i - 1)]);
      }
      // The draw comes after the weights and bounds. If those raise an error, this step's draw has
      // not been taken, and the state left behind shows how far the tick got.
      const double r = StoreReal(360.0L * Random());
      if (count == 2) {
        if (bound[1] < r && r < bound[2]) {
          tour[step] = cand(2);
          tour[step + 1] = cand(1);
        } else {
          tour[step] = cand(1);
          tour[step + 1] = cand(2);
        }
      } else {
        // The first candidate is the answer for its own interval and also whenever no interval
        // strictly contains r. With four equal shares and r = 180, neither 90 < r < 180 nor 180 <
        // r < 270 holds, so candidate 1 is chosen. The same applies to a draw at or beyond a last
        // bound that rounding left below 360.
        int chosen = 1;
        for (int i = 2; i <= count; ++i) {
          if (bound[static_cast<std::size_t>(i - 1)] < r &&
              r < bound[static_cast<std::size_t>(i)]) {
            chosen = i;
            break;
          }
        }
        tour[step] = cand(chosen);
      }
    }
  }
}

// The first field where the two states differ, or nothing.
std::string Difference(const ProblemState& a, const ProblemState& b) {
  // The counts of the first state drive the loops, so both states must be configured alike. The
  // text names the first mismatch only, in the order current city, ants, trail tables.
  const int n = a.CityCount;
  if (a.CurrentCity != b.CurrentCity) return "CurrentCity";
  for (int k = 1; k <= a.AntCount; ++k) {
    for (int j = 1; j <= n; ++j) {
      if (a.AntTour[k][j] != b.AntTour[k][j]) return "AntTour ant " + std::to_string(k);
      if (!SameBits(a.ChoiceWeight[k][j], b.ChoiceWeight[k][j])) {
        return "ChoiceWeight ant " + std::to_string(k) + " city " + std::to_string(j);
      }
    }
  }
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      if (!SameBits(a.Trail[i][j], b.Trail[i][j])) return "Trail";
      if (!SameBits(a.TrailDeposit[i][j], b.TrailDeposit[i][j])) return "TrailDeposit";
    }
  }
  return {};
}

// The suite below fills these fields by position, so their order is part of its notation. cities
// counts only when places is empty; the cases with their own places pass 0.
struct LiteralCase {
  const char* name;
  int cities;
  std::vector<Point> places;  // when empty: scattered cities
  Parameters with;
  int ticks;
  bool overflows = false;  // the first tick raises FloatError
};

// Googletest finds this function by its name and the argument type and uses it to print the
// parameter; otherwise it would dump the raw bytes of the struct.
void PrintTo(const LiteralCase& c, std::ostream* out) {
  *out << c.name;
}

// The fault raised by a construction, if any.
template <typename Construct>
std::optional<FloatFault> FaultOf(Construct construct, ProblemState& state) {
  // Only FloatError becomes a value. Any other exception passes through and fails the test.
  // Returning the fault, and not a mere yes or no, lets the test demand that both constructions
  // fail in the same way.
  try {
    construct(state);
  } catch (const FloatError& error) {
    return error.Fault();
  }
  return std::nullopt;
}

// A square grid of side `side` with the given spacing.
std::vector<Point> Grid(int side, double spacing) {
  std::vector<Point> cities;
  // Fills row by row: i % side is the column and the integer quotient i / side the row. With side
  // 3 and spacing 1000, i = 5 gives (2000, 1000), which becomes city 6.
  for (int i = 0; i < side * side; ++i)
    cities.push_back({spacing * (i % side), spacing * (i / side)});
  return cities;
}

class LiteralConstructionTest : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(LiteralConstructionTest, TickIsBitIdenticalToTheLiteralConstruction) {
  const LiteralCase& c = GetParam();
  const std::vector<Point> cities = c.places.empty() ? ScatteredCities(c.cities, 5) : c.places;
  auto fast = std::make_unique<ProblemState>();
  auto literal = std::make_unique<ProblemState>();
  Configure(*fast, cities, c.with);
  Configure(*literal, cities, c.with);
  StartRun(*fast);
  StartRun(*literal);
  SetRandomState(0);
  const int n = fast->CityCount;

  for (int tick = 1; tick <= c.ticks; ++tick) {
    // The literal construction runs first and its final random state is noted. Rewinding then
    // gives the fast one the same draws, and ending in the same state shows that it used equally
    // many.
    const std::uint32_t before = RandomState();
    const auto literalFault = FaultOf(LiteralConstructTours, *literal);
    const std::uint32_t after = RandomState();
    SetRandomState(before);
    const auto fastFault = FaultOf(ConstructTours, *fast);
    ASSERT_EQ(fastFault, literalFault) << "tick " << tick;
    ASSERT_EQ(RandomState(), after) << "tick " << tick;
    if (literalFault) {
      // The error ends the tick where it arose: the same draws, the same cities placed.
      EXPECT_TRUE(c.overflows);
      EXPECT_EQ(fast->CurrentCity, literal->CurrentCity);
      for (int k = 1; k <= fast->AntCount; ++k) {
        EXPECT_EQ(TourOf(fast->AntTour[k], n), TourOf(literal->AntTour[k], n));
      }
      return;
    }
    ASSERT_EQ(Difference(*fast, *literal), "") << "tick " << tick;
    for (int k = 1; k <= fast->AntCount; ++k) {
      ASSERT_TRUE(IsPermutation(fast->AntTour[k], n)) << "tick " << tick << " ant " << k;
    }
    // Both states go through the same update, so the next tick starts from equal trails and a
    // later mismatch can be traced to the construction. After an error this is skipped, since the
    // tours are incomplete.
    UpdateTrailAndBestTours(*fast);
    UpdateTrailAndBestTours(*literal);
  }
  // Reached only if no tick failed, so a case that is expected to overflow must not get here.
  EXPECT_FALSE(c.overflows) << "no FloatError";
}

// The parameters steer ticks into particular branches. In TrailUnderflows the trail shrinks by
// 0.01 a tick and becomes 0 after about 162 ticks, so 250 ticks cover normal, subnormal and
// vanished weights. In HugeWeights a neighbour at 2e-61 weighs (5e60)^5, about 3.1e303, still
// within the double range of about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Colony, LiteralConstructionTest,
    ::testing::Values(
        LiteralCase{"Defaults", 42, {}, {.ants = 42}, 80},
        LiteralCase{"FractionalExponents",
                    20,
                    {},
                    {.alfa = 1.5, .beta = 2.5, .p = 0.7, .c = 0.5, .ants = 15},
                    150},
        LiteralCase{"EqualShares", 9, {}, {.alfa = 0, .beta = 0, .ants = 9}, 300},
        LiteralCase{"StrongExponents", 30, {}, {.alfa = 5, .beta = 5, .p = 0.9, .ants = 30}, 150},
        LiteralCase{"NoStartTrailNoMemory", 12, {}, {.alfa = 2, .p = 0, .c = 0, .ants = 12}, 200},
        LiteralCase{"TrailUnderflows", 10, {}, {.q = 0, .p = 0.01, .c = 1, .ants = 8}, 250},
        LiteralCase{"CoincidentCities",
                    0,
                    {{10, 10},
                     {50, 50},
                     {10, 10},
                     {50, 50},
                     {80, 20},
                     {50, 50},
                     {10, 10},
                     {30, 90},
                     {80, 20},
                     {60, 40}},
                    {.beta = 2, .ants = 10},
                    200},
        // Weights near the top of the double range: sums beyond 2^1000, and then beyond it.
        LiteralCase{
            "HugeWeights", 0, Grid(3, 2e-61), {.beta = 5, .q = 0, .p = 1, .c = 1, .ants = 9}, 50},
        LiteralCase{"WeightSumOverflows",
                    0,
                    Grid(3, 1.5e-62),
                    {.beta = 5, .q = 0, .p = 1, .c = 1, .ants = 3},
                    5,
                    true}),
    [](const ::testing::TestParamInfo<LiteralCase>& row) { return row.param.name; });

// Runs one after another on the same cities with another BETA, on moved cities, and back: nothing
// computed for an earlier run may leak into a later one.
TEST(LiteralConstructionAcrossRuns, NothingCarriesOverFromAnEarlierRun) {
  std::vector<Point> cities = ScatteredCities(10, 9);
  // Each run differs from the one before in one respect: first BETA changes, then the map, then
  // BETA again. A stale value that depends on either shows up as a difference in the run after the
  // change.
  const Parameters runs[] = {{.beta = 1, .ants = 10},
                             {.beta = 2, .ants = 10},
                             {.beta = 2, .ants = 10},
                             {.beta = 1, .ants = 10}};
  // The same two states serve all four runs; new ones for each run could not reveal leftovers held
  // in the state.
  auto fast = std::make_unique<ProblemState>();
  auto literal = std::make_unique<ProblemState>();
  SetRandomState(0);
  for (std::size_t run = 0; run < std::size(runs); ++run) {
    // Moves city 4, index 3 in the vector, before the third run. BETA stays at 2 there, so that
    // run fails if the fast construction notices only changed parameters and not changed
    // distances.
    if (run == 2) cities[3] = {cities[3].x + 7, cities[3].y};
    Configure(*fast, cities, runs[run]);
    Configure(*literal, cities, runs[run]);
    StartRun(*fast);
    StartRun(*literal);
    for (int tick = 1; tick <= 20; ++tick) {
      const std::uint32_t before = RandomState();
      LiteralConstructTours(*literal);
      SetRandomState(before);
      ConstructTours(*fast);
      ASSERT_EQ(Difference(*fast, *literal), "") << "run " << run << ", tick " << tick;
      UpdateTrailAndBestTours(*fast);
      UpdateTrailAndBestTours(*literal);
    }
  }
  // This test has no fixture to restore the global random state, so it does so itself.
  SetRandomState(0);
}

// --- Trail update and best tours ---------------------------------------------------------------

// Tours given by hand on the square of side 80: the perimeter is exactly 320.
class TrailUpdateTest : public ColonyTest {
 protected:
  void SetUp() override {
    ColonyTest::SetUp();
    // Unlike kSquare, this square starts at the origin. The share 100 / 320 = 0.3125 and the
    // trails derived from it are exact binary fractions, so the tests can compare with EXPECT_EQ.
    Start({{0, 0}, {80, 0}, {80, 80}, {0, 80}}, {.q = 100, .p = 0.5, .c = 2, .ants = 1});
  }
};

TEST_F(TrailUpdateTest, PersistenceAndDepositConstant) {
  const struct {
    double p;
    double q;
    double onTour;   // the trail on edge 1-2 after the tick
    double offTour;  // on the diagonal 1-3
  } cases[] = {
      {0, 100, 0.625, 0},  // only this tick's deposits: two ants of share 100 / 320
      {1, 100, 2.625, 2},  // nothing decays
      {0.5, 0, 1, 1},      // nothing is laid
      {0.25, 80, 1, 0.5},  // 0.25 * 2 + 2 * 0.25
  };
  for (const auto& c : cases) {
    // Brings the trail back to 2 for each row. P, Q and the ant count are set afterwards, for the
    // update alone.
    StartRun(State());
    State().P = c.p;
    State().Q = c.q;
    State().AntCount = 2;
    // The same edges travelled in opposite directions.
    SetTour(State().AntTour[1], {1, 2, 3, 4});
    SetTour(State().AntTour[2], {4, 3, 2, 1});
    for (int i = 1; i <= 4; ++i) {
      // The tours are set by hand and no construction runs, so the deposits it would have cleared
      // have to be cleared here. Otherwise the previous row's shares would be counted again.
      for (int j = 1; j <= 4; ++j) State().TrailDeposit[i][j] = 0;
    }
    UpdateTrailAndBestTours(State());
    EXPECT_EQ(State().Trail[1][2], c.onTour) << c.p << " " << c.q;
    EXPECT_EQ(State().Trail[2][1], c.onTour);
    EXPECT_EQ(State().Trail[4][1], c.onTour);
    EXPECT_EQ(State().Trail[1][3], c.offTour);
    EXPECT_EQ(State().Trail[3][1], c.offTour);
    // The diagonal keeps its start value of 2 even in the row with P = 0, where all other old
    // trail vanishes.
    EXPECT_EQ(State().Trail[1][1], 2);
    for (int i = 1; i <= 4; ++i) {
      for (int j = 1; j <= 4; ++j) {
        EXPECT_EQ(State().TrailDeposit[i][j], State().TrailDeposit[j][i]);
      }
    }
  }
}

TEST_F(TrailUpdateTest, LowestAntWinsATieAndAnEqualLaterTourDoesNotReplaceTheRunBest) {
  State().AntCount = 5;
  // Ants 1, 2 and 4 use both diagonals and need about 386.27, while ants 3 and 5 go round the
  // square. The tie at 320 is thus between 3 and 5, and the winner is neither the first nor the
  // last ant.
  SetTour(State().AntTour[1], {1, 3, 2, 4});  // crossing: longer
  SetTour(State().AntTour[2], {2, 4, 1, 3});
  SetTour(State().AntTour[3], {2, 3, 4, 1});  // 320
  SetTour(State().AntTour[4], {1, 3, 4, 2});
  SetTour(State().AntTour[5], {1, 2, 3, 4});  // 320
  UpdateTrailAndBestTours(State());
  EXPECT_EQ(State().BestLengthIteration, 320);
  EXPECT_EQ(TourOf(State().BestTourIteration, 4), (std::vector<int>{2, 3, 4, 1}));
  EXPECT_EQ(TourOf(State().BestTourGlobal, 4), (std::vector<int>{2, 3, 4, 1}));
  EXPECT_EQ(State().BestAnt, 3);

  // Ants 2 and 4 keep their long tours from above, so ant 1 alone reaches 320 now. It becomes the
  // iteration's best but only equals the run's best, which therefore stays.
  SetTour(State().AntTour[1], {4, 3, 2, 1});  // 320 again, from another ant
  SetTour(State().AntTour[3], {1, 3, 2, 4});
  SetTour(State().AntTour[5], {1, 3, 2, 4});
  UpdateTrailAndBestTours(State());
  EXPECT_EQ(TourOf(State().BestTourIteration, 4), (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(TourOf(State().BestTourGlobal, 4), (std::vector<int>{2, 3, 4, 1}));
  EXPECT_EQ(State().BestLengthGlobal, 320);
  EXPECT_EQ(State().IterationCount, 2);
}

TEST_F(TrailUpdateTest, RunBestStartsAfreshOnTheFirstTickOnly) {
  const struct {
    std::int32_t iterations;
    double previousBest;
    // Whether the run's best is replaced depends on the iteration count before the update: at 0
    // the new tour is taken unconditionally, later only if it is strictly shorter. The nextafter
    // row exceeds 320 by the smallest possible amount, which is enough.
    bool replaced;
  } cases[] = {
      {0, 1, true},  // a previous run's shorter tour does not count
      {0, 320, true},
      {3, 320, false},  // equal: kept
      {3, std::nextafter(320.0, 400.0), true},
      {3, 100, false},
  };
  for (const auto& c : cases) {
    State().IterationCount = c.iterations;
    State().BestLengthGlobal = c.previousBest;
    SetTour(State().BestTourGlobal, {4, 1, 2, 3});
    SetTour(State().AntTour[1], {1, 2, 3, 4});
    UpdateTrailAndBestTours(State());
    EXPECT_EQ(State().BestLengthGlobal, c.replaced ? 320 : c.previousBest) << c.iterations;
    EXPECT_EQ(TourOf(State().BestTourGlobal, 4),
              (c.replaced ? std::vector<int>{1, 2, 3, 4} : std::vector<int>{4, 1, 2, 3}));
    EXPECT_EQ(State().IterationCount, c.iterations + 1);
  }
}

TEST_F(ColonyTest, SecondRunIgnoresTheFirstRunsBest) {
  Start(kSquare, {.ants = 4});
  for (int tick = 0; tick < 5; ++tick) Tick();
  // No tour of this square is longer than about 386.27, so the first run leaves a best below each
  // length possible on the second map. The shortest tour there is about 300 + 2 * 53.85 = 407.7.
  // If the old best were still compared, it would win.
  ASSERT_LT(State().BestLengthGlobal, 386.3);
  Start({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 120}}, {.ants = 4});
  Tick();
  EXPECT_GT(State().BestLengthGlobal, 400);
  EXPECT_EQ(State().BestLengthGlobal, State().BestLengthIteration);
  EXPECT_EQ(TourOf(State().BestTourGlobal, 5), TourOf(State().BestTourIteration, 5));
}

TEST_F(ColonyTest, TickAllocatesNothing) {
  const struct {
    const char* name;
    std::vector<Point> cities;
    Parameters with;
  } cases[] = {
      {"defaults", ScatteredCities(42, 1), {.ants = 42}},
      {"no trail", ScatteredCities(42, 2), {.alfa = 1.5, .beta = 2.5, .p = 0, .c = 0, .ants = 42}},
      {"coincident", std::vector<Point>(42, Point{1, 1}), {.ants = 42}},
  };
  for (const auto& c : cases) {
    // The run start stays outside the counted stretch, since only the tick has to do without the
    // heap. The three maps cover the ordinary weights, the fallback without trail and the
    // coincident cities.
    Start(c.cities, c.with);
    allocations = 0;
    countingAllocations = true;
    for (int tick = 0; tick < 10; ++tick) Tick();
    // Counting stops before the expectation, so allocations made by googletest itself or by the
    // message do not enter the result.
    countingAllocations = false;
    EXPECT_EQ(allocations.load(), 0) << c.name;
  }
}

// --- Texts -------------------------------------------------------------------------------------

TEST_F(ColonyTest, RouteTextClosesTheTour) {
  // The route's length comes from the state's city count, not from the tour, whose slots carry no
  // length of their own.
  State().CityCount = 4;
  Slots<std::int32_t> tour;
  SetTour(tour, {3, 1, 4, 2});
  EXPECT_EQ(RouteText(State(), tour), "3-1-4-2-3");

  State().CityCount = 35;
  std::string expected;
  for (int p = 1; p <= 35; ++p) {
    // The cities run from 35 down to 1, so position and city number differ nearly everywhere, and
    // a text built from positions would not match. The final 35 is the start city repeated.
    tour[p] = 36 - p;
    expected += std::to_string(36 - p) + "-";
  }
  EXPECT_EQ(RouteText(State(), tour), expected + "35");
}

TEST_F(ColonyTest, IterationLines) {
  const IterationLines initial = InitialIterationLines();
  EXPECT_EQ(initial.Iteration, "Iteração : 0");
  EXPECT_EQ(initial.IterationLength, "Melhor viagem na iteração 0 : --");
  EXPECT_EQ(initial.IterationRoute, "Melhor rota na iteração 0 : --");
  EXPECT_EQ(initial.GlobalLength, "Melhor viagem global : --");
  EXPECT_EQ(initial.GlobalRoute, "Melhor rota global : --");

  State().CityCount = 4;
  State().IterationCount = 12;
  // Lengths are shown with two decimals, so 245.5 becomes 245.50, and without a zero before the
  // point, so 0.73 becomes .73.
  State().BestLengthIteration = 245.5;
  State().BestLengthGlobal = 0.73;
  SetTour(State().BestTourIteration, {3, 1, 4, 2});
  SetTour(State().BestTourGlobal, {1, 2, 3, 4});
  const IterationLines current = CurrentIterationLines(State());
  EXPECT_EQ(current.Iteration, "Iteração : 12");
  EXPECT_EQ(current.IterationLength, "Melhor viagem na iteração 12 : 245.50");
  EXPECT_EQ(current.IterationRoute, "Melhor rota na iteração 12 : 3-1-4-2-3");
  EXPECT_EQ(current.GlobalLength, "Melhor viagem global : .73");
  EXPECT_EQ(current.GlobalRoute, "Melhor rota global : 1-2-3-4-1");
}

// --- Run map -----------------------------------------------------------------------------------

// Four cities at the corners, two of them outside the map: markers at (3, 3), (384, 3),
// (384, 192) and (3, 192). The iteration's tour 1-3-2-4 crosses the map; the run's tour 2-3-4-1
// runs round it, so that its edge k is not the one between cities k and k + 1. Pixels are picked
// away from the marker numbers' glyphs.
class RunMapTest : public ColonyTest {
 protected:
  void SetUp() override {
    ColonyTest::SetUp();
    // Y grows upwards on the map and downwards on the canvas, so Y = 100 lands on pixel row 3.
    // City 2 at X = 130 is drawn at the edge as if X were 100, and city 4 at (-5, -5) as if it lay
    // at (0, 0).
    Configure(State(), {{0, 100}, {130, 100}, {100, 0}, {-5, -5}}, {});
    SetTour(State().BestTourIteration, {1, 3, 2, 4});
    SetTour(State().BestTourGlobal, {2, 3, 4, 1});
    // With a count of 0 the markers alone would be drawn, so the tours set above need at least one
    // completed iteration to appear.
    State().IterationCount = 1;
  }
  Canvas map_{MapWidth, MapHeight};
};

struct PixelCase {
  int x;
  int y;
  Color color;
  const char* why;
};

void ExpectPixels(const Canvas& map, std::initializer_list<PixelCase> cases) {
  for (const auto& c : cases) {
    // A failed expectation does not end the loop, so one run reports each wrong pixel together
    // with its reason.
    EXPECT_EQ(map.Pixel(c.x, c.y), c.color) << "(" << c.x << ", " << c.y << "): " << c.why;
  }
}

TEST_F(RunMapTest, BothToursInDrawingOrder) {
  DrawRunMap(State(), map_, true);
  ExpectPixels(map_, {
                         {200, 3, clBlue, "run tour, closing edge at the top"},
                         {200, 1, clBtnFace, "the iteration's tour has no top edge"},
                         {1, 1, clYellow, "iteration tour starts shifted by -2 over marker 1"},
                         {383, 3, clBlue, "the closing edge, drawn last, crosses marker 2"},
                         {390, 1, clRed, "marker 2 outline"},
                         {384, 16, clBtnFace, "marker 2 covers the right edge, drawn before it"},
                         {382, 5, clYellow, "yellow right edge crosses marker 2, drawn before it"},
                         {382, 100, clYellow, "yellow right edge at x 382"},
                         {384, 100, clBlue, "blue right edge at x 384"},
                         {384, 189, clBlue, "blue right edge just above marker 3"},
                         {384, 190, clRed, "marker 3 outline covers the line"},
                         {384, 191, clBtnFace, "marker 3 covers the line's end"},
                         {382, 190, clRed, "marker 3 covers the yellow end at (382, 190)"},
                         {382, 189, clYellow, "yellow right edge just above marker 3"},
                         {383, 192, clBtnFace,
                          "marker 3 covers the start of the bottom edge, drawn before it"},
                         {200, 192, clBlue, "blue bottom edge at y 192"},
                         {200, 190, clBtnFace, "the iteration's tour has no bottom edge"},
                         {18, 192, clBlue, "blue bottom edge just right of marker 4"},
                         {17, 192, clRed, "marker 4 outline covers the line"},
                         {1, 100, clYellow, "yellow closing edge at x 1"},
                         {1, 190, clYellow, "yellow closing edge starts over marker 4"},
                         {1, 195, clRed, "marker 4 outline below the line"},
                         {3, 100, clBlue, "blue left edge at x 3"},
                         {3, 10, clBlue, "blue left edge crosses marker 1, drawn before it"},
                         {3, 191, clBtnFace, "marker 4 covers the left edge, drawn before it"},
                     });
  // The pen keeps the colour of the run's tour, the last lines drawn, and the brush that of the
  // marker interiors.
  EXPECT_EQ(map_.PenColor(), clBlue);
  EXPECT_EQ(map_.BrushColor(), clBtnFace);
}

TEST_F(RunMapTest, WithoutTheIterationTourOnlyBlue) {
  DrawRunMap(State(), map_, false);
  // Probes several of the places where the iteration's tour showed yellow in the test above; they
  // now show the marker outline or the background.
  ExpectPixels(map_, {
                         {1, 1, clRed, "marker 1 outline, no yellow"},
                         {382, 100, clBtnFace, "no yellow edge"},
                         {1, 100, clBtnFace, "no yellow edge"},
                         {382, 5, clRed, "marker 2 outline, no yellow"},
                         {200, 3, clBlue, "run tour"},
                         {384, 100, clBlue, "run tour"},
                     });
}

TEST_F(RunMapTest, BeforeTheFirstIterationMarkersAlone) {
  State().IterationCount = 0;
  // This canvas starts white, so the comparison with map_ holds only if DrawRunStart paints the
  // entire area, and not just the markers.
  Canvas start(MapWidth, MapHeight, clWhite);
  DrawRunStart(State(), start);
  DrawRunMap(State(), map_, true);
  EXPECT_EQ(map_.Pixels(), start.Pixels());
  ExpectPixels(map_, {
                         {1, 1, clRed, "marker 1"},
                         {398, 17, clRed, "marker 2, bottom-right corner"},
                         {384, 190, clRed, "marker 3"},
                         {1, 206, clRed, "marker 4"},
                         {200, 3, clBtnFace, "no tour"},
                         {0, 0, clBtnFace, "cleared"},
                     });

  // Zero tours, as at program start and after a clear: nothing indexes city 0.
  for (int p = 1; p <= 4; ++p) State().BestTourGlobal[p] = State().BestTourIteration[p] = 0;
  // The iteration count is still 0 here, so the same picture of markers alone is expected again.
  EXPECT_NO_THROW(DrawRunMap(State(), map_, true));
  EXPECT_EQ(map_.Pixels(), start.Pixels());
}

}  // namespace
