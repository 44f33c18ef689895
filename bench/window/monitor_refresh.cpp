// The Refresh command on a cart whose file table holds 1000 committed games: the loader
// check, the three table fetches and the list of 1000 rows, through the command's action.
#include "app/frame/CommandIds.h"
#include "bench/window/BenchWindow.h"
#include "cart/CartTables.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  MonitorFixture fx;
  if (!fx.frame || !fx.TickToReady()) return 1;
  FileTable table;
  for (std::size_t slot = 0; slot < kListedSlots; ++slot) {
    FileTableEntry& e = table[slot];
    e.magic = kEntryMagic;
    e.flags = kKindGame;
    e.SetName("GAME " + std::to_string(slot));
    e.size = 4 * 1024 * 1024;
    e.savePages = 32;
    e.saveType = 2;
    e.igfState = 0;
  }
  std::vector<std::uint8_t> bytes(kTableBytes);
  EncodeFileTable(table, bytes.data());
  fx.window.cable.Cart().SetNor(0x0E0000, bytes);
  constexpr int kRuns = 5;
  for (int run = 0; run < kRuns; ++run) {
    fx.window.cable.ResetCounters();
    QElapsedTimer clock;
    clock.start();
    fx.Run(cmd::kRefresh);
    const double wall = static_cast<double>(clock.elapsed()) / 1000.0;
    const double link = static_cast<double>(fx.window.cable.SimulatedMicros()) / 1e6;
    std::printf("refresh of %d entries, run %d: wall %6.3f s  link (simulated) %6.3f s\n",
                fx.List().GetItemCount(), run + 1, wall, link);
  }
  return 0;
}
