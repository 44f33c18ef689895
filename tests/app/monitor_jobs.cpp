// Jobs started by their commands while ticks come at once, again and again: each ends as
// it should. A cable pulled mid-job and a target that cannot be written end the job with its
// failure text, no success sound and the menus given back once the link is known again.
#include <QtTest>

#include "app/frame/CommandIds.h"
#include "cart/AddFile.h"
#include "cart/FileTable.h"
#include "cart/PendingQueue.h"
#include "tests/app/MonitorFixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs a command and ticks at once, several times, while its job runs.
bool RunTicking(MonitorFixture& fx, int id) {
  fx.frame->RunCommand(id);
  for (int tick = 0; tick < 6; ++tick) {
    fx.frame->OnTimer(25);
    QCoreApplication::processEvents();
  }
  return fx.Settle();
}

}  // namespace

class MonitorJobsTest : public QObject {
  Q_OBJECT

 private slots:
  void jobsAndTicksAtOnceEndAsTheyShould() {
    MonitorFixture fx;
    QVERIFY(fx.TickToReady());
    for (int round = 0; round < 3; ++round) {
      const std::string name = "round" + std::to_string(round);
      const Bytes bytes = MonitorFixture::Pattern(200 * 1024 + 7 * round, round);
      QCOMPARE(AddFileToCart(fx.MakeFile(name + ".bin", bytes)), 1);
      QVERIFY(RunTicking(fx, cmd::kUpdateAll));
      QVERIFY(fx.frame->StatusText().startsWith("Total:"));

      fx.List().ShowList(1);
      fx.Check({name});
      const std::string target = (fx.Folder() / (name + ".copy")).string();
      fx.prompts->files.push_back({QString::fromStdString(target)});
      QVERIFY(RunTicking(fx, cmd::kFolderBackup));
      QCOMPARE(fx.frame->StatusText(), QStringLiteral("Backup finished!"));
      QVERIFY(MonitorFixture::ReadFile(target) == bytes);

      fx.List().ShowList(1);
      fx.Check({name});
      QVERIFY(RunTicking(fx, cmd::kFileDelete));
      QVERIFY(!IsNameInTable(name));
      QCOMPARE(fx.frame->MenuMode(), 2);
    }
    fx.prompts->okCancel.push_back(true);
    QVERIFY(RunTicking(fx, cmd::kFormat));
    QCOMPARE(fx.frame->MenuMode(), 2);
    QCOMPARE(fx.sounds.count("done.wav"), 7);
    QCOMPARE(fx.sounds.count("dead.wav"), 3);
    QCOMPARE(fx.window.cable.ProtocolLog(), std::vector<std::string>{});
  }

  void aCablePulledMidJobFailsItAndKeepsWhatWaits() {
    MonitorFixture fx;
    QVERIFY(fx.TickToReady());
    auto& cable = fx.window.cable;
    QCOMPARE(AddFileToCart(fx.MakeFile("big.bin", MonitorFixture::Pattern(1024 * 1024, 9))), 1);
    cable.UnplugAfterBytes(300000);
    QVERIFY(fx.Run(cmd::kUpdateAll));
    QCOMPARE(fx.frame->StatusText(),
             QStringLiteral("Update All failed: the link to the GBA was lost"));
    QVERIFY(!fx.sounds.contains("done.wav"));
    QVERIFY(!fx.tray->IsAnimating());
    QCOMPARE(fx.frame->MenuMode(), 0);
    QCOMPARE(g_pPendingFiles.size(), std::size_t{1});
    QCOMPARE(g_nPendingBytes.load(), 1024u * 1024u);

    // The cable comes back before the next tick: one ping and the menus are back.
    cable.Plug();
    QVERIFY(fx.Tick());
    QCOMPARE(fx.frame->MenuMode(), 2);
    QVERIFY(fx.Run(cmd::kUpdateAll));
    QCOMPARE(fx.sounds.last(), QStringLiteral("done.wav"));
    QVERIFY(g_pPendingFiles.empty());
    cable.ClearProtocolLog();  // the pull cut a transfer in half
  }

  void aBackupThatCannotWriteItsFileSaysSo() {
    MonitorFixture fx;
    QVERIFY(fx.TickToReady());
    QCOMPARE(AddFileToCart(fx.MakeFile("doc.txt", MonitorFixture::Pattern(5000, 2))), 1);
    QVERIFY(fx.Run(cmd::kUpdateAll));
    fx.List().ShowList(1);
    fx.Check({"doc"});
    fx.prompts->files.push_back(
        {QString::fromStdString((fx.Folder() / "missing" / "doc.txt").string())});
    QVERIFY(fx.Run(cmd::kFolderBackup));
    QCOMPARE(fx.frame->StatusText(),
             QStringLiteral("Backup failed: the PC file cannot be written"));
    QCOMPARE(fx.sounds, (QStringList{"Global.wav", "done.wav"}));
    QCOMPARE(fx.frame->MenuMode(), 2);
    QVERIFY(!fx.tray->IsAnimating());
  }
};

QTEST_MAIN(MonitorJobsTest)
#include "monitor_jobs.moc"
