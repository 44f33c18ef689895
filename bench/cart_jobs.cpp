// Whole cart jobs on the virtual cable, timed by its simulated clock: Update All of one 32 MB
// game, the backup of that game, and a Refresh (the loader check read and three table
// fetches), each with a read delay of 0, 1, 2 and 3 ms per read call (the real driver sets a
// 2 ms latency timer). Each time is set against two limits: the line-rate limit of its
// payload (the time the payload alone would take on the line), and the floor that the
// protocol itself allows, the same job with no read delay, where every command, ping and
// erase still takes its bytes on the line.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "cart/AddFile.h"
#include "cart/BackupJobs.h"
#include "cart/CartEngine.h"
#include "cart/CartFolders.h"
#include "cart/CartLink.h"
#include "cart/JobRunner.h"
#include "cart/JobSignals.h"
#include "cart/UpdateJob.h"
#include "link/NewQuarnLink.h"
#include "link/OptionFlags.h"
#include "platform/vgba/VirtualCable.h"

namespace {

constexpr std::size_t kGameBytes = 32u * 1024 * 1024;

void RunJob(CartJob code, JobRunner::Body job, void* parameter) {
  JobRunner runner;
  if (!runner.Start(code, job, parameter)) std::abort();
  runner.Join();
}

std::vector<std::uint8_t> MakeGame() {
  std::vector<std::uint8_t> rom(kGameBytes);
  std::mt19937 rng(2026);
  for (auto& b : rom)
    b = static_cast<std::uint8_t>(rng());
  const char title[12] = {'B', 'E', 'N', 'C', 'H', 'G', 'A', 'M', 'E', 0, 0, 0};
  std::copy(title, title + 12, rom.begin() + 0xA0);
  return rom;
}

constexpr std::uint32_t kDelaysMs[] = {0, 1, 2, 3};
constexpr std::size_t kDelays = std::size(kDelaysMs);

struct JobTimes {
  std::uint64_t micros[3] = {0, 0, 0};  // Refresh, Update All, backup
  std::uint32_t payload = 0;            // the game's bytes
  double byteMicros = 0;
};

constexpr const char* kJobNames[3] = {"Refresh (loader check, 3 fetches)", "Update All, 32 MB game",
                                      "Backup of that game"};

// The jobs on a fresh cart, with the given read delay; false when the cart did not answer.
bool RunJobs(std::uint32_t delayMs, const std::filesystem::path& dir,
             const std::filesystem::path& game, JobTimes& times) {
  quarn::vgba::VirtualCable cable;
  cable.Install();
  cable.StartClient();
  cable.SetReadLatencyMicros(delayMs * 1000);
  CNewQuarnLink link;
  link.BindD2xx(quarn::vgba::VirtualCable::EntryPoints());
  if (link.OpenDevice() != 1 || link.DetectCart() != 1) {
    std::fprintf(stderr, "the virtual cart did not answer\n");
    return false;
  }
  g_pLink = &link;
  ResetCartEngine();
  times.byteMicros = cable.ByteTimeMicros();

  cable.ResetCounters();
  link.Sync();
  link.ReadNor(0, 512);
  FetchFileTable();
  FetchBadBlockMap();
  FetchPageMap();
  times.micros[0] = cable.SimulatedMicros();

  if (AddFileToCart(game.string()) != 1) {
    std::fprintf(stderr, "add failed with code %d\n", g_nCartError.load());
    return false;
  }
  times.payload = g_nPendingBytes;
  cable.ResetCounters();
  RunJob(kJobUpdate, UpdateCartThread, nullptr);
  times.micros[1] = cable.SimulatedMicros();

  FetchFileTable();
  FetchPageMap();
  g_BackupParams.name = "BENCHGAME";
  g_BackupParams.path = (dir / "backup.gba").string();
  cable.ResetCounters();
  RunJob(kJobBackup, BackupGameThread, &g_BackupParams);
  times.micros[2] = cable.SimulatedMicros();
  if (!cable.ProtocolLog().empty()) {
    std::fprintf(stderr, "protocol faults: %zu\n", cable.ProtocolLog().size());
    return false;
  }
  g_pLink = nullptr;
  return true;
}

void Report(const JobTimes (&times)[kDelays]) {
  std::printf("byte time on the line: %.4f us\n\n", times[0].byteMicros);
  for (std::size_t job = 0; job < 3; ++job) {
    const double floor = static_cast<double>(times[0].micros[job]) / 1e6;
    const bool hasPayload = job != 0;
    const double limit = static_cast<double>(times[0].payload) * times[0].byteMicros / 1e6;
    std::printf("%s: protocol floor %.3f s", kJobNames[job], floor);
    if (hasPayload) std::printf(", payload line-rate limit %.3f s", limit);
    std::printf("\n");
    for (std::size_t d = 0; d < kDelays; ++d) {
      const double seconds = static_cast<double>(times[d].micros[job]) / 1e6;
      std::printf("  read delay %u ms %9.3f s  of the floor %.3f", kDelaysMs[d], seconds,
                  floor / seconds);
      if (hasPayload) std::printf("  of the payload limit %.3f", limit / seconds);
      std::printf("\n");
    }
  }
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("quarn-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  g_szAppDir.Set(dir.string() + "/");
  g_szDefaultDir.Set(dir.string());
  g_nSpeedMode = 0;
  g_bIgf = 0;

  const fs::path game = dir / "bench.gba";
  {
    const auto rom = MakeGame();
    std::ofstream(game, std::ios::binary)
        .write(reinterpret_cast<const char*>(rom.data()), rom.size());
  }
  JobTimes times[kDelays];
  for (std::size_t d = 0; d < kDelays; ++d) {
    if (!RunJobs(kDelaysMs[d], dir, game, times[d])) return 1;
  }
  Report(times);
  fs::remove_all(dir);
  return 0;
}
