// The longest time the window's event loop went without running while the monitor ticks
// every 500 ms against a GBA that has gone silent (each ping waits out its 3 s read
// time-out in real time) and against a pulled cable.
#include "bench/window/BenchWindow.h"

namespace {

constexpr int kWatchMs = 8000;

void Report(const char* what, const bench_window::StallProbe& probe) {
  std::printf("%-36s longest stall %5lld ms  (%d runs of a 5 ms timer in %d s)\n", what,
              static_cast<long long>(probe.LongestMs()), probe.Runs(), kWatchMs / 1000);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  bench_window::StallProbe probe;
  {
    MonitorFixture fx;
    if (!fx.frame || !fx.TickToReady()) return 1;
    auto& cable = fx.window.cable;
    cable.SetRealTimePacing(true);
    fx.frame->Timer()->start();

    cable.SetGbaSilent(true);
    probe.Start();
    bench_window::RunFor(kWatchMs);
    probe.Stop();
    Report("silent GBA (link, client and cart up)", probe);

    cable.SetGbaSilent(false);
    cable.Unplug();
    probe.Start();
    bench_window::RunFor(kWatchMs);
    probe.Stop();
    Report("pulled cable", probe);
    fx.frame->Timer()->stop();
    fx.Settle();
  }
  return 0;
}
