// The cart-wide commands through their actions against the virtual cable: delete totals and
// refusals, the name list's limit, the pop-up Delete held back by a job, the backups and
// dumps, Format's question, Restore System, Refresh with files waiting, and the logo.
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/frame/CommandIds.h"
#include "app/monitor/core/DefaultLogo.h"
#include "cart/AddFile.h"
#include "cart/CartTables.h"
#include "cart/FileTable.h"
#include "cart/JobSignals.h"
#include "cart/PendingQueue.h"
#include "cart/RestoreFile.h"
#include "link/WireOrder.h"
#include "tests/app/MonitorFixture.h"
#include "tests/app/monitor/core/BmpFiles.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/Latch.h"
#include "tests/support/TestImages.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A game image: random code with its title in the ROM header.
Bytes Game(const std::string& title, std::uint32_t seed) {
  // The 64 KiB body comes from the fixture's seeded pattern, so different seeds give different
  // games. The 12-byte title field at 0xA0 is zeroed first so that a title shorter than 12
  // characters ends in NULs; the title must fit in those 12 bytes.
  Bytes rom = MonitorFixture::Pattern(64 * 1024, seed);
  std::fill_n(rom.begin() + 0xA0, 12, 0);
  std::copy(title.begin(), title.end(), rom.begin() + 0xA0);
  return rom;
}

// HoldsTheCart finds its latch through this global because the job entry takes only an untyped
// argument. The test sets it before StartJob, and the job stays running inside Wait until the test
// opens the latch.
Latch* g_latch = nullptr;
unsigned HoldsTheCart(void*) {
  g_latch->Wait();
  return 0;
}

// Reads the table from the cart's NOR at 0x0E0000 through the cable rather than from g_FileTable,
// so a test can compare what was really written with what the program holds.
FileTable NorFileTable(quarn::vgba::VirtualCable& cable) {
  const Bytes bytes = cable.Cart().ReadNor(0x0E0000, kTableBytes);
  FileTable table;
  DecodeFileTable(bytes.data(), table);
  return table;
}

// Counts the entries that IsUsed reports, whether their files are written or only waiting for
// Update All.
int UsedSlots(const FileTable& table) {
  return static_cast<int>(
      std::count_if(table.begin(), table.end(), [](const auto& e) { return e.IsUsed(); }));
}

}  // namespace

// Each slot builds its own MonitorFixture, so no cart, list or prompt state carries from one test
// to the next; only the globals g_latch, g_FileTable and the pending queue are shared.
class MonitorCommandsTest : public QObject {
  Q_OBJECT

  // A ready cart with these other files waiting for Update All (sizes in bytes).
  static void AddFiles(MonitorFixture& fx, const std::vector<std::pair<std::string, int>>& files) {
    // The seed goes up by one per file, so no two files share their content.
    std::uint32_t seed = 1;
    for (const auto& [name, size] : files) {
      // AddFileToCart answers 1 when it takes the file; the test calls Check with the bare name,
      // without the .bin.
      QCOMPARE(AddFileToCart(fx.MakeFile(name + ".bin", MonitorFixture::Pattern(size, seed++))), 1);
    }
    // View 1 is the list of files that are not games (view 0 lists the games by header title), so
    // the files just added show up for Check.
    fx.List().ShowList(1);
  }

 private slots:
  // None of these files has been written yet, so Delete has to clear them from both the table and
  // the pending queue.
  void deleteCountsBlocksAndEndsOnTheFreeSpace() {
    MonitorFixture fx;
    QVERIFY(fx.TickToReady());
    AddFiles(fx, {{"a", 100 * 1024}, {"b", 131072}, {"c", 300 * 1024}});
    fx.Check({"a", "b", "c"});
    QVERIFY(fx.Run(cmd::kFileDelete));
    // The maximum of 5 matches counting 128 KiB blocks rounded up: 100 KiB gives 1, exactly 131072
    // bytes gives 1, and 300 KiB gives 3.
    QCOMPARE(fx.BarMaximum(), 5);
    QCOMPARE(UsedSlots(g_FileTable), 0);
    QVERIFY(g_pPendingFiles.empty());
    // Free equals total again, because nothing is left on the cart.
    QCOMPARE(fx.frame->StatusText(), QStringLiteral("Total:1024Mb, Free:1024Mb"));
    QCOMPARE(fx.sounds.last(), QStringLiteral("dead.wav"));
    // Mode 2 is the one a ready cart shows after TickToReady; the menus come back to it after the
    // delete.
    QCOMPARE(fx.frame->MenuMode(), 2);
  }

  void deleteRefusesWhatItCannotFind() {
    MonitorFixture fx;
    QVERIFY(fx.TickToReady());
    AddFiles(fx, {{"a", 1000}, {"b", 1000}});
    // A first run with nothing checked must refuse with a message box and change nothing.
    QVERIFY(fx.Run(cmd::kFileDelete));  // nothing checked
    QCOMPARE(fx.window.startup.messages, QStringList{"No Game or File selected!"});
    QCOMPARE(fx.window.startup.lastCaption, QStringLiteral("Quarn Flash"));
    fx.Check({"a", "b"});
    // Only the program's table slot for b is cleared, while b stays checked, so the second delete
    // meets a name it cannot find.
    g_FileTable[static_cast<std::size_t>(FindTableSlot("b"))] = FileTableEntry();
    QVERIFY(fx.Run(cmd::kFileDelete));
    QCOMPARE(fx.frame->StatusText(), QStringLiteral("File  b not exist!..."));
    // The refusal deletes nothing, including the file a that could be found.
    QVERIFY(IsNameInTable("a"));
    QCOMPARE(fx.frame->MenuMode(), 2);
    // Only the ready sound plays, with no dead.wav, because nothing was deleted.
    QCOMPARE(fx.sounds, QStringList{"Global.wav"});
  }

  void aLongNameListAsksBeforeDeletingOnlyWhatFits() {
    MonitorFixture fx;
    QVERIFY(fx.TickToReady());
    std::vector<std::pair<std::string, int>> files;
    std::vector<std::string> names;
    for (int i = 0; i < 70; ++i) {
      // The numbers run from 100 to 169, so every name has the same length.
      names.push_back("file-number-" + std::to_string(100 + i));  // 16 bytes with the NUL
      files.push_back({names.back(), 100});
    }
    AddFiles(fx, files);
    fx.Check(names);
    // With no answer queued the prompt counts as Cancel, and nothing is deleted.
    QVERIFY(fx.Run(cmd::kFileDelete));  // Cancel
    QCOMPARE(fx.prompts->asked.size(), 1);
    QCOMPARE(fx.prompts->asked[0].text,
             QStringLiteral("Only the first 63 of the 70 files fit in one delete. Delete these 63 "
                            "now?"));
    QCOMPARE(UsedSlots(g_FileTable), 70);
    // A queued true answers the next question with OK.
    fx.prompts->okCancel.push_back(true);
    QVERIFY(fx.Run(cmd::kFileDelete));
    // 70 minus the 63 that fit leaves 7.
    QCOMPARE(UsedSlots(g_FileTable), 7);
    // The first 63 in list order go (100 to 162), so 163 to 169, the last of them included,
    // remain.
    QVERIFY(IsNameInTable("file-number-169"));
  }

  void thePopupDeleteWaitsForNoJob() {
    MonitorFixture fx;
    QVERIFY(fx.TickToReady());
    AddFiles(fx, {{"a", 1000}});
    // The list is shown again here so that the name can be selected for the pop-up command, which
    // acts on the selection rather than on the checks.
    fx.List().ShowList(1);
    QCOMPARE(fx.List().SelectByName("a"), 1);
    Latch latch;
    g_latch = &latch;
    // The backup job blocks in HoldsTheCart, so it holds the cart until the latch opens.
    QVERIFY(fx.frame->StartJob(kJobBackup, HoldsTheCart, nullptr));
    fx.frame->RunCommand(cmd::kPopupDelete);
    // Both the command and the direct handler are tried while the job runs; neither may delete,
    // and neither may replace the running job's id.
    fx.frame->OnPopupDelete();
    QVERIFY(IsNameInTable("a"));
    QCOMPARE(g_nJob.load(), static_cast<int>(kJobBackup));
    latch.Open();
    // Settle waits for the released job to end before Delete is tried again.
    QVERIFY(fx.Settle());
    QVERIFY(fx.Run(cmd::kPopupDelete));
    QVERIFY(!IsNameInTable("a"));
  }

  void gameBackupTakesTheTopmostCheckedGameAndReplacesTheTarget() {
    MonitorFixture fx;
    QVERIFY(fx.TickToReady());
    const Bytes first = Game("FIRSTGAME", 3);
    QCOMPARE(AddFileToCart(fx.MakeFile("first.gba", first)), 1);
    QCOMPARE(AddFileToCart(fx.MakeFile("second.gba", Game("SECONDGAME", 4))), 1);
    QCOMPARE(AddFileToCart(fx.MakeFile("other.txt", MonitorFixture::Pattern(500, 5))), 1);
    QVERIFY(fx.Run(cmd::kUpdateAll));
    // View 0 lists games under their header titles, which is why Check names FIRSTGAME rather than
    // first.
    fx.List().ShowList(0);
    fx.Check({"FIRSTGAME", "SECONDGAME"});
    // The target already holds 10 bytes, so the later byte-for-byte match shows that the backup
    // replaces the file instead of adding to it.
    const std::string target = fx.MakeFile("backup.gba", Bytes(10, 0x11));  // already there
    // Each queued entry answers one file dialog.
    fx.prompts->files.push_back({QString::fromStdString(target)});
    QVERIFY(fx.Run(cmd::kBackupGame));
    // The suggested name comes from the topmost checked game's title, not from the second one
    // checked.
    QVERIFY(fx.prompts->asked.last().detail.endsWith("/FIRSTGAME.gba"));
    QVERIFY(MonitorFixture::ReadFile(target) == first);

    // Cancelling the dialog gives the menus back.
    fx.Check({"FIRSTGAME"});
    // No file is queued this time, so the save dialog is cancelled.
    QVERIFY(fx.Run(cmd::kBackupGame));
    QCOMPARE(fx.frame->MenuMode(), 2);
    // The ready sound plays, then one done.wav for Update All and one for the first backup; the
    // cancelled backup adds none.
    QCOMPARE(fx.sounds, (QStringList{"Global.wav", "done.wav", "done.wav"}));

    fx.List().ShowList(1);
    fx.Check({"other"});
    // Backup Game refuses a checked file from the non-game view.
    QVERIFY(fx.Run(cmd::kBackupGame));
    QCOMPARE(fx.window.startup.messages.last(), QStringLiteral("No Game selected!"));
    fx.List().ShowList(0);
    fx.Check({"SECONDGAME"});
    // Folder Backup in turn refuses a checked game; it takes only entries from the file view.
    QVERIFY(fx.Run(cmd::kFolderBackup));
    QCOMPARE(fx.window.startup.messages.last(), QStringLiteral("No cart file selected!"));
  }

  void dumpsSetTheirTotalsAndSayWhenTheFileCannotBeMade() {
    MonitorFixture fx;
    fx.window.cable.Cart().SetNandId(0x12345678);  // a plain cartridge, not the flash cart
    // Plain ticks are used because TickToReady does not fit a cartridge that is not the flash
    // cart; the dump command is enabled after them all the same.
    for (int tick = 0; tick < 5; ++tick)
      QVERIFY(fx.Tick());
    QVERIFY(fx.frame->IsCommandEnabled(cmd::kOriginalCart256));

    // With no file queued the dialog cancels; the command stays disabled until the next tick turns
    // it on again.
    QVERIFY(fx.Run(cmd::kOriginalCart256));  // cancelled
    QCOMPARE(fx.frame->MenuMode(), 0);
    QVERIFY(!fx.frame->IsCommandEnabled(cmd::kOriginalCart256));
    QVERIFY(fx.Tick());
    QVERIFY(fx.frame->IsCommandEnabled(cmd::kOriginalCart256));

    // The folder does not exist, so the dump file cannot be created.
    fx.prompts->files.push_back(
        {QString::fromStdString((fx.Folder() / "no/such/dump.gba").string())});
    QVERIFY(fx.Run(cmd::kOriginalCart256));
    // The 256 dump is 32 MB; at 16 KiB per bar step that is 32 × 1024 / 16 = 2048 steps.
    QCOMPARE(fx.BarMaximum(), 2048);
    QCOMPARE(g_BackupParams.sizeMB, 32u);
    QCOMPARE(fx.frame->StatusText(),
             QStringLiteral("Cart backup failed: the PC file cannot be written"));
    // After the failure the command is enabled again and the tray stops animating.
    QVERIFY(fx.frame->IsCommandEnabled(cmd::kOriginalCart256));
    QVERIFY(!fx.tray->IsAnimating());

    const std::string target = (fx.Folder() / "cart.gba").string();
    fx.prompts->files.push_back({QString::fromStdString(target)});
    QVERIFY(fx.Run(cmd::kOriginalCart32));
    // The 32 dump is 4 MB, the file size checked below, and 4 × 1024 / 16 gives 256 steps.
    QCOMPARE(fx.BarMaximum(), 256);
    QCOMPARE(MonitorFixture::ReadFile(target).size(), std::size_t{4 * 1024 * 1024});
    QCOMPARE(fx.frame->StatusText(), QStringLiteral("Backup finished!"));
    // The failed dump added no sound; only the finished one added done.wav.
    QCOMPARE(fx.sounds, (QStringList{"Global.wav", "done.wav"}));
    fx.window.cable.ClearProtocolLog();  // the plain cartridge is larger than the NOR behind it
  }

  void formatAsksFirst() {
    MonitorFixture fx;
    QVERIFY(fx.TickToReady());
    // No answer is queued, so the question is answered with Cancel.
    QVERIFY(fx.Run(cmd::kFormat));
    QCOMPARE(fx.prompts->asked.size(), 1);
    QCOMPARE(fx.prompts->asked[0].text,
             QStringLiteral("Are you sure to format?All data will be lost!"));
    QCOMPARE(fx.prompts->asked[0].caption, QStringLiteral("Quarn Wizard"));
    QCOMPARE(fx.frame->MenuMode(), 2);
    // Erased NOR reads 0xFF, so a first byte other than 0xFF shows the loader was not wiped.
    QVERIFY(fx.window.cable.Cart().NorByte(0) != 0xFF);  // the loader is still there
    QCOMPARE(fx.sounds, QStringList{"Global.wav"});
  }

  void restoreRefusesAShortFileAndRunsOnceFromAGoodOne() {
    MonitorFixture fx;
    QVERIFY(fx.TickToReady());
    auto& cable = fx.window.cable;
    // Marking a restore as pending is what makes Restore System available.
    QVERIFY(fx.App().SetRestorePending());
    // Five bytes is far shorter than a restore file, so the command must refuse it.
    std::ofstream(RestoreFilePath(), std::ios::binary).write("short", 5);
    // The 0x30000 bytes from 0x0C0000 cover the map and the table at 0x0E0000, so this snapshot
    // shows whether anything was written.
    const Bytes before = cable.Cart().ReadNor(0x0C0000, 0x30000);
    QVERIFY(fx.Run(cmd::kRestoreSystem));
    QVERIFY(fx.window.startup.messages.last().endsWith(
        "is missing or too short: nothing was written."));
    QVERIFY(cable.Cart().ReadNor(0x0C0000, 0x30000) == before);
    QVERIFY(fx.App().IsRestorePending() != 0);

    AddFiles(fx, {{"kept", 5000}});
    QVERIFY(fx.Run(cmd::kUpdateAll));  // writes the restore file with "kept" pending
    // The table Update All put on the cart is what the restore must give back.
    const FileTable written = NorFileTable(cable);
    cable.Cart().EraseNor(0x0E0000);  // the cart's table lost
    QVERIFY(fx.frame->IsCommandEnabled(cmd::kRestoreSystem));

    // A cable pulled while the tables go out: said, and the restore stays possible.
    cable.UnplugAfterBytes(20000);
    QVERIFY(fx.Run(cmd::kRestoreSystem));
    QCOMPARE(fx.frame->StatusText(),
             QStringLiteral("Restore System failed: the link to the GBA was lost"));
    QVERIFY(fx.App().IsRestorePending() != 0);
    // After replugging, one tick brings the cart back to ready before the restore is tried again.
    cable.Plug();
    QVERIFY(fx.Tick());
    QCOMPARE(fx.frame->MenuMode(), 2);
    cable.ClearProtocolLog();

    QVERIFY(fx.Run(cmd::kRestoreSystem));
    // The restored table matches the one Update All wrote, entry for entry.
    QVERIFY(NorFileTable(cable) == written);
    QCOMPARE(FindTableEntryPtr("kept")->flags, kKindOther);
    // A restore that succeeds clears the pending mark and disables its own command.
    QCOMPARE(fx.App().IsRestorePending(), 0);
    QVERIFY(!fx.frame->IsCommandEnabled(cmd::kRestoreSystem));
    QCOMPARE(fx.frame->StatusText(), QStringLiteral("Total:1024Mb, Free:1016Mb"));
  }

  // Restore System writes only a restore file as the program writes it: the exact size,
  // every slot free or used, every entry's pages inside the NAND and used in the file's own
  // map. Anything else is refused with a message naming the file, and nothing is written.
  void restoreRefusesAFileTheProgramDidNotWrite_data() {
    // Each row names one way to spoil the program's own restore file; the test body matches on the
    // name.
    QTest::addColumn<QString>("spoil");
    for (const char* spoil :
         {"random bytes", "zero bytes", "an entry past the NAND", "a map erased under kept entries",
          "a save area past the NAND", "one byte more"}) {
      QTest::newRow(spoil) << QString::fromLatin1(spoil);
    }
  }
  void restoreRefusesAFileTheProgramDidNotWrite() {
    QFETCH(QString, spoil);
    MonitorFixture fx;
    QVERIFY(fx.TickToReady());
    auto& cable = fx.window.cable;
    // Besides the plain file, a game with a save area is added so that a save page exists to
    // spoil.
    AddFiles(fx, {{"kept", 5000}});
    QCOMPARE(AddFileToCart(
                 fx.MakeFile("game.gba", testimages::MakeGame({"SAVEGAME", 64 * 1024, 6, true}))),
             1);
    QVERIFY(fx.Run(cmd::kUpdateAll));  // a restore file of the program's own
    QVERIFY(fx.App().IsRestorePending() != 0);
    const std::string path = RestoreFilePath();
    const Bytes written = MonitorFixture::ReadFile(path);
    const FileTable cartTable = NorFileTable(cable);
    Bytes file = written;
    // The file is the map's kTableBytes followed by the table, 131072 bytes in all, which is why
    // the table is decoded at offset kTableBytes.
    QCOMPARE(file.size(), std::size_t{131072});
    FileTable table;
    DecodeFileTable(file.data() + kTableBytes, table);
    // The slot comes from the program's table; it indexes the decoded copy because that copy was
    // written from the same table.
    const int game = FindTableSlot("SAVEGAME");
    QVERIFY(game >= 0 && table[static_cast<std::size_t>(game)].savePage != kNoPage);
    // Both whole-file replacements keep the exact size, so only their content can be refused.
    if (spoil == "random bytes") file = MonitorFixture::Pattern(131072, 9);
    if (spoil == "zero bytes") file.assign(131072, 0);
    if (spoil == "an entry past the NAND") {
      // Entry 0 is moved to page 0x20000 with the largest size, so it lies past the NAND.
      table[0].romPage = 0x20000;
      table[0].size = 0xFFFFFFFFu;
    }
    // 65536 is one past the last page number, since pages run below 65536.
    if (spoil == "a save area past the NAND")
      table[static_cast<std::size_t>(game)].savePage = 65536;
    // Only the spoils that edit the table are encoded back into the file.
    if (spoil.startsWith("an entry") || spoil.startsWith("a save")) {
      EncodeFileTable(table, file.data() + kTableBytes);
    }
    // Setting the map to 0xFF marks every page free, the kept entries' pages too.
    if (spoil == "a map erased under kept entries") std::fill_n(file.begin(), kTableBytes, 0xFF);
    // One byte more is enough to fail the exact size.
    if (spoil == "one byte more") file.push_back(0xFF);
    // The write truncates, so a shorter earlier file leaves nothing behind.
    const auto put = [&path](const Bytes& bytes) {
      std::ofstream(path, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    };
    put(file);
    cable.Cart().EraseNor(0x0E0000);  // the cart's table lost
    // The snapshot is taken after the erase, so it stands for the cart as the refused restore must
    // leave it.
    const Bytes before = cable.Cart().ReadNor(0x0C0000, 0x30000);

    QVERIFY(fx.Run(cmd::kRestoreSystem));
    // Exactly one message, naming the path, is expected.
    QCOMPARE(fx.window.startup.messages,
             QStringList{QString::fromStdString("The restore file " + path +
                                                " is damaged: nothing was written.")});
    QVERIFY(cable.Cart().ReadNor(0x0C0000, 0x30000) == before);
    QVERIFY(fx.App().IsRestorePending() != 0);
    QCOMPARE(fx.frame->MenuMode(), 2);

    // Writing back the unspoiled bytes shows that the same cart and pending mark still accept a
    // good file.
    put(written);  // the file as the program wrote it is taken
    QVERIFY(fx.Run(cmd::kRestoreSystem));
    QVERIFY(NorFileTable(cable) == cartTable);
    QCOMPARE(fx.App().IsRestorePending(), 0);
  }

  // A FIFO (or any file that is not a regular one) in the restore file's place is never
  // opened, by Restore System or by the refresh: reading it would wait for a writer that
  // never comes.
  void restoreNeverOpensAFifo() {
    MonitorFixture fx;
    QVERIFY(fx.TickToReady());
    QVERIFY(fx.App().SetRestorePending());
    const std::string path = RestoreFilePath();
    // The restore file is removed first, since mkfifo fails if the path exists.
    std::filesystem::remove(path);
    QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
    // Opens the FIFO's far end whenever a reader waits at it, so that a reader is seen
    // (and let go) instead of hanging the test.
    std::atomic<bool> stop{false};
    std::atomic<bool> readerSeen{false};
    // A non-blocking write-only open of a FIFO succeeds only while some reader has it open, so
    // each successful open proves that the program opened the restore file.
    std::thread writer([&] {
      while (!stop) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
          readerSeen = true;
          ::close(fd);
        }
        // It polls every millisecond so that even a short open by the program is seen.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    const Bytes before = fx.window.cable.Cart().ReadNor(0x0C0000, 0x30000);
    fx.frame->RunCommand(cmd::kRestoreSystem);
    // Refresh runs even if the restore did not settle, and both results are kept together.
    bool settled = fx.Settle();
    fx.frame->RunCommand(cmd::kRefresh);  // compares the tables read with the restore file's
    settled = fx.Settle() && settled;
    // The writer is stopped and joined before any check, since a failing QVERIFY would return and
    // destroy a thread that is still joinable.
    stop = true;
    writer.join();
    QVERIFY(settled);
    QVERIFY(!readerSeen);
    // Only Restore System gives a message; the refresh passes over the FIFO without one.
    QCOMPARE(fx.window.startup.messages,
             QStringList{QString::fromStdString("The restore file " + path +
                                                " is not a regular file: nothing was written.")});
    QVERIFY(fx.window.cable.Cart().ReadNor(0x0C0000, 0x30000) == before);
    QVERIFY(fx.App().IsRestorePending() != 0);
    // The FIFO is removed so that it cannot affect later tests.
    std::filesystem::remove(path);
  }

  void refreshAsksBeforeDroppingWhatWaitsAndUpdateAllWorksAfter() {
    MonitorFixture fx;
    QVERIFY(fx.TickToReady());
    AddFiles(fx, {{"waiting", 3000}});
    // With no answer queued, Refresh is cancelled and the waiting file stays.
    QVERIFY(fx.Run(cmd::kRefresh));  // Cancel
    QCOMPARE(fx.prompts->asked.size(), 1);
    QVERIFY(
        fx.prompts->asked[0].text.startsWith("1 file(s) waiting for Update All will be dropped"));
    QCOMPARE(g_pPendingFiles.size(), std::size_t{1});
    fx.prompts->okCancel.push_back(true);
    QVERIFY(fx.Run(cmd::kRefresh));
    QVERIFY(g_pPendingFiles.empty());
    // Dropping the queue also sets the pending byte count back to zero.
    QCOMPARE(g_nPendingBytes.load(), 0u);
    QVERIFY(!IsNameInTable("waiting"));

    AddFiles(fx, {{"again", 3000}});
    QVERIFY(fx.Run(cmd::kUpdateAll));
    QCOMPARE(fx.sounds.last(), QStringLiteral("done.wav"));
    // The dropped file left no slot, so the next file written takes slot 0.
    QCOMPARE(NorFileTable(fx.window.cable)[0].Name(), std::string("again"));
  }

  void theLogoTakesOnlyAFitPicture() {
    MonitorFixture fx;
    QVERIFY(fx.TickToReady());
    auto& cable = fx.window.cable;
    // 76800 bytes is 240 × 160 pixels at 2 bytes each.
    const Bytes logoBefore = cable.Cart().ReadNor(0x080000, 76800);
    monitor_test::BmpSpec narrow;
    // One pixel short of 240 is enough to be refused.
    narrow.width = 239;
    fx.prompts->files.push_back(
        {QString::fromStdString(fx.MakeFile("narrow.bmp", monitor_test::MakeBmp(narrow)))});
    QVERIFY(fx.Run(cmd::kUpdateLogo));
    QCOMPARE(fx.window.startup.messages, QStringList{"Not a 240x160 24-bit BMP"});
    QVERIFY(cable.Cart().ReadNor(0x080000, 76800) == logoBefore);
    QCOMPARE(fx.frame->MenuMode(), 2);

    monitor_test::BmpSpec white;
    // Every pixel is white in 24-bit colour.
    white.pixel = [](int, int) { return std::array<std::uint8_t, 3>{255, 255, 255}; };
    const std::string path = fx.MakeFile("white.bmp", monitor_test::MakeBmp(white));
    fx.prompts->files.push_back({QString::fromStdString(path)});
    QVERIFY(fx.Run(cmd::kUpdateLogo));
    QCOMPARE(fx.frame->StatusText(), QStringLiteral("Update Logo OK!"));
    const Bytes logo = cable.Cart().ReadNor(0x080000, 76800);
    // White becomes the 16-bit value 0x7FFF, stored low byte first as FF 7F, in both the first and
    // the last pixel.
    QVERIFY(logo[0] == 0xFF && logo[1] == 0x7F && logo[76798] == 0xFF && logo[76799] == 0x7F);

    fx.prompts->files.push_back({QString::fromStdString(path)});
    // The linker logo goes to the GBA's video memory rather than to the NOR, and it should match
    // the logo bytes.
    QVERIFY(fx.Run(cmd::kUpdateLinkerLogo));
    const Bytes video = cable.VideoMemory();
    QVERIFY(std::equal(logo.begin(), logo.end(), video.begin()));

    // No file is queued, so the dialog cancels and the status is left empty.
    QVERIFY(fx.Run(cmd::kUpdateLogo));  // cancelled
    QCOMPARE(fx.frame->StatusText(), QString());
    QCOMPARE(fx.frame->MenuMode(), 2);
  }

  // A FIFO, or anything but a regular file, is refused before it is opened: both logo
  // commands return with a message and neither the logo nor the screen changes.
  void aPictureThatIsNoRegularFileIsRefused() {
    MonitorFixture fx;
    QVERIFY(fx.TickToReady());
    auto& cable = fx.window.cable;
    const Bytes logoBefore = cable.Cart().ReadNor(0x080000, 76800);
    const Bytes videoBefore = cable.VideoMemory();
    const FifoGuard fifo((fx.Folder() / "pipe.bmp").string());
    QVERIFY(fifo.Made());
    const QString path = QString::fromStdString(fifo.Path());
    // Two answers are queued, one for each logo command.
    fx.prompts->files = {{path}, {path}};
    QVERIFY(fx.Run(cmd::kUpdateLogo));
    QVERIFY(fx.Run(cmd::kUpdateLinkerLogo));
    QVERIFY(!fifo.Unblocked());
    // Both commands give the same message naming the path, even though the file is never opened.
    const QString message = "Cannot open " + path;
    QCOMPARE(fx.window.startup.messages, (QStringList{message, message}));
    QVERIFY(cable.Cart().ReadNor(0x080000, 76800) == logoBefore);
    QVERIFY(cable.VideoMemory() == videoBefore);
    QCOMPARE(fx.frame->StatusText(), QString());
    QCOMPARE(fx.frame->MenuMode(), 2);
  }
};

QTEST_MAIN(MonitorCommandsTest)
#include "monitor_commands.moc"
