// The history past its million iterations: the blocks that sum up the rest and their merging, the
// CSV of a summarised run, and the chart's columns over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "src/core/run/analysis.h"
#include "src/core/run/history.h"
#include "src/core/support/support.h"

namespace {

constexpr auto kKept = static_cast<std::int64_t>(IterationHistory::Capacity);
constexpr auto kBlocks = static_cast<std::int64_t>(IterationHistory::SummaryCapacity);
constexpr double Infinity = std::numeric_limits<double>::infinity();

// Iteration k of a made-up run: bests that wander, now and then far up, a run best that follows
// their lowest, and means and factors of their own, none of them in step with a block.
double BestOf(std::int64_t k) {
  const auto hash = static_cast<std::uint64_t>(k) * 2654435761U % 1000003U;
  return hash % 977 == 0 ? 9000 : 400 + static_cast<double>(hash % 1000) / 8;
}
double MeanOf(std::int64_t k) {
  return 500 + static_cast<double>(k % 13) + static_cast<double>(k % 1000) / 1024;
}
double BranchingOf(std::int64_t k) {
  return 2 + static_cast<double>(k % 7) / 16;
}

// The run's first `count` iterations recorded.
std::unique_ptr<IterationHistory> MadeUpRun(std::int64_t count) {
  auto history = std::make_unique<IterationHistory>();
  double runBest = Infinity;
  for (std::int64_t k = 1; k <= count; ++k) {
    runBest = std::min(runBest, BestOf(k));
    history->Record({BestOf(k), runBest, MeanOf(k), BranchingOf(k)});
  }
  return history;
}

TEST(IterationHistory, SummarisesEveryBlockWithItsEndsBestsAndMeans) {
  const struct {
    std::int64_t iterations;
    std::size_t blocks;
    std::int64_t blockLength;
  } cases[] = {
      {kKept, 0, 1},
      {kKept + 1, 1, 1},
      {kKept + kBlocks - 1, kBlocks - 1, 1},
      // The store fills: its blocks merge pairwise.
      {kKept + kBlocks, kBlocks / 2, 2},
      {kKept + kBlocks + 1, kBlocks / 2 + 1, 2},
      {kKept + 3 * kBlocks + 5, kBlocks / 2 + kBlocks / 4 + 2, 4},
      // vorel-cli's longest trial: blocks of 2^m iterations from 2^(m-1) full stores on.
      {10'000'000, kBlocks / 2 + (10'000'000 - kKept - 128 * kBlocks) / 256 + 1, 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.iterations);
    const auto history = MadeUpRun(c.iterations);
    ASSERT_EQ(history->Iterations(), c.iterations);
    ASSERT_EQ(history->Size(), IterationHistory::Capacity);
    EXPECT_EQ(history->Summarised(), c.iterations > kKept);
    EXPECT_EQ(history->Summaries().size(), c.blocks);
    EXPECT_EQ(history->BlockLength(), c.blockLength);
    EXPECT_LE(history->Summaries().size(), IterationHistory::SummaryCapacity);

    // Every kept iteration as it came, and the latest one's own entry.
    double runBest = Infinity;
    for (std::int64_t k = 1; k <= kKept; ++k) {
      runBest = std::min(runBest, BestOf(k));
      const IterationRecord expected{BestOf(k), runBest, MeanOf(k), BranchingOf(k)};
      ASSERT_EQ((*history)[static_cast<std::size_t>(k - 1)], expected) << k;
    }
    // The blocks one after the other with no gap, each full but the last.
    std::int64_t next = kKept + 1;
    const auto blocks = history->Summaries();
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      const IterationSummary& block = blocks[b];
      ASSERT_EQ(block.First, next) << "block " << b;
      if (b + 1 < blocks.size()) {
        ASSERT_EQ(block.Count(), history->BlockLength()) << "block " << b;
      } else {
        ASSERT_LE(block.Count(), history->BlockLength());
        ASSERT_GE(block.Count(), 1);
      }
      double best = Infinity;
      double worst = -Infinity;
      long double means = 0;
      for (std::int64_t k = block.First; k <= block.Last; ++k) {
        best = std::min(best, BestOf(k));
        worst = std::max(worst, BestOf(k));
        runBest = std::min(runBest, BestOf(k));
        means += MeanOf(k);
      }
      ASSERT_EQ(block.Best, best) << "block " << b;
      ASSERT_EQ(block.Worst, worst) << "block " << b;
      ASSERT_EQ(block.RunBest, runBest) << "block " << b;
      ASSERT_NEAR(block.Mean, static_cast<double>(means / block.Count()), 1e-9) << "block " << b;
      ASSERT_EQ(block.Branching, BranchingOf(block.Last)) << "block " << b;
      next = block.Last + 1;
    }
    EXPECT_EQ(next, c.iterations + 1) << "the last block ends at the latest iteration";
    EXPECT_EQ(history->Latest(),
              (IterationRecord{BestOf(c.iterations), runBest, MeanOf(c.iterations),
                               BranchingOf(c.iterations)}));
  }
}

TEST(IterationHistory, ClearStartsAgainAtTheFirstIteration) {
  const auto history = MadeUpRun(kKept + kBlocks + 3);
  const std::uint64_t generation = history->Generation();
  history->Clear();
  EXPECT_EQ(history->Iterations(), 0);
  EXPECT_EQ(history->Size(), 0U);
  EXPECT_TRUE(history->Summaries().empty());
  EXPECT_EQ(history->BlockLength(), 1);
  EXPECT_NE(history->Generation(), generation);
  for (std::int64_t k = 1; k <= kKept + 2; ++k) history->Record({1, 1, 1, 1});
  ASSERT_EQ(history->Summaries().size(), 2U);
  EXPECT_EQ(history->Summaries()[0], (IterationSummary{kKept + 1, kKept + 1, 1, 1, 1, 1, 1}));
}

TEST(CombinedMean, WeighsItsCountsAndStaysInTheDoubleRange) {
  const double largest = std::numeric_limits<double>::max();
  const struct {
    double a;
    std::int64_t countA;
    double b;
    std::int64_t countB;
    double mean;
  } cases[] = {
      {2, 1, 4, 3, 3.5},
      {10, 3, 10, 5, 10},
      {largest, 1, largest / 2, 1, largest * 0.75},
      {largest, 7, largest, 9, largest},
      {Infinity, 3, 5, 1, Infinity},
      {5, 1, Infinity, 3, Infinity},
      {Infinity, 1, Infinity, 1, Infinity},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CombinedMean(c.a, c.countA, c.b, c.countB), c.mean)
        << c.a << " x" << c.countA << ", " << c.b << " x" << c.countB;
  }
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

TEST(HistoryCsv, ASummarisedRunEndsAtItsLatestIteration) {
  constexpr std::int64_t kIterations = 1'500'000;
  const auto history = MadeUpRun(kIterations);
  const std::string csv = HistoryCsv(*history);
  ASSERT_EQ(csv.back(), '\n');
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line,
            "iteracao,melhor_iteracao,melhor_global,media_iteracao,fator_ramificacao,"
            "iteracao_inicio,iteracao_fim");
  // The kept iterations as ever, with the two columns empty.
  for (std::int64_t k = 1; k <= kKept; ++k) {
    ASSERT_TRUE(std::getline(lines, line));
    if (k == 1 || k == kKept) {
      std::string expected;
      AppendHistoryCsvRow(expected, k, (*history)[static_cast<std::size_t>(k - 1)]);
      EXPECT_EQ(line, expected + ",,");
    }
  }
  // Then a line per block: its last iteration, its best, the run best after it, the mean of the
  // means and the factor after it, and its first and last iteration.
  std::int64_t next = kKept + 1;
  std::size_t count = 0;
  std::string last;
  while (std::getline(lines, line)) {
    last = line;
    const std::vector<std::string> fields = Fields(line);
    ASSERT_EQ(fields.size(), 7U) << line;
    const IterationSummary& block = history->Summaries()[count++];
    EXPECT_EQ(fields[5], IntText(next)) << line;
    EXPECT_EQ(fields[6], fields[0]) << line;
    EXPECT_EQ(line, IntText(block.Last) + "," + ShortestText(block.Best) + "," +
                        ShortestText(block.RunBest) + "," + ShortestText(block.Mean) + "," +
                        ShortestText(block.Branching) + "," + IntText(block.First) + "," +
                        IntText(block.Last));
    next = block.Last + 1;
  }
  EXPECT_EQ(count, history->Summaries().size());
  EXPECT_EQ(next, kIterations + 1);
  EXPECT_EQ(Fields(last)[0], "1500000") << "the file ends at the run's latest iteration";
}

TEST(HistoryCsv, AMillionIterationsWriteTheFileAsBefore) {
  const auto history = MadeUpRun(kKept);
  const std::string csv = HistoryCsv(*history);
  EXPECT_EQ(csv.rfind("iteracao,melhor_iteracao,melhor_global,media_iteracao,fator_ramificacao\n"
                      "1,",
                      0),
            0U);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), kKept + 1);
  std::string last;
  AppendHistoryCsvRow(last, kKept, history->Latest());
  EXPECT_TRUE(csv.ends_with("\n" + last + "\n"));
}

// A block made of two iterations, once the store's first merging joined them.
TEST(HistoryCsv, ABlocksLineHoldsItsBestRunBestMeanAndLastFactor) {
  auto history = std::make_unique<IterationHistory>();
  for (std::int64_t k = 1; k <= kKept; ++k) history->Record({500, 400, 600, 3});
  history->Record({7, 7, 10, 2.5});
  history->Record({3, 3, 20, 2.25});
  while (history->Iterations() < kKept + kBlocks) history->Record({8, 3, 9, 2});
  ASSERT_EQ(history->BlockLength(), 2);
  const IterationSummary& first = history->Summaries()[0];
  EXPECT_EQ(first, (IterationSummary{kKept + 1, kKept + 2, 3, 7, 3, 15, 2.25}));
  std::string line;
  AppendHistoryCsvRow(line, first);
  line += ',';
  AppendHistorySpan(line, first);
  EXPECT_EQ(line, "1000002,3,3,15,2.25,1000001,1000002");
  EXPECT_NE(HistoryCsv(*history).find("\n" + line + "\n"), std::string::npos);
}

// The chart's columns over a run that has passed its million, followed frame by frame (in uneven
// steps, and one iteration at a time across a merging of the history's blocks), are those of a
// thinner that sees the whole run at once; the band holds every iteration's best.
TEST(SeriesThinner, FollowsASummarisedRunAndDrawsEveryIteration) {
  constexpr std::int64_t kIterations = 3'000'000;
  auto history = std::make_unique<IterationHistory>();
  SeriesThinner followed;
  double runBest = Infinity;
  double lowest = Infinity;
  double highest = -Infinity;
  for (std::int64_t k = 1; k <= kIterations; ++k) {
    double best = BestOf(k);
    // Two lone spikes, one among the kept iterations and one among the blocks.
    if (k == 123'457 || k == 2'345'679) best = 20000;
    runBest = std::min(runBest, best);
    lowest = std::min(lowest, best);
    highest = std::max(highest, best);
    history->Record({best, runBest, MeanOf(k), BranchingOf(k)});
    const std::int64_t beyond = k - kKept;
    if (k % 99'991 == 0 || (beyond > kBlocks - 40 && beyond < kBlocks + 40)) {
      followed.Update(*history);
    }
  }
  followed.Update(*history);
  SeriesThinner whole;
  whole.Update(*history);

  const std::vector<PlotRange> band = followed.Band(*history);
  EXPECT_EQ(band, whole.Band(*history));
  for (const auto series : {SeriesThinner::IterationBest, SeriesThinner::RunBest}) {
    EXPECT_EQ(followed.Points(*history, series), whole.Points(*history, series)) << series;
  }
  // The means of the means come from blocks of other lengths: equal up to their rounding.
  const std::vector<PlotPoint> means = followed.Points(*history, SeriesThinner::Mean);
  const std::vector<PlotPoint> wholeMeans = whole.Points(*history, SeriesThinner::Mean);
  ASSERT_EQ(means.size(), wholeMeans.size());
  for (std::size_t i = 0; i < means.size(); ++i) {
    ASSERT_EQ(means[i].X, wholeMeans[i].X);
    ASSERT_NEAR(means[i].Y, wholeMeans[i].Y, 1e-9) << means[i].X;
  }
  ASSERT_LE(band.size(), SeriesThinner::MaxPoints + 2);
  EXPECT_GT(band.size(), SeriesThinner::MaxPoints / 2);
  EXPECT_EQ(band.front(), (PlotRange{1, BestOf(1), BestOf(1)}));
  EXPECT_EQ(band.back().X, static_cast<double>(kIterations)) << "the whole run";
  double low = Infinity;
  double high = -Infinity;
  for (std::size_t i = 0; i < band.size(); ++i) {
    if (i > 0) {
      ASSERT_LT(band[i - 1].X, band[i].X);
    }
    ASSERT_LE(band[i].Low, band[i].High);
    low = std::min(low, band[i].Low);
    high = std::max(high, band[i].High);
  }
  EXPECT_EQ(low, lowest);
  EXPECT_EQ(high, highest);
  for (const double spike : {123'457.0, 2'345'679.0}) {
    const auto column =
        std::lower_bound(band.begin(), band.end(), spike,
                         [](const PlotRange& range, double x) { return range.X < x; });
    ASSERT_NE(column, band.end());
    EXPECT_EQ(column->High, 20000) << "the column of iteration " << spike;
  }
  const std::vector<PlotPoint> best = followed.Points(*history, SeriesThinner::RunBest);
  EXPECT_EQ(best.back(), (PlotPoint{static_cast<double>(kIterations), runBest}));
}

// A new run that has already passed the old one's length when the window looks again.
TEST(SeriesThinner, StartsAgainWithANewRunOfAnyLength) {
  auto history = std::make_unique<IterationHistory>();
  SeriesThinner thinner;
  for (int k = 1; k <= 3000; ++k) history->Record({10, 10, 10, 2});
  thinner.Update(*history);
  history->Clear();
  for (int k = 1; k <= 5000; ++k) history->Record({20, 20, 20, 2});
  thinner.Update(*history);
  SeriesThinner fresh;
  fresh.Update(*history);
  EXPECT_EQ(thinner.Band(*history), fresh.Band(*history));
  EXPECT_EQ(thinner.Points(*history, SeriesThinner::Mean),
            fresh.Points(*history, SeriesThinner::Mean));
}

}  // namespace
