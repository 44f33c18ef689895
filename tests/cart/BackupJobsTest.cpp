// File backups, game backups with their patches taken out again, and cartridge dumps.
#include <algorithm>

#include "cart/AddFile.h"
#include "cart/BackupJobs.h"
#include "cart/CartFileRead.h"
#include "cart/FileTable.h"
#include "cart/JobSignals.h"
#include "cart/PendingQueue.h"
#include "cart/UpdateJob.h"
#include "cart/imageprep/RomUnpatch.h"
#include "link/LinkBuffers.h"
#include "tests/cart/TestGames.h"

namespace cart_test {
namespace {

// Backups read what the cart's tables say, so files are committed first. Backup passes its
// arguments through the global g_BackupParams and returns the file the job wrote.
class BackupTest : public CartRig {
 protected:
  // Runs Update All, then a fresh engine reads the cart back, so later calls see only committed
  // entries. Return values are not checked here.
  void Commit() {
    RunJob(UpdateCartThread);
    ResetCartEngine();
    Refresh();
  }
  Bytes Backup(const std::string& name) {
    g_BackupParams.name = name;
    g_BackupParams.path = (dir / "backup.out").string();
    RunJob(BackupGameThread, &g_BackupParams);
    // The job must lower its busy flag by its end, on success or failure.
    EXPECT_EQ(g_bBackupBusy.load(), 0u);
    return ReadFile(g_BackupParams.path);
  }
};

TEST_F(BackupTest, OtherFilesOfTwoHundredAndTwoHundredFiftySixKilobytes) {
  struct Case {
    const char* name;
    std::size_t size;
    std::uint32_t pages;
  } cases[] = {{"k200", 200 * 1024, 100}, {"k256", 256 * 1024, 128}, {"odd", 131072 + 3000, 66}};
  for (const Case& c : cases) {
    ASSERT_EQ(AddFileToCart(MakeFile(std::string(c.name) + ".bin", Pattern(c.size, 41))), 1);
  }
  Commit();
  for (const Case& c : cases) {
    g_nDeleteDone = 0;
    EXPECT_EQ(Backup(c.name), Pattern(c.size, 41)) << c.name;
    // The total is size >> 11, rounded down: 65 for "odd", while the pages done count includes the
    // partial page, giving 66.
    EXPECT_EQ(g_nBackupTotal.load(), c.size >> 11) << c.name;
    EXPECT_EQ(g_nBackupPagesDone.load(), c.pages) << c.name;
    EXPECT_EQ(g_nJob.load(), kJobBackup);
    // The current name is the table name, without the ".bin" extension.
    EXPECT_EQ(g_szCurrentName.Get(), c.name);
  }
}

TEST_F(BackupTest, GameComesBackWithoutPatchesOrHooks) {
  // With IGF on, the add patches the queued image in place. The backup must undo that and return
  // the bytes first given.
  g_bIgf = 1;
  const Bytes rom = MakeGame({"HOOKGAME", 100 * 1024, 42, true, true});
  ASSERT_EQ(AddFileToCart(MakeFile("hook.gba", rom)), 1);
  ASSERT_NE(g_pPendingFiles.front().data, ImageBuffer(rom.begin(), rom.end()));  // hooked in place
  Commit();
  FileTableEntry e;
  ASSERT_EQ(FindTableEntry("HOOKGAME", e), 1);
  ASSERT_EQ(e.igfState, 1);
  EXPECT_EQ(Backup("HOOKGAME"), rom);
}

TEST_F(BackupTest, PendingFileGivesCode8AndAnEmptyStart) {
  ASSERT_EQ(AddFileToCart(MakeFile("p.bin", Pattern(100, 43))), 1);
  Backup("p");
  // The file is only queued and not yet in the cart's table, so the backup fails with kErrPending.
  EXPECT_EQ(g_nCartError.load(), kErrPending);
  Commit();
  g_BackupParams.name = "p";
  // An output path inside a missing directory cannot be created, so the job fails with
  // kErrCreateFile. The busy flag still comes down.
  g_BackupParams.path = (dir / "no-such" / "x").string();
  RunJob(BackupGameThread, &g_BackupParams);
  EXPECT_EQ(g_nCartError.load(), kErrCreateFile);
  EXPECT_EQ(g_bBackupBusy.load(), 0u);
}

TEST_F(BackupTest, ReadCartFileRange) {
  const Bytes data = Pattern(10000, 44);
  ASSERT_EQ(AddFileToCart(MakeFile("r.bin", data)), 1);
  Commit();
  // ReadCartFile(name, offset, length) fills g_RxBuffer and returns the count read. Here 9000 +
  // 5000 runs past the 10000-byte file, so the read is clipped to 1000.
  EXPECT_EQ(ReadCartFile("r", 3000, 5000), 5000u);
  EXPECT_TRUE(std::equal(data.begin() + 3000, data.begin() + 8000, g_RxBuffer.begin()));
  EXPECT_EQ(ReadCartFile("r", 9000, 5000), 1000u);
  // An offset past the end reads nothing and sets kErrBadRange. A length of 61441 is refused even
  // from offset 0.
  EXPECT_EQ(ReadCartFile("r", 10001, 1), 0u);
  EXPECT_EQ(g_nCartError.load(), kErrBadRange);
  EXPECT_EQ(ReadCartFile("r", 0, 61441), 0u);
  EXPECT_EQ(ReadCartFile("none", 0, 1), 0u);
  EXPECT_EQ(g_nCartError.load(), kErrNotInTable);
}

TEST_F(BackupTest, DumpOfAFourMegabyteCartridge) {
  const Bytes rom = Pattern(4 * 1024 * 1024, 45);
  // Only 2 MB exist on the virtual NOR. The rest of the 4 MB dump is whatever reads past it
  // return, so only the first half is compared.
  cable.Cart().SetNor(0, std::span<const std::uint8_t>(rom.data(), 2 * 1024 * 1024));
  g_BackupParams.path = (dir / "dump.gba").string();
  g_BackupParams.sizeMB = 4;
  g_bDumpBusy = 1;
  g_nDumpDone = 0;
  RunJob(DumpOriginalCartThread, &g_BackupParams);
  EXPECT_EQ(g_bDumpBusy.load(), 0u);
  // The 4 MB dump ends at 256 progress steps, one step per 16 KB.
  EXPECT_EQ(g_nDumpDone.load(), 256u);
  const Bytes dump = ReadFile(g_BackupParams.path);
  ASSERT_EQ(dump.size(), 4u * 1024 * 1024);
  EXPECT_TRUE(std::equal(rom.begin(), rom.begin() + 2 * 1024 * 1024, dump.begin()));

  // The virtual cart's ROM space ends with its 2 MB of NOR: the GBA notes every read past it.
  for (const std::string& line : cable.ProtocolLog())
    EXPECT_NE(line.find("out of range"), std::string::npos) << line;
  // Cleared so these out-of-range notes do not reach later log checks.
  cable.ClearProtocolLog();

  // A dump to a path that cannot be created still ends with the busy flag down.
  g_BackupParams.path = (dir / "no-such" / "dump.gba").string();
  g_bDumpBusy = 1;
  RunJob(DumpOriginalCartThread, &g_BackupParams);
  EXPECT_EQ(g_bDumpBusy.load(), 0u);
}

}  // namespace
}  // namespace cart_test
