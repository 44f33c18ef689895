// Every route into the cart asks the one job gate: menus and buttons, the keys, the game
// pop-up menu, a drop, a double click in the cart list and the outlook bar. While a job
// holds the cart none of them runs; once it has ended each does again. And one session on a
// line that keeps real time: a real Update All through the gate and the runner while the
// user presses every key, uses the pop-up menu, drops a file, double-clicks the list and
// tries to end the program; afterwards the cart holds both games and the save as it was.
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QtTest>

#include "app/frame/ClientPanes.h"
#include "app/frame/CommandIds.h"
#include "app/monitor/FrameMonitor.h"
#include "app/panes/OutBarView.h"
#include "cart/JobSignals.h"
#include "cart/PendingQueue.h"
#include "cart/SaveAreas.h"
#include "link/LoaderSignals.h"
#include "tests/app/CartWindow.h"
#include "tests/support/Latch.h"

using cartwindow::CartWindow;
using testimages::Bytes;
using testimages::MakeGame;
using testimages::Pattern;

namespace {

Latch* g_latch = nullptr;
unsigned HoldTheCart(void*) {
  g_latch->Wait();
  return 0;
}

// A click on the row's name selects it; the double click opens its IGF settings.
void DoubleClickRow(CNewQuarnView& view, int row) {
  listex::ListRect label;
  view.GetCellRect(row, 0, listex::LVIR_LABEL, label);
  const QPoint at((label.left + label.right) / 2, (label.top + label.bottom) / 2);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
}

// The routes of the session, as a user takes them. Each asks a question, opens a dialog or
// changes the list when it runs; none may while the cart is held.
enum class Route {
  kMenuAdd,
  kButtonBackupSave,
  kKeyF2,
  kKeyF3,
  kKeyCtrlV,
  kKeyShiftInsert,
  kKeyDelete,
  kPopupDelete,
  kPopupChangeName,
  kPopupSaveSize,
  kPopupBackupSave,
  kDrop,
  kDoubleClick,
  kOutlook,
};

const char* RouteName(Route route) {
  static const char* const kNames[] = {"menu Add",
                                       "button Backup Save",
                                       "F2",
                                       "F3",
                                       "Ctrl+V",
                                       "Shift+Insert",
                                       "Delete",
                                       "pop-up Delete",
                                       "pop-up Change Name",
                                       "pop-up Save Size",
                                       "pop-up Backup Save",
                                       "drop",
                                       "double click",
                                       "outlook bar"};
  return kNames[static_cast<int>(route)];
}

void Take(CartWindow& w, Route route, const QString& dropped) {
  CMainFrame& frame = w.Frame();
  switch (route) {
    case Route::kMenuAdd:
      frame.Action(cmd::kFileAdd)->trigger();
      break;
    case Route::kButtonBackupSave:
      frame.Action(cmd::kBackupSave)->trigger();
      break;
    case Route::kKeyF2:
      QTest::keyClick(&frame, Qt::Key_F2);
      break;
    case Route::kKeyF3:
      QTest::keyClick(&frame, Qt::Key_F3);
      break;
    case Route::kKeyCtrlV:
      QTest::keyClick(&frame, Qt::Key_V, Qt::ControlModifier);
      break;
    case Route::kKeyShiftInsert:
      QTest::keyClick(&frame, Qt::Key_Insert, Qt::ShiftModifier);
      break;
    case Route::kKeyDelete:
      QTest::keyClick(&frame, Qt::Key_Delete);
      break;
    case Route::kPopupDelete:
      frame.Action(cmd::kPopupDelete)->trigger();
      break;
    case Route::kPopupChangeName:
      frame.Action(cmd::kPopupChangeName)->trigger();
      break;
    case Route::kPopupSaveSize:
      frame.Action(cmd::kPopupSaveSize)->trigger();
      break;
    case Route::kPopupBackupSave:
      frame.Action(cmd::kPopupBackupSave)->trigger();
      break;
    case Route::kDrop:
      cartwindow::DropOnWindow(frame, dropped);
      break;
    case Route::kDoubleClick:
      DoubleClickRow(w.View(), 1);  // the queued game: its IGF settings open
      break;
    case Route::kOutlook:
      frame.OnOutBarNotify(1);
      break;
  }
  QTest::qWait(20);  // a drop's files are added once it has ended
}

// What the session has: a committed game with a save, a pending game, both listed with the
// committed one checked and selected.
bool PrepareSession(CartWindow& w, const Bytes& save) {
  const QString kept = w.Game("kept.gba", {"KEPT", 160 * 1024, 1, true, true});
  if (!w.Commit({kept})) return false;
  if (WriteSave("KEPT", save.data(), static_cast<std::uint32_t>(save.size())) != 1) return false;
  if (AddFileToCart(w.Game("queued.gba", {"QUEUED", 256 * 1024, 2}).toStdString()) != 1)
    return false;
  w.View().ShowList(0);
  w.Check({"KEPT"});
  w.Select({"KEPT"});
  return true;
}

// What a route may leave: a question or dialog, a message, a file queued, the table changed
// (a delete), the other list shown.
struct Traces {
  int asked = 0;
  int messages = 0;
  std::size_t pending = 0;
  FileTable table;
  int kind = 0;
  bool operator==(const Traces&) const = default;
};

Traces TracesOf(CartWindow& w) {
  return {static_cast<int>(w.Prompted().asked.size()), static_cast<int>(w.Messages().size()),
          g_pPendingFiles.size(), g_FileTable, w.View().ShownKind()};
}

}  // namespace

class FrameRoutesTest : public QObject {
  Q_OBJECT

 private slots:
  void everyRouteWaitsForTheGate_data() {
    QTest::addColumn<int>("route");
    for (int r = 0; r <= static_cast<int>(Route::kOutlook); ++r)
      QTest::newRow(RouteName(static_cast<Route>(r))) << r;
  }
  void everyRouteWaitsForTheGate() {
    QFETCH(int, route);
    CartWindow w;
    QVERIFY(w.Ready());
    const Bytes save = Pattern(64 * 1024, 9);
    QVERIFY(PrepareSession(w, save));
    w.Frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.Frame()));
    const QString dropped = w.Game("dropped.gba", {"DROPPED", 40 * 1024, 3});

    // Held by a job: nothing runs, nothing is asked, nothing is added, the list stays.
    Latch latch;
    g_latch = &latch;
    QVERIFY(w.Frame().StartJob(kJobBackup, HoldTheCart, nullptr));
    const Traces before = TracesOf(w);
    Take(w, static_cast<Route>(route), dropped);
    QVERIFY2(TracesOf(w) == before, RouteName(static_cast<Route>(route)));
    latch.Open();
    QVERIFY(w.Settle());
    w.Frame().SetMenuState(2);
    w.View().ShowList(0);
    w.Check({"KEPT"});
    w.Select({"KEPT"});

    // Free: the same route runs (every question answered No, every dialog cancelled).
    Take(w, static_cast<Route>(route), dropped);
    QVERIFY(w.Settle());
    QVERIFY2(!(TracesOf(w) == before), RouteName(static_cast<Route>(route)));
  }

  // Ctrl+V and Shift+Insert erase a save from the window, but a text field with the focus
  // takes them as paste first.
  void pasteInATextFieldIsNoDeleteSave() {
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(PrepareSession(w, Pattern(64 * 1024, 9)));
    w.Frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.Frame()));
    auto* field = new QLineEdit(w.Frame().centralWidget());
    field->show();
    field->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), QStringLiteral("pasted"));
    QVERIFY(w.Prompted().asked.isEmpty());
    // Elsewhere the key asks before it erases the save.
    w.View().setFocus();
    QTest::keyClick(&w.Frame(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.Prompted().asked.size(), 1);
    QCOMPARE(w.Prompted().asked.first().kind, QStringLiteral("yesno"));
  }

  void aRealUpdateAllHoldsEveryRouteAndTheCartComesOutWhole() {
    CartWindow w;
    QVERIFY(w.Ready());
    const Bytes save = Pattern(64 * 1024, 9);
    QVERIFY(PrepareSession(w, save));
    w.Frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.Frame()));
    const QString dropped = w.Game("dropped.gba", {"DROPPED", 40 * 1024, 3});
    w.fx.cable.SetRealTimePacing(true);  // the job takes its real time on the line

    w.Frame().RunCommand(cmd::kUpdateAll);
    QCOMPARE(w.Frame().Gate().HeldBy(), JobGate::Holder::kJob);
    const int asked = w.Prompted().asked.size();
    for (int r = 0; r <= static_cast<int>(Route::kOutlook); ++r) {
      Take(w, static_cast<Route>(r), dropped);
    }
    w.Frame().RunCommand(cmd::kAppExit);
    QCloseEvent close;
    QCoreApplication::sendEvent(&w.Frame(), &close);
    QVERIFY(!close.isAccepted());
    QVERIFY(!w.Frame().IsExiting());
    QVERIFY(w.Frame().Gate().HeldBy() == JobGate::Holder::kJob);  // still writing
    QCOMPARE(w.Prompted().asked.size(), asked);
    QCOMPARE(w.Messages().count("The cart is busy. Exit when the job has finished."), 2);

    QVERIFY(w.Settle());
    QCOMPARE(w.Frame().Runner().Outcome(), JobOutcome::kDone);
    w.fx.cable.SetRealTimePacing(false);
    w.Refresh();
    FileTableEntry kept;
    FileTableEntry queued;
    QCOMPARE(FindTableEntry("KEPT", kept), 1);
    QCOMPARE(FindTableEntry("QUEUED", queued), 1);
    QVERIFY(!kept.IsPending());
    QVERIFY(!queued.IsPending());
    QCOMPARE(w.ChainData(queued.romPage, queued.size), MakeGame({"QUEUED", 256 * 1024, 2}));
    QCOMPARE(w.PagesData(kept.savePage, 32), save);
    QVERIFY(g_pPendingFiles.empty());
    QCOMPARE(FindTableEntry("DROPPED", queued), 0);
    QCOMPARE(w.fx.cable.ProtocolLog(), std::vector<std::string>{});

    // Now the program ends, and no thread is left behind.
    w.Frame().RunCommand(cmd::kAppExit);
    QVERIFY(w.Frame().IsExiting());
    QVERIFY(!w.Frame().UploadRunning());
    QVERIFY(!w.Frame().Runner().Joinable());
    QVERIFY(w.Frame().Monitor().Monitor().Idle());
  }
};

QTEST_MAIN(FrameRoutesTest)
#include "frame_routes.moc"
