// The stagnation measure on hand-made trails, the history's CSV bytes, and the thinning of long
// series for the chart.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "src/core/run/analysis.h"
#include "src/core/run/runcontroller.h"
#include "tests/support/builders.h"
#include "tests/support/memory_sink.h"

namespace {

// A symmetric trail over n cities from its upper triangle, row by row.
void SetTrail(ProblemState& state, int n, const std::vector<double>& upper) {
  state.CityCount = n;
  std::size_t at = 0;
  for (int i = 1; i <= n; ++i) {
    state.Trail[i][i] = 1e9;  // never read: the diagonal is not an edge
    for (int j = i + 1; j <= n; ++j) {
      state.Trail[i][j] = state.Trail[j][i] = upper[at++];
    }
  }
}

TEST(BranchingFactor, CountsTheEdgesAboveEachCitysThreshold) {
  const struct {
    const char* name;
    int n;
    std::vector<double> upper;
    double factor;
  } cases[] = {
      // Every trail equal: every edge reaches min + lambda * 0.
      {"uniform", 4, {1, 1, 1, 1, 1, 1}, 3},
      // One tour 1-2-3-4-1 holds all the trail: two edges per city.
      {"settled", 4, {10, 0, 10, 10, 0, 10}, 2},
      // City 1's edges 0, 0.04, 1 (threshold 0.05): one edge. City 2: 0.04, 0.5, 0.6 with
      // threshold 0.068: two. City 3: 0, 0.5, 0.7, threshold 0.035: two. City 4: 1, 0.6, 0.7,
      // threshold 0.62: two.
      {"mixed", 4, {0.04, 0, 1, 0.5, 0.6, 0.7}, 7.0 / 4},
      // Exactly on the threshold counts: city 1's edges 0, 0.05 and 1 give it two. Cities 2 and 3
      // have two edges above theirs, city 4 three equal ones.
      {"on the threshold", 4, {0, 0.05, 1, 1, 1, 1}, (2 + 2 + 2 + 3) / 4.0},
  };
  for (const auto& c : cases) {
    ProblemState state;
    SetTrail(state, c.n, c.upper);
    EXPECT_DOUBLE_EQ(BranchingFactor(state), c.factor) << c.name;
  }
  ProblemState one;
  one.CityCount = 1;
  EXPECT_EQ(BranchingFactor(one), 0);
}

TEST(BranchingFactor, FallsTowardsTwoAsTheColonySettles) {
  auto made = StartedRun(ScatteredCities(12, 4), {.Alfa = 2, .P = 0.7, .AntCount = 12});
  EXPECT_EQ(BranchingFactor(made->context.Problem), 11) << "the start trail is uniform";
  for (int tick = 0; tick < 300; ++tick) Tick(made->context);
  EXPECT_LT(BranchingFactor(made->context.Problem), 2.5);
  EXPECT_GE(BranchingFactor(made->context.Problem), 2);
}

// The whole file of a small fixed run; its numbers are the history's own doubles.
TEST(HistoryCsv, BytesOfASmallRun) {
  auto made = MakeContext();
  Configure(made->context.Problem, kSquare, {.AntCount = 3});
  ManualTimer timer;
  RunController run(made->context, timer);
  run.Start();
  for (int tick = 0; tick < 3; ++tick) run.Iterate();

  MemorySink sink;
  WriteHistoryCsv(sink, "historico.csv", made->context.History);
  const std::string& bytes = sink.Bytes();
  EXPECT_EQ(bytes.find('\r'), std::string::npos) << "LF line ends";
  std::istringstream lines(bytes);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "iteracao,melhor_iteracao,melhor_global,media_iteracao,fator_ramificacao");
  // The square of side 80 has the perimeter 320 for every tour round it; the crossing tours are
  // longer. Three ants on four cities find it at once.
  for (int k = 1; k <= 3; ++k) {
    ASSERT_TRUE(std::getline(lines, line));
    const IterationRecord& record = made->context.History[static_cast<std::size_t>(k - 1)];
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    ASSERT_EQ(fields.size(), 5U) << line;
    EXPECT_EQ(fields[0], std::to_string(k));
    const double expected[] = {record.IterationBest, record.RunBest, record.Mean, record.Branching};
    for (std::size_t f = 1; f < 5; ++f) {
      double value = 0;
      const auto result =
          std::from_chars(fields[f].data(), fields[f].data() + fields[f].size(), value);
      EXPECT_EQ(result.ptr, fields[f].data() + fields[f].size()) << fields[f];
      EXPECT_EQ(value, expected[f - 1]) << "the shortest text reads back to the same double";
      EXPECT_EQ(fields[f].find(','), std::string::npos);
    }
  }
  EXPECT_FALSE(std::getline(lines, line)) << "one line per iteration";
  EXPECT_EQ(bytes.substr(bytes.size() - 1), "\n");

  // Known values print as such.
  IterationHistory fixed;
  fixed.Record({320, 320, 341.25, 2.5});
  fixed.Record({0.1, 1e300, 1.0 / 3, 2});
  EXPECT_EQ(HistoryCsv(fixed),
            "iteracao,melhor_iteracao,melhor_global,media_iteracao,fator_ramificacao\n"
            "1,320,320,341.25,2.5\n"
            "2,0.1,1e+300,0.3333333333333333,2\n");
}

TEST(HistoryCsv, AFailedWriteIsTheSinksError) {
  IterationHistory history;
  history.Record({1, 1, 1, 1});
  MemorySink sink;
  sink.FailAt(MemorySink::Step::Write, 28);
  EXPECT_THROW(WriteHistoryCsv(sink, "x.csv", history), InOutError);
  EXPECT_FALSE(sink.Closed());
}

TEST(SeriesThinner, KeepsAtMostTheLimitAndAlwaysTheLatestIteration) {
  auto history = std::make_unique<IterationHistory>();
  SeriesThinner thinner;
  for (const std::size_t total : {1UL, 7UL, 1999UL, 2000UL, 2001UL, 12345UL, 100000UL}) {
    while (history->Size() < total) {
      const auto i = static_cast<double>(history->Size());
      history->Record({1000 - i, 2000 - i, 3000 - i, 2});
      // Updated in uneven steps, as frames come.
      if (history->Size() % 97 == 0) thinner.Update(*history);
    }
    thinner.Update(*history);
    for (const auto series :
         {SeriesThinner::IterationBest, SeriesThinner::RunBest, SeriesThinner::Mean}) {
      const std::vector<PlotPoint> points = thinner.Points(*history, series);
      ASSERT_FALSE(points.empty());
      EXPECT_LE(points.size(), SeriesThinner::MaxPoints + 1) << total;
      EXPECT_EQ(points.front().X, 1);
      EXPECT_EQ(points.back().X, static_cast<double>(total)) << "the latest iteration";
      for (std::size_t p = 1; p < points.size(); ++p) ASSERT_LT(points[p - 1].X, points[p].X);
      // Each point is the history's own value at that iteration.
      const auto& last = (*history)[total - 1];
      const double expected = series == SeriesThinner::IterationBest ? last.IterationBest
                              : series == SeriesThinner::RunBest     ? last.RunBest
                                                                     : last.Mean;
      EXPECT_EQ(points.back().Y, expected);
    }
    if (total >= 2000) {
      EXPECT_GT(thinner.Points(*history, SeriesThinner::Mean).size(), 900U)
          << "not thinned too far";
    }
  }
  // A new run restarts the thinning.
  history->Clear();
  history->Record({5, 5, 5, 2});
  thinner.Update(*history);
  EXPECT_EQ(thinner.Points(*history, SeriesThinner::RunBest), (std::vector<PlotPoint>{{1, 5}}));
  EXPECT_EQ(thinner.Stride(), 1U);
}

}  // namespace
