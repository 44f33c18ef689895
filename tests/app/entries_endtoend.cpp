// One session with the window as a user has it: a game dropped on the window, an archive
// and a plain file added by the dialog, rows dragged into a new order, a game renamed and
// another given a new save size, all written by Update All and read back from the cart;
// then a save written, copied out and erased. The virtual GBA sees no protocol fault.
#include <QMimeData>
#include <QtTest>

#include "app/dialogs/NameDlg.h"
#include "app/dialogs/SaveSizeDlg.h"
#include "app/frame/CommandIds.h"
#include "app/listex/ListExModel.h"
#include "tests/app/CartWindow.h"

#include <QComboBox>
#include <QLineEdit>

using cartwindow::CartWindow;
using testimages::Bytes;
using testimages::MakeGame;
using testimages::Pattern;
using testimages::ReadFile;

namespace {

QPoint RowPoint(CNewQuarnView& view, int row) {
  const QRect cell = view.visualRect(view.Model()->index(row, 0));
  return QPoint(cell.left() + 120, cell.center().y());
}

// Drags one row by the mouse and drops it on another.
void DragRow(CNewQuarnView& view, int from, int onto) {
  QWidget* rows = view.viewport();
  QTest::mouseClick(rows, Qt::LeftButton, {}, RowPoint(view, from));
  QTest::mousePress(rows, Qt::LeftButton, {}, RowPoint(view, from));
  QTest::mouseMove(rows, RowPoint(view, onto));
  QTest::mouseRelease(rows, Qt::LeftButton, {}, RowPoint(view, onto));
}

bool AllFf(const Bytes& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0xFF; });
}

}  // namespace

class EntriesEndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  void aSessionFromTheAddsToTheSaves() {
    CartWindow w;
    QVERIFY(w.Ready());
    const Bytes dropped = MakeGame({"DROPPED", 96 * 1024, 1, true});
    const Bytes zipped = MakeGame({"ZIPPED", 80 * 1024, 2, true});
    const Bytes notes = Pattern(5000, 3);

    cartwindow::DropOnWindow(w.Frame(), w.File("dropped.gba", dropped));
    QVERIFY(WindowFixture::RunUntil([] { return IsNameInTable("DROPPED") != 0; }));

    const QString zip = w.files.filePath("pack.zip");
    QVERIFY(testimages::WriteZip(zip.toStdString(), {{"Zipped.gba", zipped}}));
    w.Prompted().files.push_back({zip, w.File("notes.txt", notes)});
    w.Frame().Action(cmd::kFileAdd)->trigger();
    QVERIFY(IsNameInTable("ZIPPED") && IsNameInTable("notes"));

    w.View().ShowList(0);
    DragRow(w.View(), 0, 1);  // DROPPED below ZIPPED

    w.Check({"DROPPED"});
    w.Prompted().dialogs.push_back([](QDialog& d) {
      auto& dialog = static_cast<CNameDlg&>(d);
      dialog.NameField()->setText("Dropped Game");
      dialog.OnOK();
      return dialog.result();
    });
    w.Frame().Action(cmd::kChangeName)->trigger();

    w.Select({"ZIPPED"});
    w.Prompted().dialogs.push_back([](QDialog& d) {
      auto& dialog = static_cast<CSaveSizeDlg&>(d);
      dialog.SizeBox()->setCurrentText("128Kb");
      dialog.OnOK();
      return dialog.result();
    });
    w.Frame().Action(cmd::kPopupSaveSize)->trigger();
    QCOMPARE(w.Messages(), QStringList());

    QVERIFY(w.UpdateAll());
    w.Refresh();
    const FileTable nor = w.NorFileTable();
    QCOMPARE(nor[0].Name(), std::string("ZIPPED"));
    QCOMPARE(nor[1].Name(), std::string("Dropped Game"));
    QCOMPARE(nor[2].Name(), std::string("notes"));
    QCOMPARE(nor[0].flags, std::uint16_t{0});
    QCOMPARE(nor[1].flags, std::uint16_t{0});
    QCOMPARE(nor[2].flags, std::uint16_t{1});
    QCOMPARE(nor[0].savePages, std::uint16_t{8});
    QCOMPARE(nor[1].savePages, std::uint16_t{32});
    QCOMPARE(w.ChainData(nor[0].romPage, nor[0].size), zipped);
    QCOMPARE(w.ChainData(nor[1].romPage, nor[1].size), dropped);
    QCOMPARE(w.ChainData(nor[2].romPage, nor[2].size), notes);
    QVERIFY(AllFf(w.PagesData(nor[1].savePage, 32)));

    w.Check({"Dropped Game"});
    const Bytes save = Pattern(32 * 2048, 4);
    w.Prompted().files.push_back({w.File("mine.sav", save)});
    w.Frame().Action(cmd::kUpdateSave)->trigger();
    QCOMPARE(w.PagesData(nor[1].savePage, 32), save);

    const QString copy = w.files.filePath("copy.sav");
    w.Prompted().files.push_back({copy});
    w.Frame().Action(cmd::kBackupSave)->trigger();
    QCOMPARE(ReadFile(copy.toStdString()), save);

    w.Prompted().yesNo.push_back(true);
    w.Frame().Action(cmd::kDeleteSave)->trigger();
    QVERIFY(AllFf(w.PagesData(nor[1].savePage, 32)));
    QCOMPARE(w.Frame().StatusText(), QStringLiteral("deleting save OK"));
    QCOMPARE(w.Messages(), QStringList());
    QCOMPARE(w.fx.cable.ProtocolLog(), std::vector<std::string>());
  }
};

QTEST_MAIN(EntriesEndToEndTest)
#include "entries_endtoend.moc"
