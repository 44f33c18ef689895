// Change Name: the entry takes the new name in the table at once (a pending file in its
// queued file and IGF record too, so Update All writes it under that name); the field takes
// at most 20 bytes of whole characters; empty and taken names are refused.
#include <QLineEdit>
#include <QtTest>

#include "app/dialogs/NameDlg.h"
#include "app/frame/CommandIds.h"
#include "cart/IgfRecords.h"
#include "cart/PendingQueue.h"
#include "link/OptionFlags.h"
#include "tests/app/CartWindow.h"
#include "tests/app/TypeText.h"

using cartwindow::CartWindow;
using testimages::Pattern;

namespace {

// Types the texts in turn and presses Change after each until the dialog takes one.
std::function<int(QDialog&)> Answer(QStringList texts) {
  return [texts](QDialog& d) {
    auto& dialog = static_cast<CNameDlg&>(d);
    for (const QString& text : texts) {
      dialog.NameField()->setText(text);
      dialog.OnOK();
      if (dialog.result() == QDialog::Accepted) break;
    }
    return dialog.result();
  };
}

}  // namespace

class EntriesRenameTest : public QObject {
  Q_OBJECT

 private slots:
  void aGameOnTheCartIsRenamedInTheTableAndStaysCommitted() {
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(w.Commit({w.Game("a.gba", {"FIRST", 8192, 1}), w.Game("b.gba", {"SECOND", 8192, 2})}));
    w.Check({"SECOND"});
    w.Prompted().dialogs.push_back(Answer({"Renamed Game"}));
    w.Frame().RunCommand(cmd::kChangeName);
    QCOMPARE(w.Prompted().asked.back().text, QStringLiteral("Name Property"));
    FileTableEntry entry;
    QVERIFY(FindTableEntry("Renamed Game", entry));
    QVERIFY(!entry.IsPending());
    QVERIFY(!IsNameInTable("SECOND"));
    QCOMPARE(w.Frame().StatusText(), QStringLiteral("Must Update All to make drag effect"));
    QCOMPARE(w.View().GetItemText(1, 0), std::string("Renamed Game"));
  }

  // F2 opens the rename dialog and F3 the save-size dialog for the checked row.
  void theKeysOpenTheirDialogs() {
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(w.Commit({w.Game("a.gba", {"FIRST", 8192, 1})}));
    w.Check({"FIRST"});
    w.Frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.Frame()));
    w.View().setFocus();
    QTest::keyClick(&w.View(), Qt::Key_F2);
    QTest::keyClick(&w.View(), Qt::Key_F3);
    QCOMPARE(w.Prompted().asked.size(), 2);
    QCOMPARE(w.Prompted().asked[0].detail, QStringLiteral("CNameDlg"));
    QCOMPARE(w.Prompted().asked[1].detail, QStringLiteral("CSaveSizeDlg"));
  }

  // The pop-up item renames the selected row; another file's rename shows the games.
  void thePopUpRenamesTheSelectedRow() {
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(w.Commit({w.File("notes.txt", Pattern(10, 1)), w.Game("a.gba", {"FIRST", 8192, 1})}));
    w.View().ShowList(1);
    w.Select({"notes"});
    w.Prompted().dialogs.push_back(Answer({"letters"}));
    w.Frame().RunCommand(cmd::kPopupChangeName);
    QVERIFY(IsNameInTable("letters"));
    QCOMPARE(w.View().ShownKind(), 0);
  }

  void aPendingGameIsWrittenUnderItsNewName() {
    CartWindow w;
    QVERIFY(w.Ready());
    g_bIgf = 1;
    QVERIFY(
        AddFileToCart(w.Game("hooked.gba", {"HOOKED", 64 * 1024, 3, false, true}).toStdString()));
    QVERIFY(FindIgfRecord("HOOKED") != nullptr);
    w.View().ShowList(0);
    w.Check({"HOOKED"});
    w.Prompted().dialogs.push_back(Answer({"Hooked Again"}));
    w.Frame().RunCommand(cmd::kChangeName);
    QCOMPARE(g_pPendingFiles.front().title, std::string("Hooked Again"));
    QVERIFY(FindIgfRecord("Hooked Again") != nullptr);
    QVERIFY(w.UpdateAll());
    g_bIgf = 0;
    const FileTable nor = w.NorFileTable();
    QCOMPARE(nor[0].Name(), std::string("Hooked Again"));
    QCOMPARE(nor[0].flags, std::uint16_t{0});
    QCOMPARE(w.fx.cable.ProtocolLog(), std::vector<std::string>());
  }

  // A refused name keeps the dialog open with a message; the next one is taken. Blanks around
  // a name are not part of it: only blanks is empty, and " FIRST" reads as FIRST.
  void emptyAndTakenNamesAreRefused_data() {
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << ""
                           << "Please enter a name!";
    QTest::newRow("another entry's name") << "FIRST"
                                          << "File already in cart!";
    QTest::newRow("another file's name") << "notes"
                                         << "File already in cart!";
    QTest::newRow("blanks only") << "   "
                                 << "Please enter a name!";
    QTest::newRow("another entry's name after a blank") << " FIRST"
                                                        << "File already in cart!";
    QTest::newRow("another entry's name before a blank") << "FIRST "
                                                         << "File already in cart!";
  }
  void emptyAndTakenNamesAreRefused() {
    QFETCH(QString, refused);
    QFETCH(QString, message);
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(w.Commit({w.Game("a.gba", {"FIRST", 8192, 1}), w.Game("b.gba", {"SECOND", 8192, 2}),
                      w.File("notes.txt", Pattern(10, 1))}));
    w.Check({"SECOND"});
    // A name that differs only in case is another name.
    w.Prompted().dialogs.push_back(Answer({refused, "first"}));
    w.Frame().RunCommand(cmd::kChangeName);
    QCOMPARE(w.Messages(), QStringList{message});
    QVERIFY(IsNameInTable("first"));
    QVERIFY(IsNameInTable("FIRST"));
  }

  // Typing stops at 20 bytes of UTF-8, never inside a character; the name goes to the table
  // as those bytes.
  void theFieldTakesTwentyBytesOfWholeCharacters_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("ascii") << QString(25, u'x') << QString(20, u'x');
    QTest::newRow("two-byte") << QString(11, QChar(0xE9)) << QString(10, QChar(0xE9));
    QTest::newRow("three-byte") << QString(7, QChar(0x6F22)) << QString(6, QChar(0x6F22));
    QTest::newRow("mixed") << QString("abc") + QString(9, QChar(0xE9))
                           << QString("abc") + QString(8, QChar(0xE9));
  }
  void theFieldTakesTwentyBytesOfWholeCharacters() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(w.Commit({w.Game("a.gba", {"FIRST", 8192, 1})}));
    w.Check({"FIRST"});
    QString shown;
    w.Prompted().dialogs.push_back([&](QDialog& d) {
      auto& dialog = static_cast<CNameDlg&>(d);
      dialog.NameField()->clear();
      TypeText(dialog.NameField(), typed);
      shown = dialog.NameField()->text();
      dialog.OnOK();
      return dialog.result();
    });
    w.Frame().RunCommand(cmd::kChangeName);
    QCOMPARE(shown, kept);
    QVERIFY(IsNameInTable(kept.toUtf8().toStdString()));
  }

  // A name that is not UTF-8 comes back as the same bytes when its text is left alone; a
  // longer old name may be shortened, but only a name of at most 20 bytes is taken.
  void anOldNameKeepsItsBytesUntilItIsChanged() {
    CartWindow w;
    QVERIFY(w.Ready());
    FileTableEntry e;
    e.magic = kEntryMagic;
    e.flags = 0x81;
    e.SetName(std::string("caf\xe9-latin1"));
    g_FileTable[0] = e;
    e.SetName(std::string(23, 'n'));
    g_FileTable[1] = e;
    w.View().ShowList(1);
    w.Check({std::string("caf\xe9-latin1")});
    w.Prompted().dialogs.push_back([](QDialog& d) {
      static_cast<CNameDlg&>(d).OnOK();
      return d.result();
    });
    const FileTable before = g_FileTable;
    w.Frame().RunCommand(cmd::kChangeName);
    QVERIFY(g_FileTable == before);

    w.View().ShowList(1);
    w.Check({std::string(23, 'n')});
    QString afterBackspace;
    w.Prompted().dialogs.push_back([&](QDialog& d) {
      auto& dialog = static_cast<CNameDlg&>(d);
      dialog.NameField()->end(false);
      QTest::keyClick(dialog.NameField(), Qt::Key_Backspace);
      QTest::keyClick(dialog.NameField(), Qt::Key_A);  // still longer than 20 bytes: refused
      afterBackspace = dialog.NameField()->text();
      dialog.OnOK();
      dialog.NameField()->setText(QString(20, u'n'));
      dialog.OnOK();
      return dialog.result();
    });
    w.Frame().RunCommand(cmd::kChangeName);
    QCOMPARE(afterBackspace, QString(22, u'n'));
    QCOMPARE(w.Messages(), QStringList{"The name is too long!"});
    QCOMPARE(g_FileTable[1].Name(), std::string(20, 'n'));
  }
};

QTEST_MAIN(EntriesRenameTest)
#include "entries_rename.moc"
