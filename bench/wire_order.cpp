// The cost of converting a bulk buffer to wire order, against the cost of copying it.
// Each iteration copies a 32 MB buffer once and converts it once; the counter
// "ratio_to_memcpy" is the conversion time divided by the copy time of the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "link/WireOrder.h"

namespace {

constexpr std::size_t kBufferBytes = 32u << 20;

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void BM_ToWireOrderBuffer(benchmark::State& state) {
  std::vector<std::uint8_t> source(kBufferBytes);
  for (std::size_t i = 0; i < source.size(); ++i)
    source[i] = static_cast<std::uint8_t>(i * 131 + 7);
  std::vector<std::uint8_t> target(kBufferBytes);
  std::memcpy(target.data(), source.data(), kBufferBytes);  // touch every page first

  double copySeconds = 0;
  double convertSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    std::memcpy(target.data(), source.data(), kBufferBytes);
    benchmark::ClobberMemory();
    auto copied = std::chrono::steady_clock::now();
    ToWireOrderBuffer(target.data(), target.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    auto converted = std::chrono::steady_clock::now();
    copySeconds += Seconds(copied - start);
    convertSeconds += Seconds(converted - copied);
    state.SetIterationTime(Seconds(converted - copied));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kBufferBytes));
  state.counters["ratio_to_memcpy"] = copySeconds > 0 ? convertSeconds / copySeconds : 0;
  state.counters["memcpy_ms"] = copySeconds * 1000 / static_cast<double>(state.iterations());
}

BENCHMARK(BM_ToWireOrderBuffer)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
