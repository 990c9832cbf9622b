// What the analysis of a run computes from its history: the history as a CSV file, and the
// thinning of long series for drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "src/core/problem/setup.h"
#include "src/core/run/history.h"
#include "toolkit/plain/filesink.h"

inline constexpr const char* HistoryCsvHeader =
    "iteracao,melhor_iteracao,melhor_global,media_iteracao,fator_ramificacao";
// The columns a summarised history adds at the end of its lines, filled on the blocks' lines only.
inline constexpr const char* HistorySpanHeader = "iteracao_inicio,iteracao_fim";

// The header line and one line per iteration, numbers as the shortest text that reads back to the
// same double, "." as the decimal point, LF line ends. A summarised history has the columns of
// HistorySpanHeader too: its iterations kept one by one leave them empty, and a line per block
// after them fills them.
std::string HistoryCsv(const IterationHistory& history);
// One iteration's fields of HistoryCsvHeader, comma-separated, without the line end; the history
// files of vorel-cli put the same fields between the trial's number and the algorithm's name.
void AppendHistoryCsvRow(std::string& out, std::int64_t iteration, const IterationRecord& record);
// A block's fields of HistoryCsvHeader: its last iteration, the best of its iterations' best
// tours, the run best after it, the mean of its iterations' means and the branching factor after
// its last iteration.
void AppendHistoryCsvRow(std::string& out, const IterationSummary& summary);
// A block's fields of HistorySpanHeader: its first and its last iteration.
void AppendHistorySpan(std::string& out, const IterationSummary& summary);
void WriteHistoryCsv(FileSink& sink, const std::string& path, const IterationHistory& history);

struct PlotPoint {
  double X = 0;
  double Y = 0;
  bool operator==(const PlotPoint&) const = default;
};

// The lowest and highest value of the iterations up to X since the range before it.
struct PlotRange {
  double X = 0;
  double Low = 0;
  double High = 0;
  bool operator==(const PlotRange&) const = default;
};

// The three series of the convergence chart (iteration best, run best, mean), summed up in at
// most MaxPoints columns of iterations as the history grows: a column holds `stride` iterations,
// the stride doubling and neighbouring columns merging whenever the columns would exceed the
// limit. A column keeps the lowest and highest iteration best, the run best at its end and the mean
// of the means, so that no iteration is left out of what is drawn, whatever the run's length.
// Each update costs at most the new iterations plus one merging, and once in a while, after the
// history's own blocks merged, a rebuilding from the whole history.
class SeriesThinner {
 public:
  static constexpr std::size_t MaxPoints = 2000;
  enum Series { IterationBest = 0, RunBest = 1, Mean = 2 };

  // Takes the iterations recorded since the last update; a new run restarts.
  void Update(const IterationHistory& history);
  // A line through the history last updated with, x the iteration number: the first and the
  // latest iteration with their own values, and between them a point at the end of every column
  // with the column's lowest iteration best, its run best at the end or its mean of the means.
  std::vector<PlotPoint> Points(const IterationHistory& history, Series series) const;
  // The iteration bests as a band: iteration 1, then every column with its lowest and highest,
  // the last column ending at the latest iteration.
  std::vector<PlotRange> Band(const IterationHistory& history) const;
  std::size_t Stride() const { return stride_; }

 private:
  struct Column {
    std::int64_t First;
    std::int64_t Last;
    double Low;
    double High;
    double RunBest;
    double Mean;
  };
  void Restart();
  // Takes what the history has beyond seen_; false when the history's blocks have merged across
  // seen_, so that what is new can no longer be told apart.
  bool Follow(const IterationHistory& history);
  void Add(const Column& column);

  std::vector<Column> columns_;  // column j holds iterations j * stride_ + 1 .. (j + 1) * stride_
  std::size_t stride_ = 1;
  std::int64_t seen_ = 0;  // iterations taken into the columns
  std::uint64_t generation_ = 0;
};
