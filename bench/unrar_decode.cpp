// Decoding speed of the RAR 2.0 decoder on large archives made by the test encoder, one
// in LZ mode and one in audio mode, with our throughput as a ratio to unar's on the same
// archive in the same run (vs_unar > 1: we are faster). The ratio is left out when unar
// is not installed. unar's time includes its process start and writing the file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/rarencoder/QuietCommand.h"
#include "tests/support/rarencoder/RarTestData.h"
#include "tests/support/rarencoder/RarTestEncoder.h"
#include "unrar/RarArchive.h"

namespace {

namespace fs = std::filesystem;

struct BenchArchive {
  std::string member;
  std::vector<std::uint8_t> data;
  fs::path path;
  double unarSeconds = 0;  // 0: unar not available
};

fs::path WorkDir() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "quarn-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return fs::path(pattern);
  }();
  return dir;
}

// The best of three unar runs that extract the archive to a scratch folder.
double TimeUnar(const fs::path& archive) {
  if (rarenc::RunQuietly({"unar", "-v"}) != 0) return 0;
  double best = 0;
  for (int run = 0; run < 3; ++run) {
    const fs::path out = WorkDir() / "unar-out";
    fs::remove_all(out);
    const auto start = std::chrono::steady_clock::now();
    if (rarenc::RunQuietly({"unar", "-o", out.string(), "-f", "-q", "-D", archive.string()}) != 0)
      return 0;
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best = run == 0 ? s : std::min(best, s);
  }
  fs::remove_all(WorkDir() / "unar-out");
  return best;
}

BenchArchive Make(const char* file, rarenc::Member member) {
  BenchArchive a;
  a.member = member.name;
  a.data = member.data;
  a.path = WorkDir() / file;
  const auto bytes = rarenc::BuildArchive({std::move(member)});
  std::ofstream(a.path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  a.unarSeconds = TimeUnar(a.path);
  return a;
}

const BenchArchive& LzArchive() {
  static const BenchArchive a = Make(
      "lz.rar",
      rarenc::Member{"game.gba", rarenc::TextLikeData(16u << 20, 1, 900000), rarenc::Mode::Lz});
  return a;
}

const BenchArchive& AudioArchive() {
  static const BenchArchive a =
      Make("audio.rar",
           rarenc::Member{"sound.wav", rarenc::WaveData(8u << 20, 2, 2), rarenc::Mode::Audio, 2});
  return a;
}

void Decode(benchmark::State& state, const BenchArchive& a) {
  double seconds = 0;
  std::int64_t runs = 0;
  for (auto _ : state) {
    std::vector<std::uint8_t> buffer;
    std::uint32_t size = 0;
    const auto start = std::chrono::steady_clock::now();
    const int ok = RarExtractToMemory(buffer, size, a.member, a.path.string(), nullptr);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
    if (!ok || buffer != a.data) {
      state.SkipWithError("decoding failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(a.data.size()) * state.iterations());
  if (a.unarSeconds > 0 && runs > 0) {
    state.counters["vs_unar"] = a.unarSeconds / (seconds / static_cast<double>(runs));
  }
}

void BM_DecodeLz(benchmark::State& state) {
  Decode(state, LzArchive());
}
void BM_DecodeAudio(benchmark::State& state) {
  Decode(state, AudioArchive());
}

BENCHMARK(BM_DecodeLz)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeAudio)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(WorkDir(), ignored);
  return 0;
}
