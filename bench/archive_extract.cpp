// Archives of many small games, as the add commands meet them: the listing of a RAR 2.x
// archive of 500, 1,000 and 2,000 members and the extraction of the game the add takes (the
// first by name, placed last in the archive so that the whole archive is walked), plain and
// solid. The time per member stays level as the count grows when both are linear.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/archive/ArchiveExtraction.h"
#include "tests/support/rarencoder/RarTestData.h"
#include "tests/support/rarencoder/RarTestEncoder.h"
#include "unrar/RarArchive.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 3;
constexpr std::size_t kMemberBytes = 1024;

template <typename Work>
double BestSeconds(Work work) {
  double best = 1e9;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

fs::path WriteArchive(const fs::path& dir, std::size_t count, bool solid) {
  std::vector<rarenc::Member> members;
  for (std::size_t i = count; i-- > 0;) {
    char name[32];
    std::snprintf(name, sizeof(name), "game%05zu.gba", i);
    members.push_back({name, rarenc::TextLikeData(kMemberBytes, static_cast<std::uint32_t>(i)),
                       rarenc::Mode::Lz});
  }
  rarenc::ArchiveOptions options;
  options.solid = solid;
  const auto bytes = rarenc::BuildArchive(members, options);
  const fs::path path = dir / ("many-" + std::to_string(count) + (solid ? "-solid" : "") + ".rar");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("quarn-bench-many-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::printf("%-7s %8s  %14s  %22s\n", "archive", "members", "listing", "taking the first game");
  for (const bool solid : {false, true}) {
    for (const std::size_t count : {500, 1000, 2000}) {
      const fs::path path = WriteArchive(dir, count, solid);
      RarList list;
      const double listing = BestSeconds([&] { RarListArchive(path.string(), list); });
      std::string taken;
      const double extract = BestSeconds([&] {
        const ExtractedGame game = ExtractFirstGame(path.string());
        taken = fs::path(game.file).filename().string();
      });
      if (list.size() != count || taken != "game00000.gba") {
        std::fprintf(stderr, "%s: listed %zu, took \"%s\"\n", path.c_str(), list.size(),
                     taken.c_str());
        return 1;
      }
      const double n = static_cast<double>(count);
      std::printf("%-7s %8zu  %6.2f us/member  %6.2f us/member  (%.1f ms)\n",
                  solid ? "solid" : "plain", count, listing / n * 1e6, extract / n * 1e6,
                  extract * 1e3);
    }
  }
  fs::remove_all(dir);
  return 0;
}
