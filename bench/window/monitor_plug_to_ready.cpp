// From the cable plugged in (a fresh cart, the GBA in its BIOS) to a cart ready in the
// window: the client upload, the splash-free connection, the settling ticks, the cart found,
// the loader and default logo written and the tables read. Ticks are driven back to back;
// the time a user waits adds 500 ms a tick.
#include "bench/window/BenchWindow.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  constexpr int kRuns = 5;
  for (int run = 0; run < kRuns; ++run) {
    MonitorFixture fx;
    if (!fx.frame) return 1;
    fx.window.cable.ResetCounters();
    QElapsedTimer clock;
    clock.start();
    int ticks = 0;
    while (!(fx.App().m_bCartFound != 0 && fx.frame->MenuMode() == 2) && ticks < 20) {
      fx.Tick();
      ++ticks;
    }
    const double wall = static_cast<double>(clock.elapsed()) / 1000.0;
    const double link = static_cast<double>(fx.window.cable.SimulatedMicros()) / 1e6;
    std::printf(
        "plug to ready, run %d: %2d ticks  wall %6.3f s  link (simulated) %6.3f s  "
        "user's wait about %6.3f s\n",
        run + 1, ticks, wall, link, link + 0.5 * (ticks - 1));
  }
  return 0;
}
