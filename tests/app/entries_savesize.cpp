// Save Size: the dialog starts with the game's size as text and takes only one of its five
// sizes; the game gets a save area of that size in the tables, pending until Update All,
// which carries its save there; the size it has, and refusals, change nothing.
#include <QComboBox>
#include <QtTest>

#include "app/dialogs/DialogUnits.h"
#include "app/dialogs/SaveSizeDlg.h"
#include "app/frame/CommandIds.h"
#include "cart/SaveAreas.h"
#include "tests/app/CartWindow.h"

using cartwindow::CartWindow;
using testimages::Bytes;
using testimages::Pattern;

namespace {

FileTableEntry Game(const std::string& name, std::uint32_t savePage, std::uint16_t savePages) {
  FileTableEntry e;
  e.magic = kEntryMagic;
  e.flags = 0x80;  // pending: its save area is the consecutive pages it names
  e.SetName(name);
  e.size = 4096;
  e.savePage = savePage;
  e.savePages = savePages;
  e.saveType = 2;
  e.igfState = 0;
  return e;
}

FileTableEntry EntryOf(const std::string& name) {
  FileTableEntry entry;
  FindTableEntry(name, entry);
  return entry;
}

// A dialog answer: the size box's text as the dialog showed it goes to `shown`, then each
// text in turn is typed and OK pressed.
std::function<int(QDialog&)> Answer(QString* shown, QStringList texts) {
  return [shown, texts](QDialog& d) {
    auto& dialog = static_cast<CSaveSizeDlg&>(d);
    if (shown) *shown = dialog.SizeBox()->currentText();
    for (const QString& text : texts) {
      dialog.SizeBox()->setEditText(text);
      dialog.OnOK();
      if (dialog.result() == QDialog::Accepted) break;
    }
    return dialog.result();
  };
}

}  // namespace

class EntriesSaveSizeTest : public QObject {
  Q_OBJECT

 private slots:
  void theDialogStartsWithTheGamesSize_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("shown");
    QTest::newRow("4 pages") << 4 << "64Kb";
    QTest::newRow("32 pages") << 32 << "512Kb";
    QTest::newRow("64 pages") << 64 << "1024Kb";
    QTest::newRow("no save area") << -1 << "0Kb";
  }
  void theDialogStartsWithTheGamesSize() {
    QFETCH(int, pages);
    QFETCH(QString, shown);
    CartWindow w;
    QVERIFY(w.Ready());
    g_FileTable[0] = pages < 0 ? Game("SIZED", kNoPage, 0)
                               : Game("SIZED", 64, static_cast<std::uint16_t>(pages));
    w.View().ShowList(0);
    w.Check({"SIZED"});
    QString seen;
    QStringList listed;
    w.Prompted().dialogs.push_back([&](QDialog& d) {
      auto& dialog = static_cast<CSaveSizeDlg&>(d);
      seen = dialog.SizeBox()->currentText();
      for (int i = 0; i < dialog.SizeBox()->count(); ++i)
        listed << dialog.SizeBox()->itemText(i);
      return static_cast<int>(QDialog::Rejected);
    });
    const FileTable before = g_FileTable;
    w.Frame().RunCommand(cmd::kSaveSize);
    QCOMPARE(seen, shown);
    QCOMPARE(listed, (QStringList{"128Kb", "1Mb", "256Kb", "512Kb", "64Kb"}));
    QCOMPARE(w.Prompted().asked.back().text, QStringLiteral("Save Size Change"));
    QVERIFY(g_FileTable == before);
  }

  // The dialog keeps its layout's size in dialog units, and its title is never cut.
  void theDialogIsAsWideAsItsLayoutAndItsTitle() {
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(w.Commit({w.Game("saver.gba", {"SAVER", 64 * 1024, 51, true})}));
    w.Check({"SAVER"});
    QSize shown;
    QFont font;
    QString title;
    w.Prompted().dialogs.push_back([&](QDialog& dialog) {
      dialog.show();
      if (QTest::qWaitForWindowExposed(&dialog)) shown = dialog.size();
      font = dialog.font();
      title = dialog.windowTitle();
      return static_cast<int>(QDialog::Rejected);
    });
    w.Frame().RunCommand(cmd::kSaveSize);
    QVERIFY(shown.isValid());
    const QSize layout = DialogUnits(font).Size(183, 60);
    QVERIFY2(shown.width() >= layout.width() && shown.height() >= layout.height(),
             qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
    font.setBold(true);  // a title bar's font is often the bold one
    QVERIFY(shown.width() >= QFontMetrics(font).horizontalAdvance(title));
  }

  // OK with the size the game has changes nothing; another size gives the game a new area
  // of that size, pending until Update All, which carries the game's save into it (cut, or
  // filled up with 0xFF).
  void okKeepsTheSaveWhateverTheSize_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("pages");
    QTest::newRow("the size it has") << "512Kb" << 32;
    QTest::newRow("smaller") << "128Kb" << 8;
    QTest::newRow("larger") << "1Mb" << 64;
  }
  void okKeepsTheSaveWhateverTheSize() {
    QFETCH(QString, answer);
    QFETCH(int, pages);
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(w.Commit({w.Game("saver.gba", {"SAVER", 64 * 1024, 51, true})}));
    const Bytes save = Pattern(32 * 2048, 52);
    QCOMPARE(WriteSave("SAVER", save.data(), static_cast<std::uint32_t>(save.size())), 1);
    const FileTableEntry old = EntryOf("SAVER");
    QCOMPARE(old.savePages, std::uint16_t{32});
    w.Check({"SAVER"});
    QString shown;
    w.Prompted().dialogs.push_back(Answer(&shown, {answer}));
    w.Frame().RunCommand(cmd::kSaveSize);
    QCOMPARE(shown, QStringLiteral("512Kb"));
    const FileTableEntry now = EntryOf("SAVER");
    QCOMPARE(int{now.savePages}, pages);
    QCOMPARE(now.romPage, old.romPage);
    if (pages == 32) {
      QVERIFY(now == old);  // not pending: nothing waits for Update All
    } else {
      QVERIFY(now.IsPending());
      QVERIFY(now.savePage / 64 != old.savePage / 64);  // the cart's area stays until then
    }
    QCOMPARE(now.savePage % 64, 0u);
    QCOMPARE(g_PageMap[now.savePage], kPageUsed);
    QCOMPARE(w.View().GetItemText(0, 2), std::to_string(pages * 16));
    QCOMPARE(w.Messages(), QStringList());
    QVERIFY(w.UpdateAll());
    const FileTableEntry written = EntryOf("SAVER");
    QVERIFY(IsCommittedEntry(written));
    Bytes expected = save;
    expected.resize(static_cast<std::size_t>(pages) * 2048, 0xFF);
    QVERIFY(w.PagesData(written.savePage, static_cast<std::uint32_t>(pages)) == expected);
  }

  // A text that is none of the five sizes keeps the dialog open; the game keeps its area.
  void aSizeThatIsNotListedIsRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("preset of 64 pages") << "1024Kb";
    QTest::newRow("no save area") << "0Kb";
    QTest::newRow("other case") << "64kb";
    QTest::newRow("empty") << "";
  }
  void aSizeThatIsNotListedIsRefused() {
    QFETCH(QString, text);
    CartWindow w;
    QVERIFY(w.Ready());
    g_FileTable[0] = Game("SIZED", 64, 4);
    w.View().ShowList(0);
    w.Check({"SIZED"});
    bool stayedOpen = false;
    w.Prompted().dialogs.push_back([&](QDialog& d) {
      auto& dialog = static_cast<CSaveSizeDlg&>(d);
      dialog.SizeBox()->setEditText(text);
      dialog.OnOK();
      stayedOpen = dialog.result() != QDialog::Accepted;
      dialog.SizeBox()->setEditText("1Mb");
      dialog.OnOK();
      return dialog.result();
    });
    w.Frame().RunCommand(cmd::kSaveSize);
    QVERIFY(stayedOpen);
    QCOMPARE(w.Messages().size(), 1);
    QCOMPARE(EntryOf("SIZED").savePages, std::uint16_t{64});
  }

  void refusalsChangeNothing_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::newRow("another file") << "file"
                                  << "No Game selected!";
    QTest::newRow("no free block") << "full"
                                   << "No enough space in cart!";
    QTest::newRow("link lost in the dialog") << "lost"
                                             << "Abnormal status!";
    QTest::newRow("no link") << "unlinked"
                             << "Abnormal status!";
  }
  void refusalsChangeNothing() {
    QFETCH(QString, setup);
    QFETCH(QString, message);
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(w.Commit(
        {w.Game("nosave.gba", {"NOSAVE", 64 * 1024, 52}), w.File("notes.txt", Pattern(100, 53))}));
    if (setup == "file") w.View().ShowList(1);
    w.Check({setup == "file" ? "notes" : "NOSAVE"});
    if (setup == "full") g_PageMap.fill(kPageUsed);
    if (setup == "unlinked") w.fx.app->m_bClientRunning = 0;
    w.Prompted().dialogs.push_back([&](QDialog& d) {
      if (setup == "lost") w.fx.app->m_bLinkPresent = 0;
      auto& dialog = static_cast<CSaveSizeDlg&>(d);
      dialog.OnOK();  // the 0Kb preset is refused
      dialog.SizeBox()->setEditText("64Kb");
      dialog.OnOK();
      return dialog.result();
    });
    const FileTable table = g_FileTable;
    const PageMap map = g_PageMap;
    w.Frame().RunCommand(cmd::kSaveSize);
    QCOMPARE(w.Messages().last(), message);
    QVERIFY(g_FileTable == table);
    QVERIFY(g_PageMap == map);
  }
};

QTEST_MAIN(EntriesSaveSizeTest)
#include "entries_savesize.moc"
