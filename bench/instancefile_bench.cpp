// Reading the largest instance of the collection, mona-lisa100K's 100,000 cities, from its file:
// what vorel-cli waits for before a run on it starts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "src/core/files/instancefile.h"
#include "toolkit/plain/filesource.h"

namespace {

void BM_ReadMonaLisa100K(benchmark::State& bench) {
  const std::string path = std::string(VOREL_SHARED_INSTANCES_DIR) + "/mona-lisa100K.tsp";
  if (!std::filesystem::exists(path)) {
    bench.SkipWithError("no mona-lisa100K.tsp beside the checkout");
    return;
  }
  DiskFileSource source;
  for (auto _ : bench) {
    const Instance instance = ReadInstanceFrom(source, path);
    benchmark::DoNotOptimize(instance.X.data());
  }
}
BENCHMARK(BM_ReadMonaLisa100K)->Unit(benchmark::kMillisecond);

}  // namespace
