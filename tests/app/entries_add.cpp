// Adding PC files through the Add command's dialog and by dropping them on the window:
// games, archives with and without a game, plain files; each refused path says why and the
// next one is still added; nothing is left in the temporary folders, and nothing is added
// while a job holds the cart or the cart is not there.
#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

#include <sys/stat.h>

#include "app/frame/CommandIds.h"
#include "cart/JobSignals.h"
#include "cart/PendingQueue.h"
#include "tests/app/CartWindow.h"
#include "tests/support/Latch.h"

using cartwindow::CartWindow;
using testimages::GameSpec;
using testimages::MakeGame;
using testimages::Pattern;
using testimages::TextBytes;

namespace {

Latch* g_latch = nullptr;
// Job body for the drop test below: it blocks on the latch, so the job keeps the gate closed until
// the test opens it; the argument is ignored and the result is always 0.
unsigned WaitOnLatch(void*) {
  g_latch->Wait();
  return 0;
}

// The used entries of the table by name, with their kind.
std::map<std::string, int> EntriesByName() {
  // Keyed by name, so two used entries with one name collapse into one map entry, and the later
  // slot's kind wins.
  std::map<std::string, int> entries;
  for (const FileTableEntry& e : g_FileTable) {
    if (e.IsUsed()) entries[e.Name()] = e.Kind();
  }
  return entries;
}

bool IsEmptyFolder(const QString& path) {
  // Hidden and system entries count too, so a leftover dot file from extraction would make the
  // folder non-empty.
  return QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

class EntriesAddTest : public QObject {
  Q_OBJECT

 private slots:
  // One dialog answer carries four paths: a game, a zip holding a text and a game, a rar of texts
  // only, and a plain text. The zip's game is added under its header name, and the rar without a
  // game is added as a plain file named by its stem.
  void theDialogAddsGamesArchivesAndPlainFiles() {
    CartWindow w;
    QVERIFY(w.Ready());
    // A folder of the user's own that the old program's extraction would have emptied.
    QVERIFY(QDir(w.files.path()).mkpath("tmpgba"));
    const QString usersGame = w.Game("tmpgba/x.gba", {"USERS", 4096, 9});
    const QString game = w.Game("direct.gba", {"DIRECT", 70000, 1});
    const QString zip = w.files.filePath("one.zip");
    QVERIFY(testimages::WriteZip(
        zip.toStdString(),
        {{"readme.txt", TextBytes("hi")}, {"ZipGame.gba", MakeGame({"ZIPPED", 50000, 2})}}));
    const QString texts = w.files.filePath("notes.rar");
    testimages::WriteRar(texts.toStdString(),
                         {{"a.txt", TextBytes("one")}, {"b.txt", Pattern(3000, 3)}});
    const QString plain = w.File("plain.txt", Pattern(5000, 4));
    w.Prompted().files.push_back({game, zip, texts, plain});

    w.Frame().RunCommand(cmd::kFileAdd);

    const std::map<std::string, int> expected{
        {"DIRECT", 0}, {"ZIPPED", 0}, {"notes", 1}, {"plain", 1}};
    QCOMPARE(EntriesByName(), expected);
    // One pending file for each added path, so four pending files from four paths.
    QCOMPARE(g_pPendingFiles.size(), std::size_t{4});
    QCOMPARE(w.Messages(), QStringList());
    QCOMPARE(w.Prompted().asked.size(), 1);
    // The single dialog opened in the folder the files were made in.
    QCOMPARE(w.Prompted().asked[0].detail, w.files.path());
    // The last add shows its kind with the new row selected; then the free space.
    QCOMPARE(w.View().ShownKind(), 1);
    QCOMPARE(w.View().GetSelectedNames(), std::vector<std::string>{"plain"});
    QCOMPARE(w.Frame().StatusText(), QString::fromStdString(FreeSpaceText()));
    QCOMPARE(w.Frame().MenuMode(), 2);
    QVERIFY(w.Frame().Gate().IsFree());
    // Whatever was taken out of the zip to read its game is gone once the add ends.
    QVERIFY(IsEmptyFolder(w.tmp.path()));
    QVERIFY(QFile::exists(usersGame));
  }

  // Each refused path shows its message, and the game after it is still added.
  void aRefusedPathSaysWhyAndTheNextIsAdded_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("name already on the cart") << "same"
                                              << "File already in cart!";
    QTest::newRow("folder") << "folder"
                            << "can't open file!";
    QTest::newRow("fifo") << "fifo"
                          << "can't open file!";
    QTest::newRow("missing file") << "missing"
                                  << "can't open file!";
    QTest::newRow("empty file") << "empty"
                                << "It's a NULL file!";
    QTest::newRow("encrypted archive") << "encrypted"
                                       << "The archive is encrypted. It was added as a plain file.";
    QTest::newRow("damaged archive")
        << "damaged"
        << "The archive is damaged or not a supported archive. It was added as a plain file.";
    QTest::newRow("archive whose game has an unsafe name")
        << "unsafe"
        << "The game in the archive cannot be taken out safely. It was added as a plain file.";
    QTest::newRow("rar whose game has an unsafe name")
        << "unsafe rar"
        << "The game in the archive cannot be taken out safely. It was added as a plain file.";
    QTest::newRow("archive whose game's name is too long for a file")
        << "long name"
        << "The game could not be written to the temporary folder. It was added as a plain file.";
    QTest::newRow("rar whose game's name is too long for a file")
        << "long name rar"
        << "The game could not be written to the temporary folder. It was added as a plain file.";
  }
  // FIRST is added first by its own command, so the "same" case has a name to clash with. The
  // refused path is then given in one answer together with next.gba.
  void aRefusedPathSaysWhyAndTheNextIsAdded() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    CartWindow w;
    QVERIFY(w.Ready());
    w.Prompted().files.push_back({w.Game("first.gba", {"FIRST", 8192, 1})});
    w.Frame().RunCommand(cmd::kFileAdd);
    // Default path: left absent for "missing", made a directory for "folder", and made a named
    // pipe for "fifo".
    QString path = w.files.filePath("odd");
    if (kind == "same") path = w.Game("again.gba", {"FIRST", 8192, 5});
    if (kind == "folder") QVERIFY(QDir(w.files.path()).mkpath("odd"));
    if (kind == "fifo") QCOMPARE(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    if (kind == "empty") path = w.File("empty.txt", {});
    if (kind == "encrypted") {
      path = w.files.filePath("locked.rar");
      testimages::WriteRar(path.toStdString(), {{"Locked.gba", MakeGame({"LOCKED", 8192, 6})}},
                           {false, "secret"});
    }
    if (kind == "damaged") path = w.File("broken.zip", Pattern(3000, 7));
    // One byte past the longest file name.
    const std::string longName = std::string(252, 'g') + ".gba";
    const testimages::Bytes hidden = MakeGame({"HIDDEN", 8192, 8});
    if (kind == "unsafe" || kind == "long name") {
      path = w.files.filePath("odd.zip");
      // The zip variants hold either a name that climbs out of the temporary folder or a
      // 256-character name, 252 g's plus ".gba".
      QVERIFY(testimages::WriteZip(path.toStdString(),
                                   {{kind == "unsafe" ? "../../x.gba" : longName, hidden}}));
    }
    if (kind == "unsafe rar" || kind == "long name rar") {
      path = w.files.filePath("odd.rar");
      testimages::WriteRar(path.toStdString(),
                           {{kind == "unsafe rar" ? "..\\..\\x.gba" : longName, hidden}});
    }
    w.Prompted().files.push_back({path, w.Game("next.gba", {"NEXT", 8192, 2})});

    QElapsedTimer clock;
    clock.start();
    w.Frame().RunCommand(cmd::kFileAdd);
    // Bounds the whole add at ten seconds, so a read that waits on the named pipe fails the test
    // instead of hanging it.
    QVERIFY(clock.elapsed() < 10000);
    // Only the refusal is reported; FIRST and NEXT are both in the table afterwards.
    QCOMPARE(w.Messages(), QStringList{message});
    QVERIFY(IsNameInTable("NEXT"));
    QVERIFY(IsNameInTable("FIRST"));
    QCOMPARE(w.Frame().MenuMode(), 2);
    QVERIFY(IsEmptyFolder(w.tmp.path()));
  }

  // A path longer than any fixed buffer is taken whole, and a big selection adds every file.
  void longPathsAndManyFilesAreTakenWhole() {
    CartWindow w;
    QVERIFY(w.Ready());
    QString folder = w.files.path();
    // Appends folder names until the path passes 600 characters.
    while (folder.size() < 600)
      folder += "/a-rather-long-folder-name-for-the-test";
    QVERIFY(QDir().mkpath(folder));
    const QString deep = folder + "/deep.gba";
    testimages::WriteFile(deep.toStdString(), MakeGame({"DEEP", 8192, 1}));
    QStringList paths{deep};
    // Forty distinct text files plus the deep game give the 41 entries checked below.
    for (int i = 0; i < 40; ++i)
      paths << w.File(QStringLiteral("f%1.txt").arg(i), Pattern(100, i));
    w.Prompted().files.push_back(paths);
    w.Frame().RunCommand(cmd::kFileAdd);
    QVERIFY(IsNameInTable("DEEP"));
    QCOMPARE(EntriesByName().size(), std::size_t{41});
    QCOMPARE(w.Messages(), QStringList());
  }

  // The cable goes while the dialog is open: nothing is added, and the cart commands stay
  // grayed (the monitor brings them back with the cart).
  void aLinkLostInTheDialogAddsNothing() {
    CartWindow w;
    QVERIFY(w.Ready());
    w.Prompted().files.push_back({w.Game("late.gba", {"LATE", 8192, 1})});
    // Runs while the dialog is up: the link drops after the command's first check, so the add must
    // notice it on return.
    w.Prompted().whileOpen = [&] { w.fx.app->m_bClientRunning = 0; };
    w.Frame().RunCommand(cmd::kFileAdd);
    QCOMPARE(w.Messages(), QStringList{"Abnormal status!"});
    QVERIFY(g_pPendingFiles.empty());
    QCOMPARE(w.Frame().MenuMode(), 0);
    QVERIFY(w.Frame().Gate().IsFree());
  }

  // No answer is queued for the file dialog, so it returns no paths and the table is left as it
  // was.
  void cancellingAddsNothing() {
    CartWindow w;
    QVERIFY(w.Ready());
    const FileTable before = g_FileTable;
    w.Frame().RunCommand(cmd::kFileAdd);
    QVERIFY(g_FileTable == before);
    QCOMPARE(w.Frame().StatusText(), QString::fromStdString(FreeSpaceText()));
    QCOMPARE(w.Frame().MenuMode(), 2);
  }

  // A drop adds without any dialog, and the last file added becomes the selected row.
  void aDropAddsEachFileAndShowsTheFreeSpace() {
    CartWindow w;
    QVERIFY(w.Ready());
    w.Frame().OnDropFiles(
        {w.Game("dropped.gba", {"DROPPED", 70000, 1}), w.File("readme.txt", Pattern(10, 1))});
    const std::map<std::string, int> expected{{"DROPPED", 0}, {"readme", 1}};
    QCOMPARE(EntriesByName(), expected);
    QCOMPARE(w.Frame().StatusText(), QString::fromStdString(FreeSpaceText()));
    QCOMPARE(w.View().GetSelectedNames(), std::vector<std::string>{"readme"});
    QVERIFY(w.Prompted().asked.isEmpty());
  }

  void aDropWithoutTheCartOrDuringAJobAddsNothing() {
    CartWindow w;
    QVERIFY(w.Ready());
    const QStringList paths{w.Game("dropped.gba", {"DROPPED", 8192, 1})};
    const FileTable before = g_FileTable;
    const PageMap mapBefore = g_PageMap;

    // With the cart marked absent, the drop must change nothing; the flag is restored before the
    // job case.
    w.fx.app->m_bCartFound = 0;
    w.Frame().OnDropFiles(paths);
    QVERIFY(g_FileTable == before);
    QVERIFY(g_pPendingFiles.empty());
    w.fx.app->m_bCartFound = 1;

    Latch latch;
    g_latch = &latch;
    // The backup job runs WaitOnLatch and holds the gate, so this drop arrives while a job holds
    // the cart.
    QVERIFY(w.Frame().StartJob(kJobBackup, WaitOnLatch, nullptr));
    w.Frame().OnDropFiles(paths);
    latch.Open();
    // Waits for the job to end before comparing, so any late change to the table or page map would
    // show.
    QVERIFY(WindowFixture::RunUntil([&] { return w.Frame().Gate().IsFree(); }));
    QVERIFY(g_FileTable == before);
    QVERIFY(g_PageMap == mapBefore);
    QVERIFY(g_pPendingFiles.empty());
    QCOMPARE(w.Messages(), QStringList());
  }
};

QTEST_MAIN(EntriesAddTest)
#include "entries_add.moc"
