#include "src/core/run/analysis.h"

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
  std::string out = HistoryCsvHeader;
  out += '\n';
  out.reserve(out.size() + history.Size() * 80);
  std::int64_t iteration = 0;
  for (const IterationRecord& record : history.Records()) {
    AppendHistoryCsvRow(out, ++iteration, record);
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

void WriteHistoryCsv(FileSink& sink, const std::string& path, const IterationHistory& history) {
  WriteBinaryFile(sink, path, HistoryCsv(history));
}

void SeriesThinner::Update(const IterationHistory& history) {
  if (history.Size() < seen_) *this = SeriesThinner();
  for (; seen_ < history.Size(); ++seen_) {
    if (seen_ % stride_ != 0) continue;
    kept_.push_back(seen_);
    if (kept_.size() < MaxPoints) continue;
    stride_ *= 2;
    std::size_t out = 0;
    for (const std::size_t kept : kept_) {
      if (kept % stride_ == 0) kept_[out++] = kept;
    }
    kept_.resize(out);
  }
}

std::vector<PlotPoint> SeriesThinner::Points(const IterationHistory& history, Series series) const {
  std::vector<PlotPoint> points;
  points.reserve(kept_.size() + 1);
  const auto add = [&](std::size_t index) {
    points.push_back({static_cast<double>(index + 1), Field(history[index], series)});
  };
  for (const std::size_t index : kept_) add(index);
  if (seen_ > 0 && (kept_.empty() || kept_.back() != seen_ - 1)) add(seen_ - 1);
  return points;
}
