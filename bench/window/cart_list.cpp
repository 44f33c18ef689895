// The cart list with a full file table (1000 entries), offscreen: refilling it, the names
// of every row when all are checked, and selecting the last row by its name.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>

#include "app/cartview/NewQuarnView.h"
#include "cart/CartEngine.h"
#include "cart/CartTables.h"

namespace {

// Each slot gets its own name, so NameOf(999) gives "game-999-title" and matches only that slot's
// row.
std::string NameOf(std::size_t slot) {
  return "game-" + std::to_string(slot) + "-title";
}

// The engine is reset before filling, so the table holds only these entries; every third slot (0,
// 3, 6, …) gets flags 0x80, and each size differs by its slot, e.g. slot 5 has 4194309 bytes.
void FillTable() {
  ResetCartEngine();
  for (std::size_t slot = 0; slot < kListedSlots; ++slot) {
    FileTableEntry& e = g_FileTable[slot];
    e.magic = kEntryMagic;
    e.flags = slot % 3 == 0 ? 0x80 : 0;
    e.SetName(NameOf(slot));
    e.size = 4194304 + static_cast<std::uint32_t>(slot);
    e.savePages = 32;
    e.saveType = 2;
    e.igfState = 1;
  }
}

struct ShownList {
  CNewQuarnView view;
  // The table is filled before the view is shown and listed, and pending events are handled once,
  // so timing starts on a list already on screen.
  ShownList() {
    FillTable();
    view.resize(900, 600);
    view.show();
    view.ShowList(0);
    QApplication::processEvents();
  }
};

void BM_ShowList(benchmark::State& state) {
  ShownList list;
  for (auto _ : state) {
    list.view.ShowList(0);
    QApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations() * kListedSlots);
}
BENCHMARK(BM_ShowList)->Unit(benchmark::kMillisecond);

void BM_GetCheckedNames(benchmark::State& state) {
  ShownList list;
  // With every row checked, each call must return one name per listed slot; a shorter result skips
  // the benchmark.
  for (int row = 0; row < list.view.GetItemCount(); ++row)
    list.view.SetCheck(row, true);
  for (auto _ : state) {
    const std::vector<std::string> names = list.view.GetCheckedNames();
    if (names.size() != kListedSlots) state.SkipWithError("a checked row is missing");
    benchmark::DoNotOptimize(names.data());
  }
}
BENCHMARK(BM_GetCheckedNames)->Unit(benchmark::kMicrosecond);

void BM_SelectByNameOfTheLastRow(benchmark::State& state) {
  ShownList list;
  const std::string last = NameOf(kListedSlots - 1);
  for (auto _ : state) {
    if (list.view.SelectByName(last) != 1) state.SkipWithError("the last row was not found");
  }
}
BENCHMARK(BM_SelectByNameOfTheLastRow)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Set before QApplication is built, because the platform is chosen then; a platform the caller
  // set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
