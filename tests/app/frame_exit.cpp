// The ends of the program and the tray: Exit, tray Exit and Close share one routine that
// refuses while a job holds the cart and otherwise waits for the upload thread with the
// window still answering; the window hides into the tray only where there is one.
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QtTest>

#include "app/frame/CommandIds.h"
#include "app/frame/TrayIcon.h"
#include "link/LoaderSignals.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/Latch.h"

namespace {

Latch* g_latch = nullptr;

unsigned WaitForRelease(void*) {
  g_latch->Wait();
  return 0;
}

// A tray whose availability the test decides and whose clicks it makes.
class TestTray : public TrayIcon {
 public:
  explicit TestTray(bool available) : m_available(available) {}
  bool IsAvailable() const override { return m_available; }
  void Show() override { m_shown = true; }
  void Remove() override { m_shown = false; }
  void SetPicture(Picture picture) override { m_picture = picture; }
  Picture CurrentPicture() const override { return m_picture; }
  void StartAnimation(int) override { m_animating = true; }
  void StopAnimation() override { m_animating = false; }
  bool IsAnimating() const override { return m_animating; }
  void DoubleClick() { emit restoreRequested(); }
  bool Shown() const { return m_shown; }

 private:
  bool m_available;
  bool m_shown = false;
  bool m_animating = false;
  Picture m_picture = Picture::kNoLink;
};

}  // namespace

class FrameExitTest : public QObject {
  Q_OBJECT

 private slots:
  void everyEndIsRefusedWhileAJobHoldsTheCart_data() {
    QTest::addColumn<int>("route");
    QTest::newRow("File Exit") << cmd::kAppExit;
    QTest::newRow("tray Exit") << cmd::kTrayExit;
    QTest::newRow("Close") << 0;
  }
  void everyEndIsRefusedWhileAJobHoldsTheCart() {
    QFETCH(int, route);
    WindowFixture fx;
    QVERIFY(fx.frame);
    Latch latch;
    g_latch = &latch;
    QVERIFY(fx.frame->StartJob(kJobUpdate, WaitForRelease, nullptr));
    if (route == 0) {
      QCloseEvent close;
      QCoreApplication::sendEvent(fx.frame, &close);
      QVERIFY(!close.isAccepted());
    } else {
      fx.frame->RunCommand(route);
    }
    QVERIFY(!fx.frame->IsExiting());
    QCOMPARE(fx.startup.messages,
             QStringList{QStringLiteral("The cart is busy. Exit when the job has finished.")});
    QCOMPARE(fx.startup.lastCaption, QStringLiteral("Quarn Flash"));
    latch.Open();
    QVERIFY(WindowFixture::RunUntil([&] { return fx.frame->Gate().IsFree(); }));
    // Once the job has ended the same route ends the program.
    fx.frame->RunCommand(cmd::kAppExit);
    QVERIFY(fx.frame->IsExiting());
  }

  void exitDuringAnUploadToASilentGbaEndsWithinTheBound() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    auto tray = std::make_unique<TestTray>(true);
    TestTray* trayRef = tray.get();
    fx.frame->ReplaceTray(std::move(tray));
    fx.cable.SetGbaSilent(true);
    fx.cable.SetRealTimePacing(true);  // every silent read takes its real time-out
    QCOMPARE(fx.app->OpenDevice(), 1);
    fx.app->m_bLinkPresent = 1;
    QVERIFY(fx.frame->StartUpload());
    QTest::qWait(100);
    QVERIFY(fx.frame->UploadRunning());
    int ticks = 0;
    QTimer painter;
    connect(&painter, &QTimer::timeout, [&] { ++ticks; });
    painter.start(50);
    QElapsedTimer clock;
    clock.start();
    fx.frame->RunCommand(cmd::kAppExit);
    QVERIFY(clock.elapsed() < 11000);
    QVERIFY(fx.frame->IsExiting());
    QVERIFY(!fx.frame->UploadRunning());
    QVERIFY(!trayRef->Shown());
    QCOMPARE(fx.app->m_bLinkPresent.load(), 0u);
    QCOMPARE(g_bLoaderBusy.load(), 0u);
    QVERIFY(ticks > 0);  // the window kept answering while it waited
  }

  void withoutATrayTheWindowIsNeverHidden() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    fx.frame->ReplaceTray(std::make_unique<TestTray>(false));
    fx.frame->show();
    fx.frame->HideToTray();
    QVERIFY(fx.frame->isVisible());
  }

  void aTrayHidesTheWindowAndItsDoubleClickRestoresIt() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    auto tray = std::make_unique<TestTray>(true);
    TestTray* trayRef = tray.get();
    fx.frame->ReplaceTray(std::move(tray));
    QVERIFY(trayRef->Shown());
    fx.frame->HideToTray();
    QVERIFY(!fx.frame->isVisible());
    trayRef->DoubleClick();
    QVERIFY(fx.frame->isVisible());
    QVERIFY(!fx.frame->isMinimized());
  }

  void theAppEndsItsWindowBeforeItsLink() {
    auto fx = std::make_unique<WindowFixture>();
    QVERIFY(fx->frame);
    fx->cable.SetGbaSilent(true);
    QCOMPARE(fx->app->OpenDevice(), 1);
    fx->app->m_bLinkPresent = 1;
    QVERIFY(fx->frame->StartUpload());
    fx->app.reset();  // the window's threads are joined while the link is whole
    QCOMPARE(g_pMainFrame, nullptr);
    QCOMPARE(g_pApp, nullptr);
    QCOMPARE(g_pLink, nullptr);
  }
};

QTEST_MAIN(FrameExitTest)
#include "frame_exit.moc"
