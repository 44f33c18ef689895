// Adding a 32 MB game with AddFileToCart (IGF on) from a file in the page cache, beside the
// least that the add must do: one read of the file and one copy of the image (the queue's
// own copy), each into fresh image memory as the add's two buffers are, and the same into
// buffers already touched. Times
// in milliseconds, the best of several runs taken in turn, so that a change of the machine's load
// hits both alike; and the pages each touched for the first time, which tell the buffers filled or
// copied: the add should touch no more than the floor does.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cart/AddFile.h"
#include "cart/CartEngine.h"
#include "cart/JobSignals.h"
#include "link/OptionFlags.h"
#include "mem/ImageBuffer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kGameBytes = 32u * 1024 * 1024;
constexpr int kRounds = 7;

struct Figure {
  double ms = 1e9;
  long faults = 0;
};

long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

template <typename Work>
void Measure(Figure& figure, Work work) {
  const long faults = PageFaults();
  const auto start = Clock::now();
  work();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (ms < figure.ms) figure = Figure{ms, PageFaults() - faults};
}

void WriteGame(const fs::path& path) {
  std::vector<std::uint8_t> rom(kGameBytes);
  std::mt19937_64 rng(9);
  for (std::size_t i = 0; i + 8 <= rom.size(); i += 8) {
    const std::uint64_t v = rng();
    std::memcpy(rom.data() + i, &v, 8);
  }
  const char title[12] = {'A', 'D', 'D', 'B', 'E', 'N', 'C', 'H', 0, 0, 0, 0};
  std::copy(title, title + 12, rom.begin() + 0xA0);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(rom.data()), static_cast<std::streamsize>(rom.size()));
}

void ReadFile(const fs::path& path, std::uint8_t* out) {
  std::ifstream file(path, std::ios::binary);
  file.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(kGameBytes));
  if (file.gcount() != static_cast<std::streamsize>(kGameBytes)) std::abort();
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("quarn-bench-add-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path game = dir / "addbench.gba";
  WriteGame(game);
  g_bIgf = 1;

  std::vector<std::uint8_t> readWarm(kGameBytes, 1), copyWarm(kGameBytes, 1);
  Figure fresh, warm, add;
  for (int round = 0; round < kRounds; ++round) {
    Measure(fresh, [&] {
      ImageBuffer read(kGameBytes), copy(kGameBytes);
      ReadFile(game, read.data());
      std::memcpy(copy.data(), read.data(), kGameBytes);
    });
    Measure(warm, [&] {
      ReadFile(game, readWarm.data());
      std::memcpy(copyWarm.data(), readWarm.data(), kGameBytes);
    });
    ResetCartEngine();
    int result = 1;
    Measure(add, [&] { result = AddFileToCart(game.string()); });
    if (result != 1) {
      std::fprintf(stderr, "the add failed with code %d\n", g_nCartError.load());
      return 1;
    }
  }
  std::printf("one read + one memcpy, fresh buffers   %7.2f ms  %6ld pages first touched\n",
              fresh.ms, fresh.faults);
  std::printf("one read + one memcpy, touched buffers %7.2f ms  %6ld\n", warm.ms, warm.faults);
  std::printf("AddFileToCart, 32 MB game, IGF on      %7.2f ms  %6ld  (%.2fx the fresh floor)\n",
              add.ms, add.faults, add.ms / fresh.ms);
  ResetCartEngine();
  fs::remove_all(dir);
  return 0;
}
