// The option methods of the application object: each value's test, set and clear, and
// what they do to the option flags, also when the store cannot be written.
#include <QtTest>

#include "tests/app/StartupFixture.h"

namespace {

struct OptionMethods {
  const char* name;
  int (CNewQuarnApp::*test)() const;
  bool (CNewQuarnApp::*set)();
  bool (CNewQuarnApp::*clear)();
  std::atomic<std::uint8_t>* flag;  // null: the value has no flag
  bool setRaisesFlag;               // false: the command sets the flag itself
};

const OptionMethods kOptions[] = {
    {"Quarn", &CNewQuarnApp::IsRunAtStartup, &CNewQuarnApp::SetRunAtStartup,
     &CNewQuarnApp::ClearRunAtStartup, &g_bRunAtStartup, false},
    {"QuarnIGF", &CNewQuarnApp::IsIgfOptionSet, &CNewQuarnApp::SetIgfOption,
     &CNewQuarnApp::ClearIgfOption, &g_bIgf, true},
    {"QuarnSAVE", &CNewQuarnApp::IsAutoBackupSaveSet, &CNewQuarnApp::SetAutoBackupSave,
     &CNewQuarnApp::ClearAutoBackupSave, &g_bAutoBackupSave, true},
    {"QuarnSpeed", &CNewQuarnApp::IsCompatibilityMode, &CNewQuarnApp::SetCompatibilityMode,
     &CNewQuarnApp::ClearCompatibilityMode, &g_nSpeedMode, true},
    {"QuarnRestore", &CNewQuarnApp::IsRestorePending, &CNewQuarnApp::SetRestorePending,
     &CNewQuarnApp::ClearRestorePending, nullptr, false},
};

std::uint8_t FlagOf(const OptionMethods& o) {
  return o.flag != nullptr ? o.flag->load() : 0;
}

}  // namespace

class StartupOptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void methods_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < static_cast<int>(std::size(kOptions)); ++i)
      QTest::newRow(kOptions[i].name) << i;
  }

  void methods() {
    QFETCH(int, row);
    const OptionMethods& o = kOptions[row];
    StartupFixture fx;
    CNewQuarnApp app(fx.Environment());

    QCOMPARE((app.*o.test)(), 0);
    QVERIFY((app.*o.set)());
    QCOMPARE((app.*o.test)(), 1);
    QCOMPARE(FlagOf(o), o.setRaisesFlag ? 1 : 0);

    if (o.flag != nullptr) *o.flag = 1;
    QVERIFY((app.*o.clear)());
    QCOMPARE((app.*o.test)(), 0);
    QCOMPARE(FlagOf(o), 0);

    // Clearing again: nothing to delete, the flag still goes to 0, nothing is reported.
    if (o.flag != nullptr) *o.flag = 1;
    QVERIFY((app.*o.clear)());
    QCOMPARE((app.*o.test)(), 0);
    QCOMPARE(FlagOf(o), 0);
    QVERIFY(fx.messages.isEmpty());
  }

  void failedSetIsReportedAndChangesNothing_data() { methods_data(); }
  void failedSetIsReportedAndChangesNothing() {
    QFETCH(int, row);
    const OptionMethods& o = kOptions[row];
    StartupFixture fx;
    // A plain file where the store's folders should be: nothing can be written below it.
    const QString blocker = fx.root.filePath("blocker");
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    StartupEnvironment env = fx.Environment();
    env.options = {blocker + "/NewQuarn.conf", blocker + "/autostart/Quarn.desktop",
                   "/usr/bin/newquarn"};
    CNewQuarnApp app(env);

    QVERIFY(!(app.*o.set)());
    QCOMPARE((app.*o.test)(), 0);
    QCOMPARE(FlagOf(o), 0);
    QCOMPARE(fx.messages, QStringList{QStringLiteral("Error to set option %1!").arg(o.name)});
    QCOMPARE(fx.lastCaption, QStringLiteral("NewQuarn"));
  }

  void eachValueIsItsOwn() {
    StartupFixture fx;
    CNewQuarnApp app(fx.Environment());
    for (const OptionMethods& o : kOptions)
      QVERIFY((app.*o.set)());
    QVERIFY(app.ClearCompatibilityMode());
    for (const OptionMethods& o : kOptions) {
      QCOMPARE((app.*o.test)(), QByteArray(o.name) == "QuarnSpeed" ? 0 : 1);
    }
  }
};

QTEST_MAIN(StartupOptionsTest)
#include "startup_options.moc"
