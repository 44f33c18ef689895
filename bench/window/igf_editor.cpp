// The IGF editor on a committed game with 20480 cheat rows (an area of 241 pages), on the
// virtual cable at 1 ms a read call with the cable keeping real time: the opening reads the
// whole area, the rebuild its first page and block chain. The editor works on the window
// thread, so each part stalls the event loop; a 2 ms timer measures the longest stall while
// the dialog, answered after 200 ms, stands for the user.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "cart/FileTable.h"
#include "cart/IgfEditor.h"
#include "tests/app/IgfEditorFixture.h"

namespace {

constexpr std::size_t kRows = 20480;
constexpr int kUserMs = 200;

// The longest time between two turns of the event loop, in milliseconds.
class StallMeter : public QObject {
 public:
  StallMeter() {
    m_timer.setInterval(2);
    connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
  }
  void Start() {
    m_longest = 0;
    m_clock.start();
    m_last = 0;
    m_timer.start();
  }
  void Stop() {
    Tick();
    m_timer.stop();
  }
  qint64 Longest() const { return m_longest; }

 private:
  void Tick() {
    const qint64 now = m_clock.elapsed();
    m_longest = std::max(m_longest, now - m_last);
    m_last = now;
  }
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = 0;
  qint64 m_longest = 0;
};

bool CommitGameWithRows(igf_test::EditorFixture& ed) {
  if (!ed.ready || !ed.Add("BENCHGAME", 1, true)) return false;
  std::vector<CheatEntry> rows(kRows);
  for (std::size_t i = 0; i < kRows; ++i) {
    rows[i].address = 0x83000000 + static_cast<std::uint32_t>(i);
    rows[i].value = static_cast<std::uint32_t>(i);
  }
  IgfOpening opening = FindIgfGame("BENCHGAME");
  LoadIgfRows(opening);
  return ApplyIgfEdit(opening, IgfEdit{true, {}, rows}) == IgfApplyResult::kStored &&
         ed.UpdateAll();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  igf_test::EditorFixture ed;
  if (!CommitGameWithRows(ed)) {
    std::fprintf(stderr, "the committed game could not be made\n");
    return 1;
  }
  ed.fx.cable.SetReadLatencyMicros(1000);
  ed.fx.cable.ResetCounters();
  ed.fx.cable.SetRealTimePacing(true);

  QElapsedTimer clock;
  qint64 openedAt = 0;
  qint64 answeredAt = 0;
  std::uint64_t openMicros = 0;
  std::uint32_t rowsShown = 0;
  StallMeter stalls;
  ed.prompts->dialogs = {[&](QDialog& dialog) {
    openedAt = clock.elapsed();
    openMicros = ed.fx.cable.SimulatedMicros();
    rowsShown = static_cast<std::uint32_t>(igf_test::CheatList(dialog)->rowCount());
    QEventLoop user;
    QTimer::singleShot(kUserMs, &user, &QEventLoop::quit);
    user.exec();
    answeredAt = clock.elapsed();
    dialog.accept();
    return dialog.result();
  }};
  stalls.Start();
  clock.start();
  // The double click comes from inside the event loop, as a user's does.
  QTimer::singleShot(20, [&] { ed.DoubleClick("BENCHGAME"); });
  WindowFixture::RunUntil([&] { return answeredAt != 0 && ed.Frame().Gate().IsFree(); }, 600000);
  const qint64 doneAt = clock.elapsed();
  stalls.Stop();
  ed.fx.cable.SetRealTimePacing(false);

  const std::uint64_t allMicros = ed.fx.cable.SimulatedMicros();
  std::printf("rows shown %u, area %u bytes, status \"%s\", messages %lld\n", rowsShown,
              FindTableEntryPtr("BENCHGAME")->igfDesc & 0x0FFFFFFF,
              ed.Frame().StatusText().toUtf8().constData(),
              static_cast<long long>(ed.Messages().size()));
  std::printf("opening (area of 241 pages read)  %8.3f s on the link, %8.3f s on the window\n",
              static_cast<double>(openMicros) / 1e6, static_cast<double>(openedAt - 20) / 1e3);
  std::printf("rebuild (first page, block chain) %8.3f s on the link, %8.3f s on the window\n",
              static_cast<double>(allMicros - openMicros) / 1e6,
              static_cast<double>(doneAt - answeredAt) / 1e3);
  std::printf("longest event-loop stall          %8.3f s\n",
              static_cast<double>(stalls.Longest()) / 1e3);
  std::printf("protocol faults: %zu\n", ed.fx.cable.ProtocolLog().size());
  return 0;
}
