// Changes that wait for Update All, through the window's own commands: a game edited in the
// IGF editor (after a new save size or not) and then renamed is written under its new name
// with its area, together with a game added after it; a delete with the automatic save
// backup on ends as a done delete, whatever the backup found.
#include <QtTest>

#include "app/dialogs/NameDlg.h"
#include "app/dialogs/SaveSizeDlg.h"
#include "app/frame/CommandIds.h"
#include "cart/FileTable.h"
#include "cart/IgfRecords.h"
#include "cart/PendingQueue.h"
#include "link/OptionFlags.h"
#include "tests/app/CartWindow.h"
#include "tests/app/IgfEditorFixture.h"
#include "tests/app/MonitorFixture.h"
#include "tests/support/TestImages.h"

#include <QComboBox>
#include <QLineEdit>

using cartwindow::CartWindow;
using testimages::Bytes;
using testimages::MakeGame;

namespace {

int Accept(QDialog& dialog) {
  dialog.accept();
  return dialog.result();
}

std::function<int(QDialog&)> NameAnswer(const QString& name) {
  return [name](QDialog& d) {
    auto& dialog = static_cast<CNameDlg&>(d);
    dialog.NameField()->setText(name);
    dialog.OnOK();
    return dialog.result();
  };
}

std::function<int(QDialog&)> SaveSizeAnswer(const QString& size) {
  return [size](QDialog& d) {
    auto& dialog = static_cast<CSaveSizeDlg&>(d);
    dialog.SizeBox()->setCurrentText(size);
    dialog.OnOK();
    return dialog.result();
  };
}

// Records the sounds the program plays for the life of this object.
struct SoundsScope {
  QStringList played;
  SoundsScope() { ReplaceSounds(std::make_unique<RecordingSounds>(played)); }
  ~SoundsScope() { ReplaceSounds(nullptr); }
  SoundsScope(const SoundsScope&) = delete;
  SoundsScope& operator=(const SoundsScope&) = delete;
};

// File > Add of one PC file, answered through the file dialog.
void AddByCommand(CartWindow& w, const QString& path) {
  w.Prompted().files.push_back({path});
  w.Frame().Action(cmd::kFileAdd)->trigger();
}

}  // namespace

class EntriesPendingTest : public QObject {
  Q_OBJECT

 private slots:
  void aRenameAfterAnIgfEditIsWrittenWithTheNextAdd_data() {
    QTest::addColumn<bool>("newSaveSize");
    QTest::newRow("igf edit, rename") << false;
    QTest::newRow("save size, igf edit, rename") << true;
  }
  void aRenameAfterAnIgfEditIsWrittenWithTheNextAdd() {
    QFETCH(bool, newSaveSize);
    SoundsScope sounds;
    CartWindow w;
    QVERIFY(w.Ready());
    w.Frame().Action(cmd::kIgf)->trigger();  // Options > IGF on
    QCOMPARE(g_bIgf, 1);
    AddByCommand(w, w.Game("hooked.gba", {"HOOKED", 96 * 1024, 1, true, true}));
    QVERIFY(w.UpdateAll());
    w.View().ShowList(0);
    QCOMPARE(w.View().GetItemText(0, 0), std::string("HOOKED"));

    if (newSaveSize) {
      w.Check({"HOOKED"});
      w.Prompted().dialogs.push_back(SaveSizeAnswer("128Kb"));
      w.Frame().Action(cmd::kSaveSize)->trigger();
    }
    w.Prompted().dialogs.push_back(Accept);  // OK in the IGF dialog
    igf_test::DoubleClickRow(w.View(), 0);
    QVERIFY(FindIgfRecord("HOOKED") != nullptr);
    const Bytes area = FindIgfRecord("HOOKED")->buffer;

    w.Check({"HOOKED"});
    w.Prompted().dialogs.push_back(NameAnswer("Hook Renamed"));
    w.Frame().Action(cmd::kChangeName)->trigger();
    const Bytes later = MakeGame({"LATER", 80 * 1024, 2, true});
    AddByCommand(w, w.File("later.gba", later));
    QVERIFY(IsNameInTable("LATER"));

    QVERIFY(w.UpdateAll());
    QVERIFY2(w.Frame().StatusText().startsWith("Total:"), qPrintable(w.Frame().StatusText()));
    QCOMPARE(sounds.played.last(), QStringLiteral("done.wav"));
    QVERIFY(g_pPendingFiles.empty() && g_pIgfRecords.empty());
    const FileTable nor = w.NorFileTable();
    QCOMPARE(nor[0].Name(), std::string("Hook Renamed"));
    QCOMPARE(nor[1].Name(), std::string("LATER"));
    QCOMPARE(nor[0].flags, std::uint16_t{0});
    QCOMPARE(nor[1].flags, std::uint16_t{0});
    QCOMPARE(nor[0].savePages, static_cast<std::uint16_t>(newSaveSize ? 8 : 32));
    QVERIFY(w.ChainData(nor[0].igfPage, static_cast<std::uint32_t>(area.size())) == area);
    QVERIFY(w.ChainData(nor[1].romPage, nor[1].size) == later);
    QCOMPARE(w.Messages(), QStringList());
    QCOMPARE(w.fx.cable.ProtocolLog(), std::vector<std::string>());
    g_bIgf = 0;
  }

  // Options > Auto Backup Save on: a queued game has no save to back up and goes without a
  // word; a backup into a folder that cannot be written is said in its own words. Either
  // way the delete ends as done: the free space in the status line, its sound, the game gone.
  void aDeleteWithTheAutomaticBackupEndsAsDone_data() {
    QTest::addColumn<bool>("onCart");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("queued game") << false << QStringList();
    QTest::newRow("game on the cart, folder not writable")
        << true
        << QStringList{"The save of KEEPER could not be backed up: the PC file cannot be written"};
  }
  void aDeleteWithTheAutomaticBackupEndsAsDone() {
    QFETCH(bool, onCart);
    QFETCH(QStringList, messages);
    SoundsScope sounds;
    CartWindow w;
    QVERIFY(w.Ready());
    w.Frame().Action(cmd::kAutoBackupSave)->trigger();
    QCOMPARE(g_bAutoBackupSave, 1);
    AddByCommand(w, w.Game("keeper.gba", {"KEEPER", 64 * 1024, 3, true}));
    if (onCart) QVERIFY(w.UpdateAll());
    g_szDefaultDir.Set(w.files.filePath("missing").toStdString());
    sounds.played.clear();

    w.View().ShowList(0);
    w.Check({"KEEPER"});
    w.Frame().RunCommand(cmd::kFileDelete);
    QVERIFY(w.Settle());
    QCOMPARE(w.Frame().Runner().Outcome(), JobOutcome::kDone);
    QVERIFY(!IsNameInTable("KEEPER"));
    QVERIFY(g_pPendingFiles.empty());
    QVERIFY2(w.Frame().StatusText().startsWith("Total:"), qPrintable(w.Frame().StatusText()));
    QCOMPARE(sounds.played, QStringList{"dead.wav"});
    QCOMPARE(w.Messages(), messages);
    QCOMPARE(w.NorFileTable()[0], FileTableEntry());
    QCOMPARE(w.fx.cable.ProtocolLog(), std::vector<std::string>());
    g_bAutoBackupSave = 0;
  }
};

QTEST_MAIN(EntriesPendingTest)
#include "entries_pending.moc"
