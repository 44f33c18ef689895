// The window thread's longest stall while a 32 MB Update All runs (the monitor ticking every
// 500 ms beside it) and while Exit waits for the client upload to notice the end against a
// GBA that has gone silent. The cable keeps real time for the upload, so its reads wait out
// their time-outs as on a real line.
#include <QElapsedTimer>

#include "app/frame/CommandIds.h"
#include "bench/window/BenchWindow.h"
#include "cart/AddFile.h"
#include "link/LoaderSignals.h"

namespace {

constexpr std::size_t kGameBytes = 32u * 1024 * 1024;

void Report(const char* what, const bench_window::StallProbe& probe, qint64 wallMs) {
  std::printf("%-44s longest stall %5lld ms over %6lld ms (%d runs of a 5 ms timer)\n", what,
              static_cast<long long>(probe.LongestMs()), static_cast<long long>(wallMs),
              probe.Runs());
}

bool UpdateAllStall(bench_window::StallProbe& probe) {
  MonitorFixture fx;
  if (!fx.frame || !fx.TickToReady()) return false;
  auto game = MonitorFixture::Pattern(kGameBytes, 32);
  const char title[] = "STALLBENCH";
  std::copy(title, title + sizeof title - 1, game.begin() + 0xA0);
  if (AddFileToCart(fx.MakeFile("big.gba", game)) != 1) return false;
  fx.frame->Timer()->start();
  QElapsedTimer clock;
  clock.start();
  probe.Start();
  fx.frame->RunCommand(cmd::kUpdateAll);
  const bool settled = fx.Settle(600000);
  probe.Stop();
  fx.frame->Timer()->stop();
  Report("Update All of a 32 MB game", probe, clock.elapsed());
  std::printf("%-44s %.1f s on the cable's clock\n", "",
              static_cast<double>(fx.window.cable.SimulatedMicros()) / 1e6);
  return settled;
}

bool ExitStall(bench_window::StallProbe& probe) {
  MonitorFixture fx;
  if (!fx.frame) return false;
  auto& cable = fx.window.cable;
  cable.SetGbaSilent(true);
  cable.SetRealTimePacing(true);
  if (fx.App().OpenDevice() != 1) return false;
  fx.App().m_bLinkPresent = 1;
  if (!fx.frame->StartUpload()) return false;
  bench_window::RunFor(200);
  QElapsedTimer clock;
  clock.start();
  probe.Start();
  fx.frame->RunCommand(cmd::kAppExit);
  probe.Stop();
  Report("Exit waiting for the upload on a silent GBA", probe, clock.elapsed());
  return !fx.frame->UploadRunning();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  bench_window::StallProbe probe;
  const bool update = UpdateAllStall(probe);
  const bool exit = ExitStall(probe);
  std::printf(
      "limit: a stall stays well under the 500 ms tick; a link wait never runs on the "
      "window thread\n");
  return update && exit ? 0 : 1;
}
