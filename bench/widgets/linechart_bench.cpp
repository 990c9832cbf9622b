// The line chart with three series of 2,000 points: handing the points over, and drawing them.
// Widgets need the application, so this program has a main of its own, on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "toolkit/qt/application.h"
#include "toolkit/qt/linechart.h"
#include "toolkit/qt/widgets.h"

namespace {

constexpr int Series = 3;

// A best length that falls and wobbles, as a run's does; each series a little higher.
std::vector<ChartPoint> Run(int points, int series, int shift) {
  std::vector<ChartPoint> made;
  made.reserve(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) {
    const double x = i + shift;
    made.push_back({x, 1000.0 + 100.0 * series + 500.0 / (1.0 + x / 100.0) +
                           20.0 * std::sin((x + 7.0 * series) / 9.0)});
  }
  return made;
}

struct ChartForm {
  Form form;
  LineChart* chart = form.Add<LineChart>(0, 0, 640, 360);
  explicit ChartForm(int points) {
    form.SetClientSize(640, 360);
    for (int s = 0; s < Series; ++s) chart->AddSeries("s", 0x0000FF);
    chart->SetHorizontalLine("Ótimo", 1000, 0x808080);
    for (int s = 0; s < Series; ++s) chart->SetPoints(s, Run(points, s, 0));
    form.Show();
  }
};

// What a tick of a running chart costs the program: new points for every series.
void BM_SetPoints(benchmark::State& bench) {
  const int points = static_cast<int>(bench.range(0));
  ChartForm shown(points);
  // Two sets taken in turn, so that every call really changes the points.
  const std::vector<ChartPoint> sets[2][Series] = {
      {Run(points, 0, 0), Run(points, 1, 0), Run(points, 2, 0)},
      {Run(points, 0, 1), Run(points, 1, 1), Run(points, 2, 1)}};
  int turn = 0;
  for (auto _ : bench) {
    for (int s = 0; s < Series; ++s) shown.chart->SetPoints(s, sets[turn][s]);
    turn = 1 - turn;
  }
}
BENCHMARK(BM_SetPoints)->Arg(2000)->Arg(200)->Unit(benchmark::kMicrosecond);

// New points, then the whole chart drawn, as the screen gets it.
void BM_SetPointsAndDraw(benchmark::State& bench) {
  const int points = static_cast<int>(bench.range(0));
  ChartForm shown(points);
  int shift = 0;
  for (auto _ : bench) {
    ++shift;
    for (int s = 0; s < Series; ++s) shown.chart->SetPoints(s, Run(points, s, shift % 2));
    const QPixmap drawn = shown.chart->Widget()->grab();
    benchmark::DoNotOptimize(drawn.cacheKey());
  }
}
BENCHMARK(BM_SetPointsAndDraw)->Arg(2000)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application application(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
