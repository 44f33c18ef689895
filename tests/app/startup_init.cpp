// Start-up in order: option flags, single instance, driver libraries, main window, the
// program folder and the default folder from "dir.ini" or the folder browser.
#include <QGuiApplication>
#include <QLockFile>
#include <QScreen>
#include <QtTest>

#include <unistd.h>

#include "cart/RarGames.h"
#include "cart/RestoreFile.h"
#include "tests/app/StartupFixture.h"

namespace {

// Joined at compile time, so QUARN_BINARY_DIR must expand to a string literal; the test libraries
// are taken from its lib folder.
const QString kLibDir = QStringLiteral(QUARN_BINARY_DIR "/lib/");
const QString kBrowserTitle = QStringLiteral("Select Game Default Dir...");

// Points both library variables at the built libraries. Because init() calls this before each test
// function and each data row, a bad path set by one row of missingLibraryStopsTheStart does not
// carry over into the next test.
void UseBuiltLibraries() {
  qputenv("QUARN_D2XX_LIBRARY", (kLibDir + "libquarn-d2xx.so").toUtf8());
  qputenv("QUARN_UNRAR_LIBRARY", (kLibDir + "libquarn-unrar.so").toUtf8());
}

}  // namespace

class StartupInitTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { UseBuiltLibraries(); }

  void startShowsTheMainWindow() {
    StartupFixture fx;
    fx.WriteDirIni("/games");
    auto app = fx.MakeApp();
    QVERIFY(app->InitInstance());
    QVERIFY(fx.messages.isEmpty());
    // The frame must exist and be visible once InitInstance returns true; the checks below read
    // its title, size and position from the live window.
    CMainFrame* frame = app->mainWindow();
    QVERIFY(frame != nullptr);
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->windowTitle(), QStringLiteral("Quarn Wizard 2.02"));
    QCOMPARE(frame->size(), QSize(940, 640));
    // The window counts as centred if its frame centre lies within a Manhattan distance of 8
    // pixels from the primary screen's available-area centre.
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Centred when placed; the frame the window system adds afterwards may shift it a little.
    QVERIFY((frame->frameGeometry().center() - screenCentre).manhattanLength() <= 8);
    // While the app lives, g_pApp and g_pLink both point at it, g_pLink as its CNewQuarnLink base.
    // Destroying the app must set both back to null, which later tests depend on.
    QCOMPARE(g_pApp, app.get());
    QCOMPARE(g_pLink, static_cast<CNewQuarnLink*>(app.get()));
    QCOMPARE(app->m_bDeviceFound.load(), 1u);
    QCOMPARE(app->m_bLinkPresent.load(), 0u);
    app.reset();
    QCOMPARE(g_pApp, nullptr);
    QCOMPARE(g_pLink, nullptr);
  }

  void programFolderIsCreatedAndEndsWithASeparator() {
    StartupFixture fx;
    fx.browserAnswer = "/games";
    // The program folder must not exist before start, so the test shows that InitInstance creates
    // it rather than finding it.
    QVERIFY(!QFileInfo::exists(fx.appDir()));
    auto app = fx.MakeApp();
    QVERIFY(app->InitInstance());
    QVERIFY(QFileInfo(fx.appDir()).isDir());
    QCOMPARE(QString::fromStdString(g_szAppDir.Get()), fx.appDir());
    QVERIFY(g_szAppDir.Get().back() == '/');
  }

  void optionFlagsAreReadAtStart() {
    StartupFixture fx;
    // QuarnSpeed with an arbitrary value and QuarnSAVE with an empty value must both read as 1,
    // while keys that are not given must leave g_bIgf and g_bRunAtStartup at 0.
    QVERIFY(fx.WriteConfig("[General]\nQuarnSpeed=anything\nQuarnSAVE=\n"));
    fx.WriteDirIni("/games");
    auto app = fx.MakeApp();
    QVERIFY(app->InitInstance());
    QCOMPARE(g_nSpeedMode.load(), 1);
    QCOMPARE(g_bAutoBackupSave.load(), 1);
    QCOMPARE(g_bIgf.load(), 0);
    QCOMPARE(g_bRunAtStartup.load(), 0);
  }

  void engineSettingsAreTakenAtStart() {
    StartupFixture fx;
    QVERIFY(fx.WriteConfig("[General]\nGbaArchivePassword=k3y-8chr\n"));
    fx.WriteDirIni("/games");
    auto app = fx.MakeApp();
    QVERIFY(app->InitInstance());
    QCOMPARE(QString::fromStdString(GbaArchivePassword()), QStringLiteral("k3y-8chr"));
    // The engine's restore marker lands in the option store.
    QCOMPARE(app->IsRestorePending(), 0);
    // SetRestorePending is a free function, yet the app's IsRestorePending sees its effect, so the
    // marker must be held in the app's option store.
    SetRestorePending();
    QCOMPARE(app->IsRestorePending(), 1);
    app.reset();
    // The archive password is global and outlives the app, so it is cleared here to keep it out of
    // later tests.
    SetGbaArchivePassword("");
  }

  void secondInstanceIsRefusedBeforeLoadingLibraries() {
    StartupFixture fx;
    fx.WriteDirIni("/games");
    auto first = fx.MakeApp();
    QVERIFY(first->InitInstance());
    auto second = fx.MakeApp();
    // The second start is refused before any library handle is taken or a window is made, and
    // g_pApp keeps pointing at the first app.
    QVERIFY(!second->InitInstance());
    QCOMPARE(fx.messages, QStringList{"Program is already running!"});
    QCOMPARE(fx.lastCaption, QStringLiteral("NewQuarn"));
    QCOMPARE(second->m_hDriverDll, nullptr);
    QCOMPARE(second->m_hUnrarDll, nullptr);
    QCOMPARE(second->mainWindow(), nullptr);
    QCOMPARE(g_pApp, first.get());
    // Once the first has ended, a new start goes through.
    first.reset();
    second.reset();
    fx.messages.clear();
    QVERIFY(fx.MakeApp()->InitInstance());
    QVERIFY(fx.messages.isEmpty());
  }

  void anotherProcessHoldingTheLockRefusesTheStart() {
    StartupFixture fx;
    // The run folder must exist before the lock file can be made. tryLock(0) gives up at once if
    // the lock is held, instead of waiting.
    QDir().mkpath(fx.root.filePath("run"));
    QLockFile held(fx.root.filePath("run/MutexName.lock"));
    QVERIFY(held.tryLock(0));
    QVERIFY(!fx.MakeApp()->InitInstance());
    QCOMPARE(fx.messages, QStringList{"Program is already running!"});
  }

  void missingLibraryStopsTheStart_data() {
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("firstMessage");
    // This row gives a path with no library behind it, so the load itself fails.
    QTest::newRow("no archive library")
        << "QUARN_UNRAR_LIBRARY" << QString(kLibDir + "no-such-library.so")
        << "Error: Can't Load RAR dll";
    // This row gives the archive library in place of the driver. It loads, but the FT_Write lookup
    // fails. Both rows must end with the same driver message.
    QTest::newRow("driver without entry points")
        << "QUARN_D2XX_LIBRARY" << QString(kLibDir + "libquarn-unrar.so")
        << "Error: Can't Find FT_Write";
  }
  void missingLibraryStopsTheStart() {
    QFETCH(QString, variable);
    QFETCH(QString, library);
    QFETCH(QString, firstMessage);
    // Set after init() has run, so this value is the one InitInstance reads.
    qputenv(variable.toUtf8().constData(), library.toUtf8());
    StartupFixture fx;
    auto app = fx.MakeApp();
    QVERIFY(!app->InitInstance());
    QCOMPARE(fx.messages, (QStringList{firstMessage, "Driver is not installed correctly!"}));
    QCOMPARE(app->m_bDeviceFound.load(), 0u);
    QCOMPARE(app->mainWindow(), nullptr);
    // A failed library load must stop start-up before the folder browser is ever shown.
    QVERIFY(fx.browserTitles.isEmpty());
    QCOMPARE(g_pApp, nullptr);
  }

  void dirIniGivesTheDefaultFolderWithASeparator() {
    StartupFixture fx;
    fx.WriteDirIni("C:/Games");
    QVERIFY(fx.MakeApp()->InitInstance());
    // The separator is added only to the folder held in memory, while dir.ini keeps the text
    // exactly as written.
    QCOMPARE(g_szDefaultDir.Get(), std::string("C:/Games/"));
    QVERIFY(fx.browserTitles.isEmpty());
    QCOMPARE(fx.ReadDirIni(), QByteArray("C:/Games"));
  }

  void longestDirIniIsUsed() {
    StartupFixture fx;
    // A path of 1 + 257 = 258 bytes is still accepted. The 259-byte row in
    // badDirIniIsTreatedAsMissing is not, so the limit lies between those two lengths.
    const QByteArray path = "/" + QByteArray(257, 'g');
    fx.WriteDirIni(path);
    QVERIFY(fx.MakeApp()->InitInstance());
    QCOMPARE(g_szDefaultDir.Get(), path.toStdString() + "/");
    QVERIFY(fx.browserTitles.isEmpty());
  }

  void firstStartAsksAndStoresTheAnswer() {
    StartupFixture fx;
    fx.browserAnswer = "/home/me/gba games";
    QVERIFY(fx.MakeApp()->InitInstance());
    QCOMPARE(fx.browserTitles, QStringList{kBrowserTitle});
    // Unlike a folder read from dir.ini, a folder chosen in the browser is stored and used with no
    // separator added.
    QCOMPARE(g_szDefaultDir.Get(), std::string("/home/me/gba games"));
    QCOMPARE(fx.ReadDirIni(), QByteArray("/home/me/gba games"));
    QVERIFY(fx.messages.isEmpty());
  }

  void cancelledBrowserWritesAnEmptyDirIniSoTheNextStartAsks() {
    StartupFixture fx;
    // An empty answer stands for a cancelled browser.
    fx.browserAnswer.clear();
    QVERIFY(fx.MakeApp()->InitInstance());
    QCOMPARE(fx.browserTitles.size(), 1);
    QCOMPARE(g_szDefaultDir.Get(), std::string());
    // An empty dir.ini counts as missing (see the "empty" row below), so the next start asks
    // again.
    QCOMPARE(fx.ReadDirIni(), QByteArray());
    QVERIFY(fx.messages.isEmpty());

    fx.browserAnswer = "/later";
    QVERIFY(fx.MakeApp()->InitInstance());
    QCOMPARE(fx.browserTitles.size(), 2);
    QCOMPARE(fx.ReadDirIni(), QByteArray("/later"));
  }

  // A folder too long for "dir.ini" is refused as Options > Default Dir refuses it, and the
  // browser asks again; it is never stored, so the next start does not ask once more.
  void aTooLongFolderIsRefusedAndAskedAgain_data() {
    QTest::addColumn<QString>("second");
    QTest::newRow("then a short one") << "/short";
    QTest::newRow("then cancelled") << "";
  }
  void aTooLongFolderIsRefusedAndAskedAgain() {
    QFETCH(QString, second);
    StartupFixture fx;
    // The first answer is 259 characters long and must be refused. The second answer, short or
    // empty, is the one that gets stored.
    fx.browserAnswers = {"/" + QString(258, 'g'), second};
    QVERIFY(fx.MakeApp()->InitInstance());
    QCOMPARE(fx.browserTitles, (QStringList{kBrowserTitle, kBrowserTitle}));
    QCOMPARE(fx.messages, QStringList{"Error to set default directory!"});
    QCOMPARE(g_szDefaultDir.Get(), second.toStdString());
    QCOMPARE(fx.ReadDirIni(), second.toUtf8());

    fx.browserAnswer = "/next";
    QVERIFY(fx.MakeApp()->InitInstance());
    // An empty second answer leaves dir.ini empty, so this start asks a third time. A short answer
    // was stored, so no third question is asked.
    QCOMPARE(fx.browserTitles.size(), second.isEmpty() ? 3 : 2);
  }

  void badDirIniIsTreatedAsMissing_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("259 bytes") << "/" + QByteArray(258, 'g');
    // A 1 MiB file checks that an oversized dir.ini falls back to the browser just like a short
    // bad one.
    QTest::newRow("huge") << QByteArray(1 << 20, 'g');
  }
  void badDirIniIsTreatedAsMissing() {
    QFETCH(QByteArray, content);
    StartupFixture fx;
    fx.WriteDirIni(content);
    fx.browserAnswer = "/chosen";
    QVERIFY(fx.MakeApp()->InitInstance());
    QCOMPARE(fx.browserTitles, QStringList{kBrowserTitle});
    QCOMPARE(g_szDefaultDir.Get(), std::string("/chosen"));
    QCOMPARE(fx.ReadDirIni(), QByteArray("/chosen"));
  }

  void unreadableAndUnwritableDirIniIsReported() {
    StartupFixture fx;
    // A folder in the file's place can be neither read nor replaced.
    QVERIFY(QDir().mkpath(fx.dirIni()));
    fx.browserAnswer = "/chosen";
    QVERIFY(fx.MakeApp()->InitInstance());
    QCOMPARE(fx.browserTitles, QStringList{kBrowserTitle});
    QCOMPARE(fx.messages, QStringList{"Error to set default directory!"});
    QCOMPARE(fx.lastCaption, QStringLiteral("NewQuarn"));
    QVERIFY(QFileInfo(fx.dirIni()).isDir());
    // Start-up goes on with the folder chosen for this run.
    QCOMPARE(g_szDefaultDir.Get(), std::string("/chosen"));
  }

  void dirIniIsReplacedNotRewritten() {
    StartupFixture fx;
    // The content is too long on purpose, so start-up must ask and then store a new folder.
    const QByteArray tooLong(300, 'x');
    fx.WriteDirIni(tooLong);
    // A second name of the same file: writing into the file would change it too, while
    // replacing the file leaves it as it was.
    const QString twin = fx.root.filePath("twin");
    // Makes a hard link, which shares the file's data. Writing in place would change the twin as
    // well, while writing a new file under the same name leaves the twin with the old bytes.
    QVERIFY(::link(QFile::encodeName(fx.dirIni()).constData(),
                   QFile::encodeName(twin).constData()) == 0);
    fx.browserAnswer = "/chosen";
    QVERIFY(fx.MakeApp()->InitInstance());
    QCOMPARE(fx.ReadDirIni(), QByteArray("/chosen"));
    QFile f(twin);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), tooLong);
  }
};

// QTEST_MAIN sets up the application object the tests need, here including the screen used for the
// centring check.
QTEST_MAIN(StartupInitTest)
#include "startup_init.moc"
