// The window never waits on the link: while a silent GBA keeps the monitor's check in its
// time-outs (real time, paced), queued events and repaints run before the check's result; a
// command that meets the check runs after it, and the menus do not flicker meanwhile.
#include <QtTest>

#include "app/frame/CommandIds.h"
#include "link/LoaderSignals.h"
#include "tests/app/MonitorFixture.h"

namespace {

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

class MonitorFreezeTest : public QObject {
  Q_OBJECT

 private slots:
  void aSilentGbaNeverHoldsTheWindow() {
    MonitorFixture fx;
    QVERIFY(fx.TickToReady());
    auto& cable = fx.window.cable;
    cable.SetRealTimePacing(true);
    cable.SetGbaSilent(true);
    PaintCounter counter;
    fx.frame->installEventFilter(&counter);

    fx.frame->OnTimer(25);  // the check pings a GBA that does not answer
    bool queuedRan = false;
    QTimer::singleShot(0, [&] { queuedRan = true; });
    fx.frame->update();
    QVERIFY(WindowFixture::RunUntil([&] { return queuedRan && counter.paints > 0; }, 2000));
    QCOMPARE(fx.App().m_bClientRunning.load(), 1u);  // the check's result has not come yet
    QVERIFY(!fx.Monitor().Idle());
    QVERIFY(fx.frame->Action(cmd::kRefresh)->isEnabled());  // no flicker while it runs

    cable.Unplug();  // the remaining pings fail at once
    QVERIFY(fx.Settle(10000));
    QCOMPARE(fx.App().m_bClientRunning.load(), 0u);
    QCOMPARE(fx.frame->MenuMode(), 0);
    fx.frame->removeEventFilter(&counter);
    cable.ClearProtocolLog();
  }

  // Exit waits for the check, the window painting, and ends once the check has ended.
  void exitDuringASilentCheckWaitsForItWithTheWindowAnswering() {
    MonitorFixture fx;
    QVERIFY(fx.TickToReady());
    auto& cable = fx.window.cable;
    cable.SetRealTimePacing(true);
    cable.SetGbaSilent(true);
    fx.frame->OnTimer(25);
    QVERIFY(!fx.Monitor().Idle());
    int ticks = 0;
    QTimer painter;
    connect(&painter, &QTimer::timeout, [&] {
      if (++ticks == 10) cable.Unplug();  // the check then ends within one time-out
    });
    painter.start(20);
    fx.frame->RunCommand(cmd::kAppExit);
    QVERIFY(fx.frame->IsExiting());
    QVERIFY(ticks >= 10);
    QVERIFY(fx.Monitor().Idle());
    cable.ClearProtocolLog();
  }

  // While the client upload holds the cart the ticks show its steps, and nothing else.
  void theUploadShowsItsStepsWhileItRuns() {
    MonitorFixture fx;
    auto& cable = fx.window.cable;
    cable.SetRealTimePacing(true);
    cable.SetReadLatencyMicros(300000);
    fx.frame->OnTimer(25);  // the cable is there: the upload starts
    QVERIFY(WindowFixture::RunUntil([&] { return fx.frame->UploadRunning(); }, 5000));
    QVERIFY(WindowFixture::RunUntil([] { return g_nLoaderStep.load() == 3; }, 5000));
    fx.frame->OnTimer(25);
    QCOMPARE(fx.frame->StatusText(), QStringLiteral("Begin to handshake with GBA..."));
    QCOMPARE(fx.frame->Gate().HeldBy(), JobGate::Holder::kUpload);
    QCOMPARE(fx.frame->MenuMode(), 0);
    cable.SetRealTimePacing(false);
    QVERIFY(fx.TickToReady());
  }

  void aPulledCableIsSeenAtOnce() {
    MonitorFixture fx;
    QVERIFY(fx.TickToReady());
    fx.window.cable.SetRealTimePacing(true);
    fx.window.cable.Unplug();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(fx.Tick());
    QVERIFY(clock.elapsed() < 2000);
    QCOMPARE(fx.frame->StatusText(), QStringLiteral("GBA Line is not connected!"));
    QCOMPARE(fx.sounds.last(), QStringLiteral("tick.wav"));
    QVERIFY(!fx.frame->isVisible());
  }

  void aCommandMeetingTheCheckRunsAfterIt() {
    MonitorFixture fx;
    QVERIFY(fx.TickToReady());
    auto& cable = fx.window.cable;
    cable.SetRealTimePacing(true);
    cable.SetReadLatencyMicros(200000);  // every read takes a fifth of a second
    fx.frame->OnTimer(25);
    QCOMPARE(fx.frame->Gate().HeldBy(), JobGate::Holder::kLinkTask);
    fx.frame->SetStatusText(QStringLiteral("before"));
    fx.frame->RunCommand(cmd::kRefresh);
    QCOMPARE(fx.frame->StatusText(), QStringLiteral("before"));  // not run beside the check
    cable.SetRealTimePacing(false);
    QVERIFY(fx.Settle());
    QCOMPARE(fx.frame->StatusText(), QStringLiteral("Total:1024Mb, Free:1024Mb"));
    QCOMPARE(fx.frame->MenuMode(), 2);
  }
};

QTEST_MAIN(MonitorFreezeTest)
#include "monitor_freeze.moc"
