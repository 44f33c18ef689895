// A pulled cable in the middle of a job, and a cart whose tables hold random bytes.
#include <algorithm>
#include <chrono>

#include "cart/AddFile.h"
#include "cart/BackupJobs.h"
#include "cart/DeleteJob.h"
#include "cart/FileTable.h"
#include "cart/FormatJob.h"
#include "cart/JobSignals.h"
#include "cart/PageAllocator.h"
#include "cart/PageChains.h"
#include "cart/PendingQueue.h"
#include "cart/RestoreFile.h"
#include "cart/SaveAreas.h"
#include "cart/UpdateJob.h"
#include "tests/cart/TestGames.h"

namespace cart_test {
namespace {

// The link gives up within its bound: a few short reads, or ten seconds of its clock.
constexpr std::uint64_t kBoundMicros = 15'000'000;

class FaultTest : public CartRig {
 protected:
  // Adds and commits one file so that a restore file and committed tables exist.
  void CommitFirst() {
    ASSERT_EQ(AddFileToCart(MakeFile("first.bin", Pattern(70 * 1024, 61))), 1);
    RunJob(UpdateCartThread);
    ResetCartEngine();
    Refresh();
  }

  // Runs a job with the cable pulled after `bytes` more bytes; checks that it ends within
  // the bound, then plugs the cable back in.
  void RunPulled(unsigned (*job)(void*), void* parameter, std::uint64_t bytes) {
    cable.ResetCounters();
    cable.UnplugAfterBytes(bytes);
    const auto start = std::chrono::steady_clock::now();
    RunJob(job, parameter);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_FALSE(cable.IsPlugged());
    EXPECT_LT(cable.SimulatedMicros(), fullRunMicros + kBoundMicros);
    cable.Plug();
    cable.ClearProtocolLog();         // the cut itself leaves a half-sent command behind
    ASSERT_EQ(link.OpenDevice(), 1);  // as the monitor does when the cable is back
  }

  std::uint64_t fullRunMicros = 0;
};

TEST_F(FaultTest, PulledUpdateAllCommitsNothingAndTablesComeBackFromTheRestoreFile) {
  CommitFirst();
  const FileTable norTable = NorFileTable();
  const PageMap norMap = NorPageMap();
  const Bytes restoreFile = ReadFile(RestoreFilePath());
  const Bytes second = Pattern(200 * 1024, 62);
  // The cart and the engine as they were after the first Update All, "second" pending.
  auto prepare = [&] {
    SetNorFileTable(norTable);
    SetNorTable(0x0C0000, norMap.data());
    WriteFile(RestoreFilePath(), restoreFile);
    ResetCartEngine();
    Refresh();
    ASSERT_EQ(AddFileToCart(MakeFile("second.bin", second)), 1);
  };
  prepare();
  cable.ResetCounters();
  RunJob(UpdateCartThread);  // one whole run measures the job
  fullRunMicros = cable.SimulatedMicros();
  const std::uint64_t total = cable.BytesWritten();
  ASSERT_GT(total, 200u * 1024);

  // Cuts while the data goes out, while the page map is written, while the file table is.
  struct Cut {
    double fraction;
    bool inTablePhase;
  } cuts[] = {{0.3, false}, {0.75, true}, {0.97, true}};
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.fraction);
    prepare();
    RunPulled(UpdateCartThread, nullptr,
              static_cast<std::uint64_t>(static_cast<double>(total) * cut.fraction));
    // The restore file is written before the cart's tables are erased, and only then.
    EXPECT_EQ(ReadFile(RestoreFilePath()) != restoreFile, cut.inTablePhase);
    EXPECT_EQ(g_bUpdateBusy.load(), 0u);
    EXPECT_EQ(g_bUpdateIgfPhase.load(), 0u);
    EXPECT_EQ(g_bUpdateTablesPhase.load(), 0u);
    ASSERT_NE(FindTableEntryPtr("second"), nullptr);
    EXPECT_TRUE(FindTableEntryPtr("second")->IsPending());  // nothing committed

    // Whatever the cut left on the cart, the restore file brings sound tables back.
    ASSERT_TRUE(RestoreTables());
    ResetCartEngine();
    Refresh();
    FileTableEntry e;
    ASSERT_EQ(FindTableEntry("first", e), 1);
    EXPECT_EQ(ChainData(e.romPage, e.size), Pattern(70 * 1024, 61));
    if (FindTableEntry("second", e)) {  // the cut came after its data was on the cart
      EXPECT_EQ(ChainData(e.romPage, e.size), second);
    }
  }
}

TEST_F(FaultTest, PulledDeleteEndsCleanly) {
  CommitFirst();
  ASSERT_EQ(AddFileToCart(MakeFile("x.bin", Pattern(300 * 1024, 63))), 1);
  RunJob(UpdateCartThread);
  ResetCartEngine();
  Refresh();
  const FileTable before = NorFileTable();
  DeleteNameList names;
  std::uint32_t length = 0;
  ASSERT_TRUE(AppendDeleteName(names, length, "x"));
  ASSERT_TRUE(AppendDeleteName(names, length, "first"));
  g_nDeleteNamesLength = length;
  RunPulled(DeleteFilesThread, &names, 20);
  EXPECT_EQ(g_bDeleteBusy.load(), 0u);
  EXPECT_EQ(NorFileTable(), before);  // the cart's tables were not touched
  ASSERT_TRUE(RestoreTables());
  ResetCartEngine();
  Refresh();
  EXPECT_EQ(IsNameInTable("x"), 1);
  EXPECT_EQ(IsNameInTable("first"), 1);
}

TEST_F(FaultTest, PulledBackupEndsCleanly) {
  CommitFirst();
  g_BackupParams.name = "first";
  g_BackupParams.path = (dir / "first.out").string();
  RunPulled(BackupGameThread, &g_BackupParams, 3000);
  EXPECT_EQ(g_bBackupBusy.load(), 0u);
  EXPECT_TRUE(ReadFile(dir / "first.out").empty());
  // The cable back in, the backup goes through.
  RunJob(BackupGameThread, &g_BackupParams);
  EXPECT_EQ(ReadFile(dir / "first.out"), Pattern(70 * 1024, 61));
}

TEST_F(FaultTest, RandomTablesAreFetchedListedUsedAndFormatted) {
  for (std::uint32_t seed : {71u, 72u, 73u}) {
    SCOPED_TRACE(seed);
    Bytes table = Pattern(kTableBytes, seed);
    for (std::size_t slot = 0; slot < 1024; slot += 3)
      table[slot * 64] = 0xAA;  // many "used"
    for (std::size_t slot = 0; slot < 1024; slot += 6) {
      std::uint8_t* entry = table.data() + slot * 64;
      entry[1] = 0x55;
      // Garbage a cart could hold: the pages inside the NAND, the size within it (an entry
      // beyond them is left out by the fetch).
      entry[36] = entry[37] = entry[46] = entry[47] = 0;
      entry[41] &= 0x07;
    }
    SetNorTable(0x0E0000, table.data());
    SetNorTable(0x0C0000, Pattern(kTableBytes, seed + 100).data());
    // The chains these entries name lead anywhere: write random spares into a few blocks.
    for (std::uint32_t page = 64; page < 64 * 4; page += 1) {
      cable.Cart().SetPage(page, Pattern(2112, seed + page));
    }
    ResetCartEngine();
    Refresh();
    std::size_t listed = 0;
    for (std::size_t slot = 0; slot < kListedSlots; ++slot) {
      const FileTableEntry& e = g_FileTable[slot];
      if (!e.IsUsed()) continue;
      ++listed;
      EXPECT_LE(e.Name().size(), 24u);
      EXPECT_LE(e.Ext().size(), 6u);
    }
    EXPECT_GT(listed, 100u);
    (void)FreeSpaceText();

    // Operations on garbage entries end, whatever the bytes say.
    int tried = 0;
    for (std::size_t slot = 0; slot < kListedSlots && tried < 6; ++slot) {
      const FileTableEntry e = g_FileTable[slot];
      if (!e.IsUsed() || e.Name().empty()) continue;
      ++tried;
      (void)BuildFilePageList(e);
      (void)BuildSavePageList(e);
      BackupSave(e.Name(), (dir / "g.sav").string());
      g_BackupParams.name = e.Name();
      g_BackupParams.path = (dir / "g.out").string();
      RunJob(BackupGameThread, &g_BackupParams);
      EXPECT_EQ(g_bBackupBusy.load(), 0u);
    }
    cable.ClearProtocolLog();  // garbage page numbers are the cart's own doing

    RunJob(FormatCartThread);
    Refresh();
    EXPECT_EQ(FindFreeTableSlot(), 0u);
  }
}

}  // namespace
}  // namespace cart_test
