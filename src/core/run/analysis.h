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

// The header line and one line per iteration, numbers as the shortest text that reads back to the
// same double, "." as the decimal point, LF line ends.
std::string HistoryCsv(const IterationHistory& history);
// One iteration's fields of HistoryCsvHeader, comma-separated, without the line end; the history
// files of vorel-cli put the same fields between the trial's number and the algorithm's name.
void AppendHistoryCsvRow(std::string& out, std::int64_t iteration, const IterationRecord& record);
void WriteHistoryCsv(FileSink& sink, const std::string& path, const IterationHistory& history);

struct PlotPoint {
  double X = 0;
  double Y = 0;
  bool operator==(const PlotPoint&) const = default;
};

// The three series of the convergence chart (iteration best, run best, mean), thinned to at most
// about MaxPoints points each as the history grows: every stride-th iteration is kept, the stride
// doubling whenever the points would exceed the limit, and the latest iteration is always drawn.
// Each update costs at most the new iterations plus one halving, whatever the run's length.
class SeriesThinner {
 public:
  static constexpr std::size_t MaxPoints = 2000;
  enum Series { IterationBest = 0, RunBest = 1, Mean = 2 };

  // Takes the iterations recorded since the last update; a shorter history (a new run) restarts.
  void Update(const IterationHistory& history);
  // The points to draw from the history last updated with, x the iteration number, the latest
  // iteration last.
  std::vector<PlotPoint> Points(const IterationHistory& history, Series series) const;
  std::size_t Stride() const { return stride_; }

 private:
  std::vector<std::size_t> kept_;  // history indices, ascending, each a multiple of the stride
  std::size_t stride_ = 1;
  std::size_t seen_ = 0;  // history entries taken so far
};
