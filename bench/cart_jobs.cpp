// Whole cart jobs on the virtual cable, timed by its simulated clock at 1 ms per read call:
// Update All of one 32 MB game, the backup of that game, and a Refresh (three table
// fetches). Each transfer is also set against the line-rate limit for its payload: the
// time the payload alone would take on the line.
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

void Report(const char* what, std::uint64_t micros, std::uint64_t payload, double byteMicros) {
  const double seconds = static_cast<double>(micros) / 1e6;
  if (payload == 0) {
    std::printf("%-28s %9.3f s\n", what, seconds);
    return;
  }
  const double limit = static_cast<double>(payload) * byteMicros / 1e6;
  std::printf("%-28s %9.3f s  payload %9llu bytes  line-rate limit %8.3f s  fraction %.3f\n", what,
              seconds, static_cast<unsigned long long>(payload), limit, limit / seconds);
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

  quarn::vgba::VirtualCable cable;
  cable.Install();
  cable.StartClient();
  cable.SetReadLatencyMicros(1000);
  CNewQuarnLink link;
  link.BindD2xx(quarn::vgba::VirtualCable::EntryPoints());
  if (link.OpenDevice() != 1 || link.DetectCart() != 1) {
    std::fprintf(stderr, "the virtual cart did not answer\n");
    return 1;
  }
  g_pLink = &link;
  ResetCartEngine();
  const double byteMicros = cable.ByteTimeMicros();

  cable.ResetCounters();
  FetchFileTable();
  FetchBadBlockMap();
  FetchPageMap();
  Report("Refresh (three fetches)", cable.SimulatedMicros(), 0, byteMicros);

  const fs::path game = dir / "bench.gba";
  {
    const auto rom = MakeGame();
    std::ofstream(game, std::ios::binary)
        .write(reinterpret_cast<const char*>(rom.data()), rom.size());
  }
  if (AddFileToCart(game.string()) != 1) {
    std::fprintf(stderr, "add failed with code %d\n", g_nCartError.load());
    return 1;
  }
  const std::uint32_t size = g_nPendingBytes;
  cable.ResetCounters();
  RunJob(kJobUpdate, UpdateCartThread, nullptr);
  Report("Update All, 32 MB game", cable.SimulatedMicros(), size, byteMicros);

  FetchFileTable();
  FetchPageMap();
  g_BackupParams.name = "BENCHGAME";
  g_BackupParams.path = (dir / "backup.gba").string();
  cable.ResetCounters();
  RunJob(kJobBackup, BackupGameThread, &g_BackupParams);
  Report("Backup of that game", cable.SimulatedMicros(), size, byteMicros);

  std::printf("byte time on the line: %.4f us; protocol faults: %zu\n", byteMicros,
              cable.ProtocolLog().size());
  g_pLink = nullptr;
  fs::remove_all(dir);
  return 0;
}
