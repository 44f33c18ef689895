// The Options and Help commands: each toggle changes its option first and its flag and
// check mark only when the option could be written; the default folder; the product page;
// the about tip.
#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QtTest>

#include "app/DefaultDirFile.h"
#include "app/frame/CommandIds.h"
#include "cart/CartFolders.h"
#include "link/OptionFlags.h"
#include "tests/app/WindowFixture.h"

namespace {

// Gives the window this rectangle on the screen, its frame included.
bool PlaceWindow(CMainFrame& frame, const QRect& rect) {
  const QSize border = frame.frameGeometry().size() - frame.size();
  frame.resize(rect.size() - border);
  frame.move(rect.topLeft());
  return frame.frameGeometry() == rect;
}

struct Toggle {
  const char* name;  // the option value's name, as its messages give it
  int id;
  std::atomic<std::uint8_t>* flag;
  OptionValue value;
};

const Toggle kToggles[] = {
    {"Quarn", cmd::kRunAtStartup, &g_bRunAtStartup, OptionValue::RunAtStartup},
    {"QuarnIGF", cmd::kIgf, &g_bIgf, OptionValue::Igf},
    {"QuarnSAVE", cmd::kAutoBackupSave, &g_bAutoBackupSave, OptionValue::AutoBackupSave},
    {"QuarnSpeed", cmd::kSpeedCompatible, &g_nSpeedMode, OptionValue::Speed},
};

// A store that cannot be written (CI runs as root, so file modes would not stop a write).
// With the option off, its files would have to go below a plain file; with it on, its
// files are folders that cannot be replaced or removed.
void MakeUnwritable(StartupEnvironment& env, bool on, const QString& root) {
  if (on) {
    QDir().mkpath(env.options.settingsFile + "/inside");
    QDir().mkpath(env.options.autostartFile + "/inside");
    return;
  }
  QFile blocker(root + "/blocker");
  blocker.open(QIODevice::WriteOnly);
  env.options.settingsFile = root + "/blocker/NewQuarn.conf";
  env.options.autostartFile = root + "/blocker/autostart/Quarn.desktop";
}

}  // namespace

// Takes the pages the program opens instead of the desktop's browser.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;

 public slots:
  void Open(const QUrl& url) { opened << url; }
};

class FrameOptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void toggles_data() {
    QTest::addColumn<int>("toggle");
    QTest::addColumn<bool>("onBefore");
    QTest::addColumn<bool>("writable");
    for (int t = 0; t < static_cast<int>(std::size(kToggles)); ++t) {
      for (bool on : {false, true}) {
        for (bool writable : {true, false}) {
          QTest::addRow("%s %s %s", kToggles[t].name, on ? "on" : "off",
                        writable ? "writable" : "unwritable")
              << t << on << writable;
        }
      }
    }
  }
  void toggles() {
    QFETCH(int, toggle);
    QFETCH(bool, onBefore);
    QFETCH(bool, writable);
    const Toggle& t = kToggles[toggle];
    QTemporaryDir store;
    WindowFixture fx([&](StartupEnvironment& env) {
      if (!writable) MakeUnwritable(env, onBefore, store.path());
      if (writable && onBefore) COptionStore(env.options).Set(t.value);
    });
    QVERIFY(fx.frame);
    if (!writable && onBefore) *t.flag = 1;  // on since start-up; the store broke since
    QCOMPARE(*t.flag != 0, onBefore);
    // Speed has two items: "Compatibilty" switches on; "Full" switches off.
    const int id = (t.id == cmd::kSpeedCompatible && onBefore) ? cmd::kSpeedFull : t.id;
    fx.frame->RunCommand(id);

    const bool onAfter = writable ? !onBefore : onBefore;
    QCOMPARE(*t.flag != 0, onAfter);
    QCOMPARE(fx.frame->Action(t.id)->isChecked(), onAfter);
    if (writable) {
      QVERIFY(fx.startup.messages.isEmpty());
      QCOMPARE(COptionStore(fx.startup.Environment().options).IsSet(t.value), onAfter);
    } else {
      QCOMPARE(
          fx.startup.messages,
          QStringList{
              QStringLiteral("Error to %1 option %2!").arg(onBefore ? "clear" : "set", t.name)});
    }
    *t.flag = 0;
  }

  void fullWhileFullWritesNothingAndSetsTheMarks() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    fx.frame->Action(cmd::kSpeedFull)->setChecked(false);
    fx.frame->Action(cmd::kSpeedCompatible)->setChecked(true);
    const QString conf = fx.startup.root.filePath("config/NewQuarn.conf");
    const bool existed = QFileInfo::exists(conf);
    fx.frame->RunCommand(cmd::kSpeedFull);
    QCOMPARE(QFileInfo::exists(conf), existed);
    QVERIFY(fx.frame->Action(cmd::kSpeedFull)->isChecked());
    QVERIFY(!fx.frame->Action(cmd::kSpeedCompatible)->isChecked());
    QCOMPARE(g_nSpeedMode.load(), 0);
  }

  void defaultFolder_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("folderAfter");
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("chosen") << "/media/games" << true << "/media/games"
                            << QByteArray("/media/games") << QStringList();
    QTest::newRow("cancelled") << "" << true << "/games/" << QByteArray("/games/")
                               << QStringList{"Error to select default directory!"};
    QTest::newRow("unwritable") << "/media/games" << false << "/media/games" << QByteArray("/games")
                                << QStringList{"Error to set default directory!"};
    QTest::newRow("too long") << "/" + QString(300, u'x') << true << "/games/"
                              << QByteArray("/games")
                              << QStringList{"Error to set default directory!"};
  }
  void defaultFolder() {
    QFETCH(QString, answer);
    QFETCH(bool, writable);
    QFETCH(QString, folderAfter);
    QFETCH(QByteArray, fileAfter);
    QFETCH(QStringList, messages);
    WindowFixture fx;
    QVERIFY(fx.frame);
    QCOMPARE(g_szDefaultDir.Get(), std::string("/games/"));  // read from "dir.ini" at start
    fx.startup.browserAnswer = answer;
    if (!writable) {
      // "dir.ini" cannot be replaced: a folder stands in its place.
      QFile::remove(fx.startup.dirIni());
      QDir().mkpath(fx.startup.dirIni() + "/inside");
    }
    fx.frame->RunCommand(cmd::kDefaultDir);
    QCOMPARE(QString::fromStdString(g_szDefaultDir.Get()), folderAfter);
    if (writable) QCOMPARE(fx.startup.ReadDirIni(), fileAfter);
    QCOMPARE(fx.startup.messages, messages);
    QCOMPARE(fx.startup.browserTitles.last(), QStringLiteral("Select Game Default Dir..."));
  }

  void aboutTipStandsWhereTheWindowSays() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    QVERIFY(QTest::qWaitForWindowExposed(fx.frame));
    // The window rectangle (100, 50, 1040, 690), its frame included.
    QVERIFY(PlaceWindow(*fx.frame, QRect(100, 50, 940, 640)));
    fx.frame->RunCommand(cmd::kAppAbout);
    AboutTip* tip = fx.frame->AboutTipWindow();
    QVERIFY(tip);
    QCOMPARE(tip->mapToGlobal(QPoint(0, 0)), QPoint(300, 140));
    QCOMPARE(tip->Title(), QStringLiteral("Quarn Wizard"));
    QCOMPARE(tip->Text().count(u'\n'), 3);  // four lines
    QVERIFY(!tip->Text().contains(QStringLiteral("\\n")));
    // A second About closes the first.
    QPointer<AboutTip> first = tip;
    fx.frame->RunCommand(cmd::kAppAbout);
    QVERIFY(WindowFixture::RunUntil([&] { return first.isNull(); }, 1000));
    QVERIFY(fx.frame->AboutTipWindow());
  }

  // In a short window the tip's place lies above the screen's top: the tip is a window of
  // its own, moved onto the screen, whole and visible.
  void aboutTipStaysOnScreenInAShortWindow() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    QVERIFY(QTest::qWaitForWindowExposed(fx.frame));
    QVERIFY(PlaceWindow(*fx.frame, QRect(100, 50, 940, 400)));
    fx.frame->RunCommand(cmd::kAppAbout);
    AboutTip* tip = fx.frame->AboutTipWindow();
    QVERIFY(tip);
    QVERIFY(tip->isWindow());
    QVERIFY(tip->isVisible());
    const QRect screen = fx.frame->screen()->availableGeometry();
    QVERIFY(screen.contains(tip->frameGeometry()));
    QCOMPARE(tip->frameGeometry().topLeft(), QPoint(300, screen.top()));
  }

  void informationOpensTheProductPage() {
    WindowFixture fx;
    QVERIFY(fx.frame);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
    fx.frame->RunCommand(cmd::kCartInfo);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(catcher.opened.size(), 1);
    QCOMPARE(catcher.opened.first().scheme(), QStringLiteral("https"));
  }
};

QTEST_MAIN(FrameOptionsTest)
#include "frame_options.moc"
