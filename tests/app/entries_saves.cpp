// The save commands against the virtual cart: Update Save writes the file into the game's
// save area, Backup Save copies the same bytes out, Delete Save erases the area after a
// Yes; every refusal leaves the cart as it was and reports no success; a backup cut off by
// the cable keeps the older file.
#include <QDir>
#include <QtTest>

#include "app/commands/SaveTexts.h"
#include "app/frame/CommandIds.h"
#include "cart/AddFile.h"
#include "tests/app/CartWindow.h"

using cartwindow::CartWindow;
using testimages::Bytes;
using testimages::Pattern;
using testimages::ReadFile;

namespace {

// Pages are 2048 bytes here, as the tests' own sizes show: 32 × 2048 = 65,536 bytes, the size of a
// save that fits the area exactly.
constexpr std::uint32_t kSaverPages = 32;  // a 64 KB SRAM save

// On the cart: SAVER with a save area of 32 pages, NOSAVE without one, the other file
// "notes"; in memory only: PEND, a game with a save area that is still pending.
bool PutGamesOnCart(CartWindow& w) {
  // The commit result is held rather than returned at once, so PEND is still added when the commit
  // fails, and the caller gets one combined result.
  const bool committed = w.Commit({w.Game("saver.gba", {"SAVER", 64 * 1024, 51, true}),
                                   w.Game("nosave.gba", {"NOSAVE", 64 * 1024, 52}),
                                   w.File("notes.txt", Pattern(100, 53))});
  // PEND is only queued through AddFileToCart and never committed, so it stays pending in memory
  // while the three others are on the cart.
  const bool pending =
      AddFileToCart(w.Game("pend.gba", {"PEND", 64 * 1024, 54, true}).toStdString()) == 1;
  // List 0 holds the games, so Check can find SAVER, NOSAVE and PEND; a test that needs "notes"
  // switches to list 1 itself.
  w.View().ShowList(0);
  // Setup traffic is cleared, so a test that expects an empty protocol log sees only what its own
  // commands sent.
  w.fx.cable.ClearProtocolLog();
  return committed && pending;
}

// The lookup's result is not checked: callers only ask for names PutGamesOnCart has placed.
FileTableEntry EntryOf(const std::string& name) {
  FileTableEntry entry;
  FindTableEntry(name, entry);
  return entry;
}

// The entry is looked up again on each call, so the read follows SAVER's savePage as the table
// holds it at that moment.
Bytes SaverArea(CartWindow& w) {
  return w.PagesData(EntryOf("SAVER").savePage, kSaverPages);
}

// A blank save area reads as all 0xFF; an empty buffer also counts as all 0xFF, because all_of is
// true on an empty range.
bool AllFf(const Bytes& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0xFF; });
}

}  // namespace

class EntriesSavesTest : public QObject {
  Q_OBJECT

 private slots:
  void updateBackupAndDeleteSaveRoundTrip() {
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(PutGamesOnCart(w));
    QVERIFY(AllFf(SaverArea(w)));
    const Bytes save = Pattern(kSaverPages * 2048, 7);
    w.Check({"SAVER", "NOSAVE"});  // the topmost checked row counts

    // The queued path answers the next file dialog, so Update Save reads mine.sav without any user
    // input.
    w.Prompted().files.push_back({w.File("mine.sav", save)});
    w.Frame().RunCommand(cmd::kUpdateSave);
    QCOMPARE(w.Frame().StatusText(), QStringLiteral("Update Save OK"));
    QCOMPARE(SaverArea(w), save);
    // The open dialog starts in the test's files folder.
    QCOMPARE(w.Prompted().asked.back().detail, w.files.path());

    const QString copy = w.files.filePath("copy.sav");
    w.Prompted().files.push_back({copy});
    w.Frame().RunCommand(cmd::kBackupSave);
    QCOMPARE(w.Frame().StatusText(), QStringLiteral("Backup Save OK"));
    QCOMPARE(ReadFile(copy.toStdString()), save);
    QCOMPARE(w.Prompted().asked.back().text, QStringLiteral("Game Save Backup As"));
    // The suggested backup name is the game's name plus ".sav", inside that same folder.
    QCOMPARE(w.Prompted().asked.back().detail, w.files.filePath("SAVER.sav"));
    QCOMPARE(w.Frame().MenuMode(), 2);

    // Delete Save asks first; No keeps the save.
    w.Prompted().yesNo.push_back(false);
    w.Frame().RunCommand(cmd::kDeleteSave);
    // Answering No to this question must leave every byte of the area in place.
    QCOMPARE(w.Prompted().asked.back().kind, QStringLiteral("yesno"));
    QCOMPARE(SaverArea(w), save);
    w.Prompted().yesNo.push_back(true);
    w.Frame().RunCommand(cmd::kDeleteSave);
    QCOMPARE(w.Frame().StatusText(), QStringLiteral("deleting save OK"));
    QVERIFY(AllFf(SaverArea(w)));
    // Across the whole round trip no message box was shown, and no protocol traffic was logged
    // after the clear in PutGamesOnCart.
    QCOMPARE(w.Messages(), QStringList());
    QCOMPARE(w.fx.cable.ProtocolLog(), std::vector<std::string>());
  }

  // A save file of the wrong size is a slip in the file dialog: an empty one is refused, one
  // of another size than the game's save is written only after a Yes (No is the default).
  void aSaveFileOfTheWrongSizeIsWrittenOnlyAfterAYes_data() {
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("yes");
    // right = 32 × 2048 = 65,536 bytes, so the rows cover 0, 200,000, 32,768 and 65,536 bytes,
    // each answered No and then Yes.
    const int right = kSaverPages * 2048;
    for (const bool yes : {false, true}) {
      const char* answer = yes ? "yes" : "no";
      QTest::addRow("empty, %s", answer) << 0 << yes;
      QTest::addRow("larger, %s", answer) << 200000 << yes;
      QTest::addRow("smaller, %s", answer) << right / 2 << yes;
      QTest::addRow("right size, %s", answer) << right << yes;
    }
  }
  void aSaveFileOfTheWrongSizeIsWrittenOnlyAfterAYes() {
    QFETCH(int, bytes);
    QFETCH(bool, yes);
    const int right = kSaverPages * 2048;
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(PutGamesOnCart(w));
    w.Check({"SAVER"});
    // A known older save is written first, so a refused or declined write shows up as these bytes
    // left in place.
    const Bytes old = Pattern(right, 3);
    w.Prompted().files.push_back({w.File("old.sav", old)});
    w.Frame().RunCommand(cmd::kUpdateSave);
    QCOMPARE(SaverArea(w), old);

    const Bytes file = Pattern(static_cast<std::size_t>(bytes), 8);
    // Earlier prompts are dropped, so the count below covers only the second Update Save: the file
    // dialog, plus the size question when one is asked.
    w.Prompted().asked.clear();
    w.Prompted().files.push_back({w.File("chosen.sav", file)});
    w.Prompted().yesNo.push_back(yes);
    // Clearing the status keeps the first Update Save's success text from counting toward the
    // final success check.
    w.Frame().SetStatusText(QString());
    w.Frame().RunCommand(cmd::kUpdateSave);

    // Trace: 0 bytes gives no question and no write; 32,768 bytes with Yes asks and writes; 65,536
    // bytes writes without asking, whatever yes holds.
    const bool asks = bytes != 0 && bytes != right;
    const bool writes = bytes == right || (asks && yes);
    QCOMPARE(w.Messages(), bytes == 0 ? QStringList{"It's a NULL file!"} : QStringList());
    QCOMPARE(w.Prompted().asked.size(), asks ? 2 : 1);
    if (asks) {
      const ScriptedPrompts::Asked& question = w.Prompted().asked.back();
      QCOMPARE(question.kind, QStringLiteral("yesno"));
      QCOMPARE(question.text, QStringLiteral("chosen.sav is %1 bytes; the save of SAVER is %2 "
                                             "bytes. Write it anyway?")
                                  .arg(bytes)
                                  .arg(right));
      QVERIFY(!question.defaultYes);
    }
    Bytes expected = writes ? file : old;
    // The expected area is the file filled up to 65,536 bytes with 0xFF, or cut to that size. So
    // 32,768 bytes with Yes leaves the upper half blank, and 200,000 bytes keeps only its first
    // 65,536.
    expected.resize(right, 0xFF);
    QCOMPARE(SaverArea(w), expected);
    QCOMPARE(w.SaidOk(), writes);
  }

  void thePopUpBackupTakesTheSelectedRow() {
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(PutGamesOnCart(w));
    // NOSAVE is checked but SAVER is selected. A matching copy proves the pop-up item took the
    // selected row, because NOSAVE has no save area to back up.
    w.Check({"NOSAVE"});
    w.Select({"SAVER"});
    const QString copy = w.files.filePath("popup.sav");
    w.Prompted().files.push_back({copy});
    w.Frame().RunCommand(cmd::kPopupBackupSave);
    QCOMPARE(ReadFile(copy.toStdString()), SaverArea(w));
  }

  // The keys of Delete Save ask too, and the Backup Save item names no key.
  void theDeleteSaveKeysAsk() {
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(PutGamesOnCart(w));
    w.Check({"SAVER"});
    w.Frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.Frame()));
    w.View().setFocus();
    // Both Ctrl+V and Shift+Insert are Delete Save keys; each one adds its own yes/no question,
    // which gives the count of two.
    QTest::keyClick(&w.View(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&w.View(), Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(w.Prompted().asked.size(), 2);
    QCOMPARE(w.Prompted().asked[0].kind, QStringLiteral("yesno"));
    QVERIFY(!w.Frame().Action(cmd::kBackupSave)->text().contains(QLatin1String("Ctrl+V")));
    QVERIFY(w.Frame().Action(cmd::kBackupSave)->shortcuts().isEmpty());
  }

  // Every refusal leaves the cart byte for byte as it was and reports no success.
  void refusalsLeaveTheCartAsItWas_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("status");
    // These are short names for the command ids, so the rows below stay readable.
    const int update = cmd::kUpdateSave, erase = cmd::kDeleteSave, backup = cmd::kBackupSave;
    QTest::newRow("update, no link") << update << "SAVER"
                                     << "unlinked"
                                     << "Abnormal status!"
                                     << "";
    QTest::newRow("delete, no link") << erase << "SAVER"
                                     << "unlinked"
                                     << "Abnormal status!"
                                     << "";
    QTest::newRow("backup, no link") << backup << "SAVER"
                                     << "unlinked"
                                     << "Abnormal status!"
                                     << "";
    // An empty name means no row is checked at all.
    QTest::newRow("update, no row") << update << ""
                                    << ""
                                    << "No Game or File selected!"
                                    << "";
    QTest::newRow("backup, no row") << backup << ""
                                    << ""
                                    << "No Game or File selected!"
                                    << "";
    QTest::newRow("update, pending game")
        << update << "PEND"
        << ""
        << ""
        << "Update Save failed: the game is not on the cart yet, Update All first!";
    QTest::newRow("delete, pending game")
        << erase << "PEND"
        << ""
        << ""
        << "Delete Save failed: the game is not on the cart yet, Update All first!";
    // For a pending game or another file, Backup Save refuses with a message box, whereas Update
    // and Delete report through the status text.
    QTest::newRow("backup, pending game") << backup << "PEND"
                                          << ""
                                          << "No Game selected!"
                                          << "";
    QTest::newRow("update, other file") << update << "notes"
                                        << ""
                                        << ""
                                        << "Update Save failed: not a game!";
    QTest::newRow("backup, other file") << backup << "notes"
                                        << ""
                                        << "No Game selected!"
                                        << "";
    QTest::newRow("update, no save area") << update << "NOSAVE"
                                          << ""
                                          << "No save for this game!"
                                          << "";
    QTest::newRow("delete, no save area") << erase << "NOSAVE"
                                          << ""
                                          << "No save for this game!"
                                          << "";
    QTest::newRow("backup, no save area") << backup << "NOSAVE"
                                          << ""
                                          << "No save for this game!"
                                          << "";
    QTest::newRow("update, unreadable file") << update << "SAVER"
                                             << "folder"
                                             << "can't open file!"
                                             << "";
  }
  void refusalsLeaveTheCartAsItWas() {
    QFETCH(int, command);
    QFETCH(QString, name);
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(QString, status);
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(PutGamesOnCart(w));
    // "notes" is not a game, so it only appears once list 1 is shown.
    if (name == "notes") w.View().ShowList(1);
    if (!name.isEmpty()) w.Check({name.toStdString()});
    // With m_bCartFound cleared, each command meets the unlinked state before it touches the cart.
    if (setup == "unlinked") w.fx.app->m_bCartFound = 0;
    // The directory is made in every row, but only the "folder" row points the file dialog at it;
    // a directory cannot be opened as a file, hence "can't open file!".
    QVERIFY(QDir(w.files.path()).mkpath("folder.sav"));
    w.Prompted().files.push_back({w.files.filePath(setup == "folder" ? "folder.sav" : "x.sav")});
    // Yes is queued, so any question the command asks would let it go on. A refusal therefore
    // cannot come from a declined question.
    w.Prompted().yesNo.push_back(true);
    // x.sav is 100 bytes, the wrong size, so with Yes queued it would be written if a command got
    // past its checks.
    testimages::WriteFile(w.files.filePath("x.sav").toStdString(), Pattern(100, 1));
    // The cart digest, the cable's byte counter and a copy of the table are taken before the
    // command, so any write or table edit shows up as a difference afterwards.
    const std::uint64_t before = w.CartDigest();
    const std::uint64_t sent = w.fx.cable.BytesWritten();
    const FileTable table = g_FileTable;
    w.Frame().RunCommand(command);
    QCOMPARE(w.CartDigest(), before);
    QCOMPARE(w.fx.cable.BytesWritten(), sent);  // not a word went to the cart
    QVERIFY(g_FileTable == table);
    QCOMPARE(w.Messages(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!status.isEmpty()) QCOMPARE(w.Frame().StatusText(), status);
    QVERIFY(!w.SaidOk());
    // Whatever the refusal, the frame's gate must be free again, so the next command can run.
    QVERIFY(w.Frame().Gate().IsFree());
  }

  // The suggested backup name never leaves the default folder nor holds control bytes.
  void theSuggestedNameIsAPlainFileName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "SAVER"
                           << "SAVER.sav";
    // Each "/" and "\" becomes "_", so "../up/and\out" turns into ".._up_and_out", with no
    // separator left to climb out of the folder.
    QTest::newRow("slashes") << "../up/and\\out"
                             << ".._up_and_out.sav";
    // The tab and the 0x01 each become "_", and the "_" already there stays, so "a\tb\x01_c" gives
    // "a__c" after "a_b" as a_b__c.
    QTest::newRow("control bytes") << "a\tb\x01_c"
                                   << "a_b__c.sav";
    // Each of the seven marks ? * : < > | " becomes "_", hence seven underscores.
    QTest::newRow("reserved marks") << "what?*:<>|\""
                                    << "what_______.sav";
  }
  void theSuggestedNameIsAPlainFileName() {
    QFETCH(QString, name);
    QFETCH(QString, file);
    // The name is built by a free function, so no window or cart is needed for this check.
    QCOMPARE(QString::fromStdString(SaveBackupFileName(name.toStdString())), file);
  }

  // The cable goes while the save dialog is open: nothing is copied, and the cart commands
  // stay grayed (the monitor brings them back with the cart).
  void aLinkLostInTheDialogCopiesNothing() {
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(PutGamesOnCart(w));
    w.Check({"SAVER"});
    const QString target = w.files.filePath("late.sav");
    w.Prompted().files.push_back({target});
    // This hook runs while the save dialog is open, so the link drops after the target is chosen
    // but before any byte is read.
    w.Prompted().whileOpen = [&] { w.fx.app->m_bLinkPresent = 0; };
    w.Frame().RunCommand(cmd::kBackupSave);
    QCOMPARE(w.Messages(), QStringList{"Abnormal status!"});
    // The target is never created, not even as an empty file.
    QVERIFY(!QFile::exists(target));
    QCOMPARE(w.Frame().MenuMode(), 0);
    QVERIFY(w.Frame().Gate().IsFree());
  }

  // Cancelling the save dialog (Qt's dialog asks before replacing a file; No there and then
  // Cancel ends it so) keeps the file.
  void aCancelledBackupKeepsTheOldFile() {
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(PutGamesOnCart(w));
    w.Check({"SAVER"});
    const QString old = w.File("SAVER.sav", Pattern(500, 9));
    // No answer is queued for the save dialog here, which is the cancelled case the comment above
    // describes.
    w.Frame().RunCommand(cmd::kBackupSave);
    QCOMPARE(ReadFile(old.toStdString()), Pattern(500, 9));
    QVERIFY(!w.SaidOk());
    // Even after a cancel, the menu mode stays 2, the same value a finished backup leaves.
    QCOMPARE(w.Frame().MenuMode(), 2);
  }

  void aCablePulledDuringABackupKeepsTheOldFile() {
    CartWindow w;
    QVERIFY(w.Ready());
    QVERIFY(PutGamesOnCart(w));
    w.Check({"SAVER"});
    const QString old = w.File("SAVER.sav", Pattern(500, 9));
    w.Prompted().files.push_back({old});
    // The cable drops after 4000 bytes, well short of the 65,536-byte save, so the read is cut
    // partway through.
    w.fx.cable.UnplugAfterBytes(4000);
    w.Frame().RunCommand(cmd::kBackupSave);
    QCOMPARE(w.Frame().StatusText(), QStringLiteral("File can't be backuped"));
    QCOMPARE(w.Messages(), QStringList{"Abnormal status!"});
    QCOMPARE(ReadFile(old.toStdString()), Pattern(500, 9));
    // Nothing of the cut copy stays beside it.
    QCOMPARE(QDir(w.files.path()).entryList({".*"}, QDir::Files | QDir::Hidden), QStringList());
  }
};

QTEST_MAIN(EntriesSavesTest)
#include "entries_saves.moc"
