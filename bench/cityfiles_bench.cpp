// Reading a full city file in each format; a user opening one waits for nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "src/core/files/cityfiles.h"
#include "src/core/files/results.h"
#include "src/core/problem/citylist.h"
#include "src/core/problem/setup.h"
#include "src/core/support/support.h"
#include "tests/support/builders.h"

namespace {

// Awkward doubles rather than the short texts of round numbers, so that each number is long.
CityList FullList() {
  CityList list;
  for (const Point& city : ScatteredCities(CityCapacity, 7)) {
    list.Add({city.x / 3.0, city.y / 7.0});
  }
  return list;
}

void ReadEach(benchmark::State& bench, const std::string& bytes) {
  for (auto _ : bench) {
    const CityFile file = ReadCityFile(bytes);
    benchmark::DoNotOptimize(file.Cities);
  }
}

void BM_ReadTsplib(benchmark::State& bench) {
  ReadEach(bench, TsplibText(FullList(), "bench"));
}
BENCHMARK(BM_ReadTsplib)->Unit(benchmark::kMicrosecond);

void BM_ReadReport(benchmark::State& bench) {
  auto state = std::make_unique<ProblemState>();
  SetCities(*state, FullList());
  std::string bytes;
  for (const std::string& line : ReportLines(*state, {}, "rota", ',')) {
    bytes += ToWindows1252(line) + "\r\n";
  }
  ReadEach(bench, bytes);
}
BENCHMARK(BM_ReadReport)->Unit(benchmark::kMicrosecond);

void BM_ReadPlain(benchmark::State& bench) {
  const CityList list = FullList();
  std::string bytes = "x;y\n";
  for (int i = 1; i <= list.Count(); ++i) {
    bytes += FloatText(list[i].X, '.') + ";" + FloatText(list[i].Y, '.') + "\n";
  }
  ReadEach(bench, bytes);
}
BENCHMARK(BM_ReadPlain)->Unit(benchmark::kMicrosecond);

}  // namespace
