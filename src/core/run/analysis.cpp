/*
 * Writes a run's history as CSV text and condenses it into a bounded set of columns for the
 * convergence chart. SeriesThinner::Update must run before Points or Band: it passes new records
 * and finished blocks through Follow to Add, which merges neighbouring columns when they would
 * exceed MaxPoints. seen_ marks how far the history has been taken, and generation_ tells one run
 * from another. Points and Band then combine the columns with the first and latest values read
 * from the history itself, so both need the history last updated with.
 */
#include "src/core/run/analysis.h"

#include <algorithm>
#include <optional>

#include "src/core/support/support.h"

namespace {

double Field(const IterationRecord& record, SeriesThinner::Series series) {
  switch (series) {
    case SeriesThinner::IterationBest:
      return record.IterationBest;
    case SeriesThinner::RunBest:
      return record.RunBest;
    case SeriesThinner::Mean:
      return record.Mean;
  }
  return 0;
}

}  // namespace

std::string HistoryCsv(const IterationHistory& history) {
  // A history that fits the one-by-one storage keeps the file it always had.
  const bool spans = history.Summarised();
  std::string out = HistoryCsvHeader;
  if (spans) {
    out += ',';
    out += HistorySpanHeader;
  }
  out += '\n';
  out.reserve(out.size() + (history.Size() + history.Summaries().size()) * 80);
  std::int64_t iteration = 0;
  for (const IterationRecord& record : history.Records()) {
    AppendHistoryCsvRow(out, ++iteration, record);
    // Two commas leave both span columns blank, so a record's line has seven fields like a block's
    // line.
    if (spans) out += ",,";
    out += '\n';
  }
  for (const IterationSummary& summary : history.Summaries()) {
    AppendHistoryCsvRow(out, summary);
    out += ',';
    AppendHistorySpan(out, summary);
    out += '\n';
  }
  return out;
}

void AppendHistoryCsvRow(std::string& out, std::int64_t iteration, const IterationRecord& record) {
  out += IntText(iteration);
  for (const double value : {record.IterationBest, record.RunBest, record.Mean, record.Branching}) {
    out += ',';
    AppendShortestText(out, value);
  }
}

void AppendHistoryCsvRow(std::string& out, const IterationSummary& summary) {
  out += IntText(summary.Last);
  for (const double value : {summary.Best, summary.RunBest, summary.Mean, summary.Branching}) {
    out += ',';
    AppendShortestText(out, value);
  }
}

void AppendHistorySpan(std::string& out, const IterationSummary& summary) {
  out += IntText(summary.First);
  out += ',';
  out += IntText(summary.Last);
}

void WriteHistoryCsv(FileSink& sink, const std::string& path, const IterationHistory& history) {
  WriteBinaryFile(sink, path, HistoryCsv(history));
}

namespace {

template <typename Column>
void MergeColumn(Column& into, const Column& next) {
  // The mean comes first because the iteration counts need the old Last: merging 1..2 with 3..3
  // passes counts of 2 and 1.
  into.Mean =
      CombinedMean(into.Mean, into.Last - into.First + 1, next.Mean, next.Last - next.First + 1);
  into.Last = next.Last;
  into.Low = std::min(into.Low, next.Low);
  into.High = std::max(into.High, next.High);
  into.RunBest = next.RunBest;
}

}  // namespace

void SeriesThinner::Restart() {
  columns_.clear();
  stride_ = 1;
  seen_ = 0;
}

void SeriesThinner::Update(const IterationHistory& history) {
  // A history shorter than what was taken cannot be a continuation, even under the same generation
  // number.
  if (history.Generation() != generation_ || history.Iterations() < seen_) {
    Restart();
    generation_ = history.Generation();
  }
  // Follow fails when a block mixes taken and new iterations; the columns are then rebuilt with
  // seen_ back at 0.
  if (!Follow(history)) {
    Restart();
    Follow(history);
  }
}

bool SeriesThinner::Follow(const IterationHistory& history) {
  const auto kept = static_cast<std::int64_t>(history.Size());
  for (; seen_ < kept; ++seen_) {
    const IterationRecord& record = history[static_cast<std::size_t>(seen_)];
    Add({seen_ + 1, seen_ + 1, record.IterationBest, record.IterationBest, record.RunBest,
         record.Mean});
  }
  // The block that ends at the latest iteration may still grow: Band draws it, none takes it.
  const auto blocks = history.Summaries();
  // Finds the first block ending after seen_; the binary search relies on the blocks being in
  // ascending order of Last.
  auto next = std::upper_bound(
      blocks.begin(), blocks.end(), seen_,
      [](std::int64_t seen, const IterationSummary& block) { return seen < block.Last; });
  for (; next != blocks.end() && next->Last < history.Iterations(); ++next) {
    // A block that starts at or before seen_ would be counted twice in part: with seen_ = 1200, a
    // block 1101..1300 cannot be split, so the caller has to start again.
    if (next->First <= seen_) return false;
    Add({next->First, next->Last, next->Best, next->Worst, next->RunBest, next->Mean});
    seen_ = next->Last;
  }
  return true;
}

void SeriesThinner::Add(const Column& column) {
  const auto stride = [this] { return static_cast<std::int64_t>(stride_); };
  // Iterations count from 1 and columns from 0, hence the - 1: at stride 4, iterations 1..4 give
  // index 0 and 5 gives 1.
  auto index = static_cast<std::size_t>((column.Last - 1) / stride());
  // At stride 1, iteration 2001 has index 2000, so 2000 columns merge into 1000 and the index
  // becomes 1000 at stride 2. A block ending far ahead can need several doublings, hence the loop.
  while (index >= MaxPoints) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < columns_.size(); i += 2) {
      Column merged = columns_[i];
      // With an odd number of columns the last one has no partner and is carried over as it is.
      if (i + 1 < columns_.size()) MergeColumn(merged, columns_[i + 1]);
      columns_[out++] = merged;
    }
    columns_.resize(out);
    stride_ *= 2;
    index = static_cast<std::size_t>((column.Last - 1) / stride());
  }
  // Columns arrive in ascending order, so an index already present belongs to the last column.
  if (index < columns_.size()) {
    MergeColumn(columns_.back(), column);
  } else {
    columns_.push_back(column);
  }
}

std::vector<PlotPoint> SeriesThinner::Points(const IterationHistory& history, Series series) const {
  std::vector<PlotPoint> points;
  const std::int64_t latest = history.Iterations();
  if (latest == 0) return points;
  points.reserve(columns_.size() + 2);
  points.push_back({1, Field(history[0], series)});
  for (const Column& column : columns_) {
    // Iteration 1 and the latest iteration are drawn from their own records, so a column ending at
    // either would put a second point at the same X.
    if (column.Last == 1 || column.Last >= latest) continue;
    const double y = series == IterationBest ? column.Low
                     : series == RunBest     ? column.RunBest
                                             : column.Mean;
    points.push_back({static_cast<double>(column.Last), y});
  }
  if (latest > 1) points.push_back({static_cast<double>(latest), Field(history.Latest(), series)});
  return points;
}

std::vector<PlotRange> SeriesThinner::Band(const IterationHistory& history) const {
  std::vector<PlotRange> band;
  if (history.Iterations() == 0) return band;
  band.reserve(columns_.size() + 2);
  const double first = history[0].IterationBest;
  band.push_back({1, first, first});
  // The growing block joins the last column when it belongs to it, as it will once taken. Merged
  // across seen_ it counts some iterations twice, which the lowest and highest do not mind.
  std::optional<Column> growing;
  const auto blocks = history.Summaries();
  // Only a block that Follow left behind ends after seen_; without one, the columns already reach
  // the latest iteration.
  if (!blocks.empty() && blocks.back().Last > seen_) {
    const IterationSummary& block = blocks.back();
    growing = Column{block.First, block.Last, block.Best, block.Worst, block.RunBest, block.Mean};
  }
  const auto growingIndex =
      growing ? static_cast<std::size_t>((growing->Last - 1) / static_cast<std::int64_t>(stride_))
              : 0;
  for (std::size_t j = 0; j < columns_.size(); ++j) {
    Column column = columns_[j];
    // The merge goes into a copy, so the stored columns stay unchanged until Follow takes the
    // finished block. At stride 4 with three columns, a block 11..12 has index 2 and joins the
    // third.
    if (growing && j + 1 == columns_.size() && growingIndex < columns_.size()) {
      MergeColumn(column, *growing);
      growing.reset();
    }
    if (column.Last > 1)
      band.push_back({static_cast<double>(column.Last), column.Low, column.High});
  }
  // Still set when the block's index lies past the last column, or when there are no columns; it
  // then closes the band as a range of its own.
  if (growing) {
    band.push_back({static_cast<double>(growing->Last), growing->Low, growing->High});
  }
  return band;
}
