// The job gate: a job or the upload holds every route into the cart from the window thread
// until the window has seen it end; the completion runs only after the end is reported.
#include <QAction>
#include <QMessageBox>
#include <QMimeData>
#include <QtTest>

#include <atomic>
#include <stdexcept>

#include "app/MessageBoxes.h"
#include "app/cartview/NewQuarnView.h"
#include "app/frame/ClientPanes.h"
#include "app/frame/CommandIds.h"
#include "app/frame/CommandTable.h"
#include "app/panes/OutBarView.h"
#include "link/UserMessages.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/Latch.h"

namespace {

// The job functions take only a void*, passed as null here, so the latch they wait on is reached
// through this global. Each test sets it before starting a job.
Latch* g_latch = nullptr;
unsigned WaitOnLatch(void*) {
  g_latch->Wait();
  return 0;
}
unsigned Throws(void*) {
  // Thrown on the job's thread. The tests expect a kFailed outcome and a free gate afterwards.
  throw std::runtime_error("no more memory for the table");
}
unsigned ShowsAMessage(void*) {
  // Raises a message box from the job's thread while the window is waiting for that job.
  ShowMessageBox("A job's message", "Quarn Flash");
  return 0;
}

QMimeData* LocalFileDrag() {
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/game.gba"))});
  return data;
}

// Sends a synthetic drag-enter with one local file URL and reports whether the window accepted it.
// The data outlives the event.
bool DragAccepted(CMainFrame* frame) {
  std::unique_ptr<QMimeData> data(LocalFileDrag());
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(frame, &enter);
  return enter.isAccepted();
}

}  // namespace

class FrameGateTest : public QObject {
  Q_OBJECT

 private slots:
  void aJobHoldsEveryRouteUntilTheWindowHasSeenItsEnd() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    fx.frame->SetMenuState(2);
    int completions = 0;
    JobSnapshot seen;
    fx.frame->SetJobCompletion([&](const JobSnapshot& ended) {
      ++completions;
      seen = ended;
      // Inside the completion the gate is still held, and it opens only afterwards.
      QVERIFY(!fx.frame->Gate().IsFree());  // the gate opens after the completion
      fx.frame->SetMenuState(2);
    });
    Latch latch;
    g_latch = &latch;
    QVERIFY(DragAccepted(fx.frame));
    QVERIFY(fx.frame->StartJob(kJobDelete, WaitOnLatch, nullptr));
    QCOMPARE(fx.frame->Gate().HeldBy(), JobGate::Holder::kJob);
    // While a job holds the gate, a second job and an upload are both refused.
    QVERIFY(!fx.frame->StartJob(kJobUpdate, WaitOnLatch, nullptr));
    QVERIFY(!fx.frame->StartUpload());

    // Every action follows the gate at once; only the always-enabled ones stay.
    for (const CommandRow& row : CommandTable()) {
      // The held context: mode 2, no original cart, gate not free, no restore marker.
      CommandContext held{2, false, false, false};
      const bool expected = row.handler != nullptr && IsEnabledIn(row.enabling, held);
      QVERIFY2(fx.frame->Action(row.id)->isEnabled() == expected, QByteArray::number(row.id));
    }
    QVERIFY(!DragAccepted(fx.frame));
    const int kindBefore = g_pCartView->ShownKind();
    // 1 - kindBefore asks for the other of two kinds, 0 or 1. A held gate must ignore the request.
    fx.frame->OnOutBarNotify(1 - kindBefore);
    QCOMPARE(g_pCartView->ShownKind(), kindBefore);

    // The job stays held however long the window runs: no completion before its end.
    QTest::qWait(600);
    QCOMPARE(completions, 0);
    latch.Open();
    // The gate is free only after the window has processed the job's end, which is also when the
    // completion runs.
    QVERIFY(WindowFixture::RunUntil([&] { return fx.frame->Gate().IsFree(); }));
    QCOMPARE(completions, 1);
    QCOMPARE(seen.job, kJobDelete);
    QCOMPARE(seen.outcome, JobOutcome::kDone);
    // By then the runner thread has been joined.
    QVERIFY(!fx.frame->Runner().Joinable());
    QVERIFY(DragAccepted(fx.frame));
    fx.frame->OnOutBarNotify(1);
    QCOMPARE(g_pCartView->ShownKind(), 1);
  }

  void aThrowingJobFreesTheGate() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    JobOutcome outcome = JobOutcome::kNone;
    fx.frame->SetJobCompletion([&](const JobSnapshot& ended) { outcome = ended.outcome; });
    QVERIFY(fx.frame->StartJob(kJobFormat, Throws, nullptr));
    QVERIFY(WindowFixture::RunUntil([&] { return fx.frame->Gate().IsFree(); }));
    QCOMPARE(outcome, JobOutcome::kFailed);
    // The format flag is cleared even though the job threw.
    QCOMPARE(g_bFormatBusy.load(), 0u);
  }

  void withoutACompletionTheCartCommandsComeBack() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    QVERIFY(fx.frame->StartJob(kJobBackup, Throws, nullptr));
    QVERIFY(WindowFixture::RunUntil([&] { return fx.frame->Gate().IsFree(); }));
    // With no completion set, the cart commands return to mode 2 and the job id is reset to none.
    QCOMPARE(fx.frame->MenuMode(), 2);
    QCOMPARE(g_nJob.load(), static_cast<int>(kJobNone));
  }

  // A job's message box waits on the window thread while the window waits for the job:
  // neither blocks the other.
  void aWorkerMessageBoxDuringTheWaitDoesNotDeadlock() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    InstallMessageBoxes();
    int boxes = 0;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
      // Polls every 50 ms for a modal box and accepts it, standing in for the user.
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        QCOMPARE(box->text(), QStringLiteral("A job's message"));
        ++boxes;
        box->accept();
      }
    });
    closer.start(50);
    QVERIFY(fx.frame->StartJob(kJobDump, ShowsAMessage, nullptr));
    QVERIFY(WindowFixture::RunUntil([&] { return fx.frame->Gate().IsFree(); }, 5000));
    QCOMPARE(boxes, 1);
    // Clears the handler installed above.
    quarn::SetMessageBoxHandler({});
  }

  void statusTextFromAnotherThreadEndsWithTheLatest() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    // 501 texts are written from another thread, and only the last must remain.
    std::thread writer([] {
      for (int i = 0; i <= 500; ++i)
        ShowStatusText("step " + std::to_string(i));
    });
    writer.join();
    // Text from another thread arrives later, through the event loop, so it is polled for up to
    // 2000 ms.
    QVERIFY(WindowFixture::RunUntil([&] { return fx.frame->StatusText() == "step 500"; }, 2000));
    ShowStatusText("from the window thread");
    // Text set from the window thread takes effect at once.
    QCOMPARE(fx.frame->StatusText(), QStringLiteral("from the window thread"));
  }
};

QTEST_MAIN(FrameGateTest)
#include "frame_gate.moc"
