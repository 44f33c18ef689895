// Every route into the cart asks the one job gate: menus and buttons, the keys, the game
// pop-up menu, a drop, a double click in the cart list, a row drop and the outlook bar. While
// a job holds the cart none of them runs, and the status line says why; once it has ended
// each does again. One that meets the monitor's link check runs once the check has ended.
// A route kept for the check acts on the rows the user had picked when taking it, not on
// those picked while it waits; a game gone meanwhile opens nothing, and the status line says
// why.
// And one session on a line that keeps real time: a real Update All through the gate and the
// runner while the user presses every key, uses the pop-up menu, drops a file, double-clicks
// the list and tries to end the program; afterwards the cart holds both games and the save as
// it was.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QScopeGuard>
#include <QtTest>

#include <map>

#include "app/dialogs/IgfDialogState.h"
#include "app/dialogs/NameDlg.h"
#include "app/dialogs/SaveSizeDlg.h"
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

// The middle of a row's name, in the list's viewport.
QPoint RowLabel(CNewQuarnView& view, int row) {
  listex::ListRect label;
  view.GetCellRect(row, 0, listex::LVIR_LABEL, label);
  return {(label.left + label.right) / 2, (label.top + label.bottom) / 2};
}

// A click on the row's name selects it; the double click opens its IGF settings.
void DoubleClickRow(CNewQuarnView& view, int row) {
  const QPoint at = RowLabel(view, row);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
}

// The selected first row dragged onto the second: it moves below it.
void DragFirstRowDown(CNewQuarnView& view) {
  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, RowLabel(view, 0));
  QTest::mouseMove(view.viewport(), RowLabel(view, 1));
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, RowLabel(view, 1));
}

// A click on an item of the outlook bar.
void ClickOutlookItem(CMainFrame& frame, int index) {
  OutBarView& bar = *frame.Panes().OutlookBar();
  QTest::mouseClick(bar.viewport(), Qt::LeftButton, {},
                    bar.visualItemRect(bar.item(index)).center());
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
  kRowDrop,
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
                                       "outlook bar",
                                       "row drop"};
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
      ClickOutlookItem(frame, 1);
      break;
    case Route::kRowDrop:
      DragFirstRowDown(w.View());
      break;
  }
  QTest::qWait(20);  // a drop's files are added once it has ended
}

// What the session has: a committed game with a save, a pending game, both listed with the
// committed one checked and selected, in the active window.
bool PrepareSession(CartWindow& w, const Bytes& save) {
  const QString kept = w.Game("kept.gba", {"KEPT", 160 * 1024, 1, true, true});
  if (!w.Commit({kept})) return false;
  if (WriteSave("KEPT", save.data(), static_cast<std::uint32_t>(save.size())) != 1) return false;
  if (AddFileToCart(w.Game("queued.gba", {"QUEUED", 256 * 1024, 2}).toStdString()) != 1)
    return false;
  w.View().ShowList(0);
  w.Check({"KEPT"});
  w.Select({"KEPT"});
  w.Frame().activateWindow();
  return QTest::qWaitForWindowActive(&w.Frame());
}

// Starts the monitor's link check on a line slow enough that it holds the cart while the
// test goes on; true when it does.
bool HoldTheLinkCheck(CartWindow& w) {
  w.fx.cable.SetRealTimePacing(true);
  w.fx.cable.SetReadLatencyMicros(200000);  // every read takes a fifth of a second
  w.Frame().OnTimer(25);
  return w.Frame().Gate().HeldBy() == JobGate::Holder::kLinkTask;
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

// The routes outside the command table, as test rows.
void OtherRoutes() {
  QTest::addColumn<int>("route");
  for (const Route r : {Route::kDrop, Route::kDoubleClick, Route::kOutlook, Route::kRowDrop})
    QTest::newRow(RouteName(r)) << static_cast<int>(r);
}

QStringList ListedNames(const CNewQuarnView& view) {
  QStringList names;
  for (int row = 0; row < view.GetItemCount(); ++row)
    names << QString::fromStdString(view.GetItemText(row, 0));
  return names;
}

Traces TracesOf(CartWindow& w) {
  return {static_cast<int>(w.Prompted().asked.size()), static_cast<int>(w.Messages().size()),
          g_pPendingFiles.size(), g_FileTable, w.View().ShownKind()};
}

// Lets the link check end, and what it kept run and end too.
bool EndTheLinkCheck(CartWindow& w) {
  w.fx.cable.SetRealTimePacing(false);
  return w.Settle() && w.Settle();
}

// The user picks another row while a route waits: a click selects QUEUED alone, and its
// check box is ticked in place of KEPT's.
void PickQueuedInstead(CartWindow& w) {
  QTest::mouseClick(w.View().viewport(), Qt::LeftButton, {}, RowLabel(w.View(), 1));
  w.Check({"QUEUED"});
}

// Answers the rename dialog by noting the name it shows (and cancelling) and the save-size
// dialog by choosing 1 Mb.
std::function<int(QDialog&)> NoteOrResize(QStringList& seen) {
  return [&seen](QDialog& d) {
    if (auto* rename = dynamic_cast<CNameDlg*>(&d)) {
      seen << rename->NameField()->text();
      return static_cast<int>(QDialog::Rejected);
    }
    if (auto* size = dynamic_cast<CSaveSizeDlg*>(&d)) {
      size->SizeBox()->setEditText(QStringLiteral("1Mb"));
      size->OnOK();
      return size->result();
    }
    return static_cast<int>(QDialog::Rejected);
  };
}

// The two games' entries as they are now (a free entry for one that is gone).
std::map<std::string, FileTableEntry> Games() {
  std::map<std::string, FileTableEntry> games;
  for (const char* game : {"KEPT", "QUEUED"})
    FindTableEntry(game, games[game]);
  return games;
}

// Everything that names the game a command worked on: what it asked (questions, suggested
// files), what its dialogs showed, its messages, and which of the two games it changed or
// removed.
QString WorkedOn(CartWindow& w, const QStringList& seen,
                 const std::map<std::string, FileTableEntry>& before) {
  QStringList named = seen + w.Messages();
  for (const ScriptedPrompts::Asked& asked : w.Prompted().asked)
    named << asked.text << asked.detail;
  for (const auto& [game, entry] : Games()) {
    if (!(entry == before.at(game))) named << QString::fromStdString(game + " changed");
  }
  return named.join(u'|');
}

}  // namespace

class FrameRoutesTest : public QObject {
  Q_OBJECT

 private slots:
  void everyRouteWaitsForTheGate_data() {
    QTest::addColumn<int>("route");
    for (int r = 0; r <= static_cast<int>(Route::kRowDrop); ++r)
      QTest::newRow(RouteName(static_cast<Route>(r))) << r;
  }
  void everyRouteWaitsForTheGate() {
    QFETCH(int, route);
    CartWindow w;
    QVERIFY(w.Ready());
    const Bytes save = Pattern(64 * 1024, 9);
    QVERIFY(PrepareSession(w, save));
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

  // The monitor's link check holds the cart only briefly: a drop, a double click, a row drop
  // or an outlook-bar click that meets it is kept, and done once the check has ended.
  void theRoutesMeetingTheLinkCheckRunAfterIt_data() { OtherRoutes(); }
  void theRoutesMeetingTheLinkCheckRunAfterIt() {
    QFETCH(int, route);
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(PrepareSession(w, Pattern(64 * 1024, 9)));
    const QString dropped = w.Game("dropped.gba", {"DROPPED", 40 * 1024, 3});
    QVERIFY(HoldTheLinkCheck(w));
    const Traces before = TracesOf(w);
    Take(w, static_cast<Route>(route), dropped);
    QCOMPARE(w.Frame().Gate().HeldBy(), JobGate::Holder::kLinkTask);
    QVERIFY(TracesOf(w) == before);  // nothing beside the check
    w.fx.cable.SetRealTimePacing(false);
    QVERIFY(w.Settle());
    QVERIFY(w.Settle());  // the kept route has run, and what it started has ended

    switch (static_cast<Route>(route)) {
      case Route::kDrop:
        QCOMPARE(g_pPendingFiles.size(), before.pending + 1);
        break;
      case Route::kDoubleClick:
        QCOMPARE(static_cast<int>(w.Prompted().asked.size()), before.asked + 1);
        QCOMPARE(w.Prompted().asked.last().kind, QStringLiteral("dialog"));
        break;
      case Route::kOutlook:
        QCOMPARE(w.View().ShownKind(), 1);
        QCOMPARE(w.Frame().Panes().OutlookBar()->currentRow(), 1);
        break;
      default:
        QCOMPARE(ListedNames(w.View()), (QStringList{"QUEUED", "KEPT"}));
        QVERIFY(!(g_FileTable == before.table));
        break;
    }
  }

  // The user double-clicks the queued game, then clicks the committed one before the check
  // has ended: the queued game's IGF settings open.
  void aKeptDoubleClickOpensTheGameDoubleClicked() {
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(PrepareSession(w, Pattern(64 * 1024, 9)));
    QString opened;
    w.Prompted().dialogs.push_back([&opened](QDialog&) {
      opened = QString::fromStdString(g_szIgfGameName);
      return static_cast<int>(QDialog::Rejected);
    });
    QVERIFY(HoldTheLinkCheck(w));
    DoubleClickRow(w.View(), 1);  // QUEUED
    QTest::mouseClick(w.View().viewport(), Qt::LeftButton, {}, RowLabel(w.View(), 0));
    QCOMPARE(w.View().GetSelectedNames(), std::vector<std::string>{"KEPT"});
    QCOMPARE(w.Frame().Gate().HeldBy(), JobGate::Holder::kLinkTask);
    QVERIFY(w.Prompted().asked.isEmpty());
    QVERIFY(EndTheLinkCheck(w));
    QCOMPARE(w.Prompted().asked.size(), 1);
    QCOMPARE(w.Prompted().asked.first().detail, QStringLiteral("CIGFDialog"));
    QCOMPARE(opened, QStringLiteral("QUEUED"));
  }

  // A command given just before the double click, and kept with it, takes the game away:
  // renamed, or dropped with the other waiting changes by Refresh. Nothing opens, and the
  // status line says the game is not there.
  void aKeptDoubleClickOnAGameGoneMeanwhileOpensNothing_data() {
    QTest::addColumn<int>("command");
    QTest::newRow("renamed") << cmd::kChangeName;
    QTest::newRow("dropped by Refresh") << cmd::kRefresh;
  }
  void aKeptDoubleClickOnAGameGoneMeanwhileOpensNothing() {
    QFETCH(int, command);
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(PrepareSession(w, Pattern(64 * 1024, 9)));
    w.Check({"QUEUED"});
    w.Prompted().dialogs.push_back([](QDialog& d) {
      auto& rename = dynamic_cast<CNameDlg&>(d);
      rename.NameField()->setText(QStringLiteral("RENAMED"));
      rename.OnOK();
      return rename.result();
    });
    w.Prompted().okCancel.push_back(true);  // Refresh: the waiting changes may go
    QVERIFY(HoldTheLinkCheck(w));
    w.Frame().Action(command)->trigger();
    DoubleClickRow(w.View(), 1);  // QUEUED
    QVERIFY(w.Prompted().asked.isEmpty());
    QVERIFY(EndTheLinkCheck(w));
    QVERIFY(!IsNameInTable("QUEUED"));
    for (const ScriptedPrompts::Asked& asked : w.Prompted().asked)
      QVERIFY(asked.detail != QStringLiteral("CIGFDialog"));
    QVERIFY(w.Messages().isEmpty());
    QCOMPARE(w.Frame().StatusText(), QStringLiteral("File  QUEUED not exist!..."));
  }

  // The commands on the checked rows (keys, menus, buttons) and on the selected rows (the
  // pop-up menu), given on KEPT while the check runs: the user then picks QUEUED, and the
  // command still works on KEPT.
  void aKeptCommandWorksOnTheRowsPickedWhenGiven_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QKeySequence>("key");  // empty: the menu item, button or pop-up item
    QTest::addColumn<bool>("saveFile");     // a save file is chosen when asked for one
    QTest::newRow("F2") << cmd::kChangeName << QKeySequence(Qt::Key_F2) << false;
    QTest::newRow("F3") << cmd::kSaveSize << QKeySequence(Qt::Key_F3) << false;
    QTest::newRow("Delete") << cmd::kFileDelete << QKeySequence(Qt::Key_Delete) << false;
    QTest::newRow("Ctrl+V") << cmd::kDeleteSave << QKeySequence(Qt::CTRL | Qt::Key_V) << false;
    QTest::newRow("menu Update Save") << cmd::kUpdateSave << QKeySequence() << true;
    QTest::newRow("menu BackUp Game") << cmd::kBackupGame << QKeySequence() << false;
    QTest::newRow("button Backup Save") << cmd::kBackupSave << QKeySequence() << false;
    QTest::newRow("pop-up Delete") << cmd::kPopupDelete << QKeySequence() << false;
    QTest::newRow("pop-up Change Name") << cmd::kPopupChangeName << QKeySequence() << false;
    QTest::newRow("pop-up Save Size") << cmd::kPopupSaveSize << QKeySequence() << false;
    QTest::newRow("pop-up Backup Save") << cmd::kPopupBackupSave << QKeySequence() << false;
  }
  void aKeptCommandWorksOnTheRowsPickedWhenGiven() {
    QFETCH(int, command);
    QFETCH(QKeySequence, key);
    QFETCH(bool, saveFile);
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(PrepareSession(w, Pattern(64 * 1024, 9)));
    QStringList seen;
    w.Prompted().dialogs.push_back(NoteOrResize(seen));
    if (saveFile) w.Prompted().files.push_back({w.File("short.sav", Pattern(1024, 4))});
    const std::map<std::string, FileTableEntry> before = Games();
    QVERIFY(HoldTheLinkCheck(w));
    if (key.isEmpty()) {
      w.Frame().Action(command)->trigger();
    } else {
      QTest::keySequence(&w.Frame(), key);
    }
    PickQueuedInstead(w);
    QVERIFY(w.Prompted().asked.isEmpty());
    QVERIFY(EndTheLinkCheck(w));
    const QString worked = WorkedOn(w, seen, before);
    QVERIFY2(worked.contains(QLatin1String("KEPT")), qPrintable(worked));
    QVERIFY2(!worked.contains(QLatin1String("QUEUED")), qPrintable(worked));
  }

  // Routes kept during the check are taken again in their order: an outlook-bar click kept
  // behind Update All meets its job, and the bar goes back to the list that is shown.
  void aKeptRouteMetByAJobLaterSaysSo() {
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(PrepareSession(w, Pattern(64 * 1024, 9)));
    QVERIFY(HoldTheLinkCheck(w));
    w.Frame().Action(cmd::kUpdateAll)->trigger();
    ClickOutlookItem(w.Frame(), 1);
    QCOMPARE(w.Frame().Gate().HeldBy(), JobGate::Holder::kLinkTask);
    w.fx.cable.SetRealTimePacing(false);
    QVERIFY(WindowFixture::RunUntil(
        [&] { return w.Frame().Gate().HeldBy() == JobGate::Holder::kJob; }));
    QCOMPARE(w.Frame().StatusText(),
             QStringLiteral("The cart is busy. Try again when the job has finished."));
    QCOMPARE(w.View().ShownKind(), 0);
    QCOMPARE(w.Frame().Panes().OutlookBar()->currentRow(), 0);
    QVERIFY(w.Settle());
    QCOMPARE(w.Frame().Runner().Outcome(), JobOutcome::kDone);
  }

  // A job holds the cart for long: the route is refused, and the status line says why; the
  // outlook bar goes on showing the list that is shown.
  void aRouteMetByAJobSaysSo_data() { OtherRoutes(); }
  void aRouteMetByAJobSaysSo() {
    QFETCH(int, route);
    Latch latch;  // outlives the window, whose end waits for the job
    g_latch = &latch;
    CartWindow w;
    const auto letTheJobEnd = qScopeGuard([&latch] { latch.Open(); });
    QVERIFY(w.Ready());
    QVERIFY(PrepareSession(w, Pattern(64 * 1024, 9)));
    const QString dropped = w.Game("dropped.gba", {"DROPPED", 40 * 1024, 3});
    QVERIFY(w.Frame().StartJob(kJobBackup, HoldTheCart, nullptr));
    w.Frame().SetStatusText(QString());
    const Traces before = TracesOf(w);
    Take(w, static_cast<Route>(route), dropped);
    QVERIFY(TracesOf(w) == before);
    QCOMPARE(w.Frame().StatusText(),
             QStringLiteral("The cart is busy. Try again when the job has finished."));
    if (static_cast<Route>(route) == Route::kOutlook)
      QCOMPARE(w.Frame().Panes().OutlookBar()->currentRow(), w.View().ShownKind());
    latch.Open();
    QVERIFY(w.Settle());
    QVERIFY(TracesOf(w) == before);  // nothing of it was kept
  }

  // Ctrl+V and Shift+Insert erase a save from the window, but a text field with the focus
  // takes them as paste first.
  void pasteInATextFieldIsNoDeleteSave() {
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(PrepareSession(w, Pattern(64 * 1024, 9)));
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
    const QString dropped = w.Game("dropped.gba", {"DROPPED", 40 * 1024, 3});
    w.fx.cable.SetRealTimePacing(true);  // the job takes its real time on the line

    w.Frame().RunCommand(cmd::kUpdateAll);
    QCOMPARE(w.Frame().Gate().HeldBy(), JobGate::Holder::kJob);
    const int asked = w.Prompted().asked.size();
    for (int r = 0; r <= static_cast<int>(Route::kRowDrop); ++r) {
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
