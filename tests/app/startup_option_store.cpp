// The option store on its own: presence means on, failed writes change nothing, and the
// autostart entry starts exactly this program.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include "app/OptionStore.h"

// Registers OptionValue with Qt's type system so a QTest data column can hold it and QFETCH can
// read it back.
Q_DECLARE_METATYPE(OptionValue)

class OptionStoreTest : public QObject {
  Q_OBJECT

 private:
  // One temporary folder for the whole test object; each test and each data row works in its own
  // subfolder, so no test sees another's files.
  QTemporaryDir m_dir;

  // Only builds paths and creates nothing on disk, so the store or the test must make the folders.
  // The program path holds a space, so whatever is written from it must keep it as one path.
  COptionStore::Location InTemp(const QString& sub) const {
    return {m_dir.filePath(sub + "/settings/NewQuarn.conf"),
            m_dir.filePath(sub + "/autostart/Quarn.desktop"),
            QStringLiteral("/opt/new quarn/bin/newquarn")};
  }

  // The row tags are the settings keys of the five values, and the tests also use them as
  // subfolder names, so each row starts from empty files.
  static void AddValueRows() {
    QTest::addColumn<OptionValue>("value");
    QTest::newRow("Quarn") << OptionValue::RunAtStartup;
    QTest::newRow("QuarnIGF") << OptionValue::Igf;
    QTest::newRow("QuarnSAVE") << OptionValue::AutoBackupSave;
    QTest::newRow("QuarnSpeed") << OptionValue::Speed;
    QTest::newRow("QuarnRestore") << OptionValue::Restore;
  }

  // A file that cannot be opened reads as an empty array, so a missing file fails the comparison
  // in the test rather than here.
  static QByteArray ReadAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

 private slots:
  void setThenClear_data() { AddValueRows(); }
  // Set and Clear both report success, and IsSet must follow them on the same store object.
  void setThenClear() {
    QFETCH(OptionValue, value);
    COptionStore store(InTemp(QTest::currentDataTag()));
    QVERIFY(!store.IsSet(value));
    QVERIFY(store.Set(value));
    QVERIFY(store.IsSet(value));
    // Setting one value turns on no other.
    for (OptionValue other :
         {OptionValue::RunAtStartup, OptionValue::Igf, OptionValue::AutoBackupSave,
          OptionValue::Speed, OptionValue::Restore}) {
      // Only the value under test may be on; the other four must stay off.
      if (other != value) QVERIFY(!store.IsSet(other));
    }
    QVERIFY(store.Clear(value));
    QVERIFY(!store.IsSet(value));
  }

  // The settings file must be plain INI that QSettings reads back, with the program path as the
  // key's value.
  void settingsValueHoldsTheProgramPath() {
    COptionStore store(InTemp("path"));
    QVERIFY(store.Set(OptionValue::Speed));
    QSettings settings(store.location().settingsFile, QSettings::IniFormat);
    QCOMPARE(settings.value("QuarnSpeed").toString(), store.location().programPath);
  }

  void clearOfAMissingValueLeavesTheStoreAlone_data() { AddValueRows(); }
  void clearOfAMissingValueLeavesTheStoreAlone() {
    QFETCH(OptionValue, value);
    const auto where = InTemp(QStringLiteral("missing-") + QTest::currentDataTag());
    // The folder is made here because the test writes the file itself rather than through the
    // store.
    QDir().mkpath(QFileInfo(where.settingsFile).absolutePath());
    // A settings file with an unrelated value, byte for byte as the user left it.
    const QByteArray before = "[General]\nOther=kept\n";
    {
      // The scope closes the file, so its bytes are on disk before the store reads it.
      QFile f(where.settingsFile);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(before);
    }
    // An equal time stamp afterwards shows that the file was not rewritten, even with the same
    // bytes.
    const QDateTime stamp = QFileInfo(where.settingsFile).lastModified();
    COptionStore store(where);
    QVERIFY(store.Clear(value));
    QCOMPARE(ReadAll(where.settingsFile), before);
    QCOMPARE(QFileInfo(where.settingsFile).lastModified(), stamp);
    // Clearing must not create the autostart folder either.
    QVERIFY(!QFileInfo::exists(QFileInfo(where.autostartFile).absolutePath()));
  }

  void handMadeValueWithAnyContentCountsAsOn_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("empty") << "QuarnSpeed" << QByteArray("QuarnSpeed=");
    QTest::newRow("zero") << "QuarnSpeed" << QByteArray("QuarnSpeed=0");
    QTest::newRow("long") << "QuarnIGF"
                          << "QuarnIGF=" + QByteArray(5000, 'a');
    QTest::newRow("other path") << "QuarnSAVE" << QByteArray("QuarnSAVE=/somewhere/else");
  }
  void handMadeValueWithAnyContentCountsAsOn() {
    QFETCH(QString, key);
    QFETCH(QByteArray, line);
    const auto where = InTemp(QStringLiteral("hand-") + QTest::currentDataTag());
    QDir().mkpath(QFileInfo(where.settingsFile).absolutePath());
    QFile f(where.settingsFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[General]\n" + line + "\n");
    f.close();
    // Maps the row's key to its value; the rows use only these three keys.
    const OptionValue value = key == "QuarnSpeed" ? OptionValue::Speed
                              : key == "QuarnIGF" ? OptionValue::Igf
                                                  : OptionValue::AutoBackupSave;
    // Presence alone counts: an empty value, "0", 5000 characters or another path all read as on.
    QVERIFY(COptionStore(where).IsSet(value));
  }

  // An empty autostart file is enough for RunAtStartup to read as on.
  void handMadeAutostartEntryCountsAsOn() {
    const auto where = InTemp("hand-autostart");
    QDir().mkpath(QFileInfo(where.autostartFile).absolutePath());
    QFile f(where.autostartFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(COptionStore(where).IsSet(OptionValue::RunAtStartup));
  }

  void failedWriteChangesNothing_data() { AddValueRows(); }
  void failedWriteChangesNothing() {
    QFETCH(OptionValue, value);
    // A plain file where the store's folders should be: nothing can be created below it.
    const QString blocker = m_dir.filePath(QStringLiteral("blocked-") + QTest::currentDataTag());
    {
      QFile f(blocker);
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Both files lie below a plain file, so no folder can be created for them and Set must fail.
    COptionStore store(
        {blocker + "/NewQuarn.conf", blocker + "/autostart/Quarn.desktop", "/bin/newquarn"});
    QVERIFY(!store.Set(value));
    QVERIFY(!store.IsSet(value));
    // A fresh store of the same file sees nothing either (no change lingers in a cache).
    QVERIFY(!COptionStore(store.location()).IsSet(value));
  }

  void failedClearKeepsTheValue() {
    // Skipped when the effective user id is 0.
    if (geteuid() == 0) QSKIP("the super-user can write into a read-only folder");
    const auto where = InTemp("readonly");
    COptionStore store(where);
    QVERIFY(store.Set(OptionValue::Igf));
    QVERIFY(store.Set(OptionValue::RunAtStartup));
    const QString settingsFolder = QFileInfo(where.settingsFile).absolutePath();
    const QString autostartFolder = QFileInfo(where.autostartFile).absolutePath();
    // Owner read and search but no write, so no file can be made or removed in these folders.
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner;
    QFile::setPermissions(settingsFolder, readOnly);
    QFile::setPermissions(autostartFolder, readOnly);
    QVERIFY(!store.Clear(OptionValue::RunAtStartup));
    QVERIFY(!store.Clear(OptionValue::Igf));
    QVERIFY(!store.Set(OptionValue::Speed));
    QVERIFY(store.IsSet(OptionValue::RunAtStartup));
    QVERIFY(COptionStore(where).IsSet(OptionValue::Igf));
    QVERIFY(!COptionStore(where).IsSet(OptionValue::Speed));
    // Gives back write access, so QTemporaryDir can remove the folders at the end.
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QFile::setPermissions(settingsFolder, all);
    QFile::setPermissions(autostartFolder, all);
  }

  void autostartEntryStartsThisProgram() {
    auto where = InTemp("exec");
    where.programPath = QStringLiteral("/home/a b/\"q\"/$HOME/`x`/100%/back\\slash/newquarn");
    COptionStore store(where);
    QVERIFY(store.Set(OptionValue::RunAtStartup));
    const QByteArray text = ReadAll(where.autostartFile);
    QVERIFY(text.startsWith("[Desktop Entry]\n"));
    QVERIFY(text.contains("\nType=Application\n"));
    QVERIFY(text.contains(
        "\nExec=\"/home/a "
        "b/\\\\\"q\\\\\"/\\\\$HOME/\\\\`x\\\\`/100%%/back\\\\\\\\slash/newquarn\"\n"));
  }

  void execValueKeepsLineEndsInsideTheArgument() {
    // A line end becomes the two characters \n inside the quotes, so the Exec entry stays on one
    // line.
    QCOMPARE(DesktopExecValue("/a\nb"), QStringLiteral("\"/a\\nb\""));
    QCOMPARE(DesktopExecValue("/plain/newquarn"), QStringLiteral("\"/plain/newquarn\""));
  }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(OptionStoreTest)
#include "startup_option_store.moc"
