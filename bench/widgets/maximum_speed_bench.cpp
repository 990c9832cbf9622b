// The run at the maximum speed with the real windows, headless: iterations per second counting the
// once-per-frame redraw of the map, the texts, the chart and the trail view, and the painting the
// event loop does between frames; the analysis window open. Also the peak memory after a long run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <vector>

#include "src/core/run/context.h"
#include "src/forms/Unit2.h"
#include "src/forms/Unit3.h"
#include "tests/support/builders.h"
#include "toolkit/qt/application.h"

namespace {

struct Session {
  explicit Session(const std::vector<Point>& cities) {
    context = std::make_unique<Context>(dialogs);
    Application::Instance().SetDialogs(&dialogs);
    analysis = std::make_unique<TForm3>(*context);
    main = std::make_unique<TForm2>(*context, *analysis);
    Configure(context->Problem, cities, {.AntCount = static_cast<int>(cities.size())});
    main->Show();
    Dispatch([this] { main->BitBtn6Click(); });
    main->ComboBox1->SetItemIndex(3);
    Dispatch([this] { main->ComboBox1Change(); });
    Dispatch([this] { main->BitBtn12Click(); });
  }
  // One timer tick (at the maximum speed a slice, shown once a frame's computing is done) and the
  // painting that follows it.
  void Frame() {
    Dispatch([this] { main->Timer1Timer(); });
    QApplication::processEvents();
  }
  ScriptedDialogs dialogs;
  std::unique_ptr<Context> context;
  std::unique_ptr<TForm3> analysis;
  std::unique_ptr<TForm2> main;
};

void Throughput(benchmark::State& bench, const std::vector<Point>& cities) {
  Session session(cities);
  for (int warm = 0; warm < 5; ++warm) session.Frame();
  const std::size_t before = session.context->History.Size();
  for (auto _ : bench) session.Frame();
  const auto iterations = static_cast<double>(session.context->History.Size() - before);
  bench.counters["iterations_per_second"] =
      benchmark::Counter(iterations, benchmark::Counter::kIsRate);
}

void BM_Maximum42Cities42Ants(benchmark::State& bench) {
  Throughput(bench, ScatteredCities(42, 1));
}
BENCHMARK(BM_Maximum42Cities42Ants)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MaximumOliver30(benchmark::State& bench) {
  Throughput(bench, kOliver30);
}
BENCHMARK(BM_MaximumOliver30)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peak resident memory of the whole process once a run at 42 cities has gone 100,000
// iterations with the analysis window open (reported, in MB, as a counter).
void BM_PeakMemoryAfter100000Iterations(benchmark::State& bench) {
  for (auto _ : bench) {
    Session session(ScatteredCities(42, 1));
    while (session.context->History.Size() < 100000) session.Frame();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  bench.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PeakMemoryAfter100000Iterations)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application application(argc, argv);
  application.SetTitle("Vorel");
  application.SetTerminateAction([] {});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
