// The delete job: pending and committed files, the live-save record, the automatic save
// backup and the tables written back to the cart.
#include <algorithm>
#include <ctime>

#include "cart/AddFile.h"
#include "cart/BackupJobs.h"
#include "cart/DeleteJob.h"
#include "cart/FileTable.h"
#include "cart/IgfEditor.h"
#include "cart/IgfRecords.h"
#include "cart/JobSignals.h"
#include "cart/LiveSaveRecord.h"
#include "cart/PageAllocator.h"
#include "cart/PendingEdits.h"
#include "cart/PendingQueue.h"
#include "cart/RestoreFile.h"
#include "cart/SaveAreas.h"
#include "cart/UpdateJob.h"
#include "tests/cart/AuditedCart.h"
#include "tests/cart/TestGames.h"

namespace cart_test {
namespace {

class DeleteTest : public CartRig {
 protected:
  DeleteNameList names;
  std::uint32_t length = 0;
  JobSnapshot ended;  // how the last delete ended

  void Delete(std::initializer_list<std::string> list) {
    length = 0;
    for (const std::string& name : list)
      ASSERT_TRUE(AppendDeleteName(names, length, name));
    g_nDeleteNamesLength = length;
    g_nDeleteDone = 0;
    ended = RunJob(DeleteFilesThread, &names);
    EXPECT_EQ(g_bDeleteBusy.load(), 0u);
    EXPECT_EQ(g_nJob.load(), kJobDelete);
  }

  void SetLiveSave(std::uint32_t savePage) {
    const std::uint8_t record[8] = {0xD8,
                                    0x15,
                                    0xD2,
                                    0x7C,
                                    0,
                                    0,
                                    static_cast<std::uint8_t>(savePage),
                                    static_cast<std::uint8_t>(savePage >> 8)};
    cable.Cart().SetSram(0x3FF00, record);
  }

  // Commits a game and another file through Update All, then refreshes.
  void CommitTwo() {
    ASSERT_EQ(AddFileToCart(MakeFile("g.gba", MakeGame({"MYGAME", 300 * 1024, 31, true}))), 1);
    ASSERT_EQ(AddFileToCart(MakeFile("doc.txt", Pattern(5000, 32))), 1);
    RunJob(UpdateCartThread);
    ResetCartEngine();
    Refresh();
  }
};

TEST_F(DeleteTest, PendingFilesOnlyLeaveTheCartsTablesAlone) {
  ASSERT_EQ(AddFileToCart(MakeFile("a.bin", Pattern(300 * 1024, 1))), 1);
  ASSERT_EQ(AddFileToCart(MakeFile("b.bin", Pattern(10, 2))), 1);
  const FileTable norBefore = NorFileTable();
  const PageMap mapBefore = NorPageMap();
  Delete({"a"});
  EXPECT_EQ(g_nDeleteDone.load(), 3u);  // ceil(300 KB / 128 KB)
  EXPECT_EQ(g_pPendingFiles.size(), 1u);
  EXPECT_EQ(g_nPendingBytes.load(), 10u);
  EXPECT_EQ(g_FileTable[0].Name(), "b");  // compacted
  EXPECT_EQ(g_FileTable[1], FileTableEntry());
  EXPECT_EQ(CountFreePages(), 65536u - 1);
  EXPECT_EQ(NorFileTable(), norBefore);
  EXPECT_EQ(NorPageMap(), mapBefore);
}

TEST_F(DeleteTest, CommittedGameFreesBlocksAndClearsItsLiveSave) {
  CommitTwo();
  FileTableEntry game;
  ASSERT_EQ(FindTableEntry("MYGAME", game), 1);
  SetLiveSave(game.savePage);
  ASSERT_EQ(AddFileToCart(MakeFile("later.bin", Pattern(100, 33))), 1);  // stays pending
  Delete({"MYGAME"});
  EXPECT_EQ(g_nDeleteDone.load(), 3u);  // one per 128 KB block of its chain
  EXPECT_EQ(ReadLiveSaveRecord().magic, 0u);
  EXPECT_EQ(g_PageMap[game.romPage], kPageFree);
  EXPECT_EQ(g_PageMap[game.romPage + 128], kPageFree);
  EXPECT_EQ(g_PageMap[game.savePage], kPageFree);
  EXPECT_EQ(IsNameInTable("MYGAME"), 0);
  // The cart's tables: the game gone, the pending file left out and its pages free there
  // (reserved in memory until Update All writes it).
  const FileTable onCart = NorFileTable();
  EXPECT_EQ(onCart[0].Name(), "doc");
  EXPECT_EQ(onCart[1], FileTableEntry());
  PageMap withoutLater = g_PageMap;
  const std::uint32_t later = g_pPendingFiles.front().romPages.front().page;
  EXPECT_EQ(g_PageMap[later], kPageUsed);
  withoutLater[later] = kPageFree;
  EXPECT_EQ(NorPageMap(), withoutLater);
}

TEST_F(DeleteTest, AnotherGamesLiveSaveStays) {
  CommitTwo();
  SetLiveSave(0x4321);
  Delete({"MYGAME", "doc"});
  EXPECT_EQ(ReadLiveSaveRecord().magic, kLiveSaveMagic);
  EXPECT_EQ(g_FileTable[0], FileTableEntry());
}

TEST_F(DeleteTest, MissingNameEndsAtOnceWithoutTableWrite) {
  CommitTwo();
  const FileTable before = NorFileTable();
  Delete({"doc", "nobody", "MYGAME"});
  EXPECT_EQ(IsNameInTable("doc"), 0);
  EXPECT_EQ(IsNameInTable("MYGAME"), 1);
  EXPECT_EQ(NorFileTable(), before);
}

TEST_F(DeleteTest, AutomaticSaveBackupBeforeAnythingIsFreed) {
  CommitTwo();
  FileTableEntry game;
  ASSERT_EQ(FindTableEntry("MYGAME", game), 1);
  const Bytes save = Pattern(32 * 2048, 34);
  ASSERT_EQ(WriteSave("MYGAME", save.data(), static_cast<std::uint32_t>(save.size())), 1);
  g_bAutoBackupSave = 1;
  Delete({"MYGAME", "doc"});
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  const auto path =
      dir / AutoBackupSaveName("MYGAME", utc.tm_mon + 1, utc.tm_mday, utc.tm_year + 1900);
  EXPECT_EQ(ReadFile(path), save);
  int saves = 0;
  for (const auto& file : std::filesystem::directory_iterator(dir))
    saves += file.path().extension() == ".sav";
  EXPECT_EQ(saves, 1);  // the other file has no save to back up
}

// The automatic save backup speaks only for itself: a queued game has no save to back up and
// is deleted without a word; a backup that cannot be written is noted by the game's name
// while the delete still ends as done.
TEST_F(DeleteTest, AQueuedGameIsDeletedWithoutABackup) {
  ASSERT_EQ(AddFileToCart(MakeFile("q.gba", MakeGame({"QUEUED", 64 * 1024, 35, true}))), 1);
  g_bAutoBackupSave = 1;
  Delete({"QUEUED"});
  EXPECT_EQ(ended.outcome, JobOutcome::kDone);
  EXPECT_EQ(IsNameInTable("QUEUED"), 0);
  EXPECT_TRUE(g_pPendingFiles.empty());
  EXPECT_TRUE(TakeFailedSaveBackups().empty());
}

TEST_F(DeleteTest, ABackupThatCannotBeWrittenIsNotedAndTheDeleteIsDone) {
  CommitTwo();
  g_bAutoBackupSave = 1;
  g_szDefaultDir.Set((dir / "missing-folder").string());
  Delete({"MYGAME", "doc"});
  EXPECT_EQ(ended.outcome, JobOutcome::kDone);
  EXPECT_EQ(IsNameInTable("MYGAME"), 0);
  EXPECT_EQ(IsNameInTable("doc"), 0);
  EXPECT_EQ(NorFileTable()[0], FileTableEntry());
  EXPECT_EQ(TakeFailedSaveBackups(), (std::vector<FailedSaveBackup>{{"MYGAME", kErrCreateFile}}));
  EXPECT_TRUE(TakeFailedSaveBackups().empty());
}

// What the delete writes to the cart, read back from the cart and across a restart: the
// files waiting for Update All are no part of the cart's tables, nor of their page map; the
// games on the cart with changes still waiting keep their place in the table, with the areas
// it names written.
class DeleteTablesTest : public AuditedCart {
 protected:
  // The restore file this delete kept holds the tables it wrote.
  void ExpectRestoreFileOfTheCart() {
    PageMap map;
    FileTable table;
    ASSERT_TRUE(ReadRestoreFile(RestoreFilePath(), map, table));
    EXPECT_EQ(table, NorFileTable());
    EXPECT_EQ(map, NorPageMap());
  }
};

TEST_F(DeleteTablesTest, QueuedFilesHoldNoPagesOnTheCart) {
  Add("g1.gba", MakeGame({"G1", 200 * 1024, 36, true}));
  UpdateAll();
  g_bIgf = 1;
  ASSERT_EQ(AddFileToCart(MakeFile("hooked.gba", MakeGame({"HOOKED", 64 * 1024, 37, true, true}))),
            1);
  ASSERT_EQ(AddFileToCart(MakeFile("small.bin", Pattern(3000, 38))), 1);
  Delete({"G1"});
  EXPECT_EQ(audit.Check(), "");
  ExpectRestoreFileOfTheCart();
  Restart();
  EXPECT_EQ(CountFreePages(), kNandPages);
  UpdateAll();
  EXPECT_EQ(audit.Check(), "");
  EXPECT_EQ(CountFreePages(), kNandPages);
}

TEST_F(DeleteTablesTest, GamesWithChangesWaitingStayOnTheCartWithTheirAreas) {
  g_bIgf = 1;
  Add("moved.gba", MakeGame({"MOVED", 100 * 1024, 39, true}));
  Add("edited.gba", MakeGame({"EDITED", 100 * 1024, 40, true, true}));
  Add("gone.bin", Pattern(50 * 1024, 41));
  g_bIgf = 0;
  UpdateAll();
  ASSERT_EQ(SetSaveSize("MOVED", 131072), 1);
  audit.ExpectSave("MOVED", Bytes(8 * 2048, 0xFF));
  IgfOpening opening = FindIgfGame("EDITED");
  ASSERT_EQ(opening.result, IgfOpenResult::kOpen);
  ASSERT_EQ(LoadIgfRows(opening), IgfOpenResult::kOpen);
  std::vector<CheatEntry> rows(3);
  for (std::size_t i = 0; i < rows.size(); ++i)
    rows[i].address = 0x02000000u + static_cast<std::uint32_t>(i);
  ASSERT_EQ(ApplyIgfEdit(opening, IgfEdit{true, {}, rows}), IgfApplyResult::kStored);
  audit.ExpectIgf("EDITED", FindIgfRecord("EDITED")->buffer);
  Delete({"gone"});
  EXPECT_EQ(audit.Check(), "");
  ExpectRestoreFileOfTheCart();
  Restart();
  EXPECT_EQ(audit.Check(), "");
  UpdateAll();
  EXPECT_EQ(audit.Check(), "");
}

// A page past the end of an area may still link on, as a page written before it did: a
// backup reads, and a delete frees, only the blocks the entry's sizes give the area, never
// another file's behind the link.
TEST_F(DeleteTablesTest, AStaleLinkPastAnAreaLeadsNowhere) {
  g_bIgf = 1;
  Add("a.bin", Pattern(100 * 1024, 42));
  Add("hooked.gba", MakeGame({"HOOKED", 64 * 1024, 43, true, true}));
  Add("b.bin", Pattern(100 * 1024, 44));
  UpdateAll();
  const FileTableEntry a = *FindTableEntryPtr("a");
  const FileTableEntry hooked = *FindTableEntryPtr("HOOKED");
  const std::uint32_t b = FindTableEntryPtr("b")->romPage;
  for (const std::uint32_t block : {a.romPage, hooked.romPage, hooked.igfPage})
    SetSpareLink(block + 63, b);

  g_BackupParams.name = "a";
  g_BackupParams.path = (dir / "a.out").string();
  ASSERT_EQ(RunJob(BackupGameThread, &g_BackupParams).outcome, JobOutcome::kDone);
  EXPECT_EQ(ReadFile(g_BackupParams.path), Pattern(100 * 1024, 42));
  Delete({"a", "HOOKED"});
  EXPECT_EQ(audit.Check(), "");
  Restart();
  EXPECT_EQ(CountFreePages(), kNandPages - 50);  // b's pages alone
}

TEST(AutoBackupName, DateAndUnsafeCharacters) {
  EXPECT_EQ(AutoBackupSaveName("MYGAME", 12, 13, 2026), "MYGAME12132026.sav");
  EXPECT_EQ(AutoBackupSaveName("../a/b\\c:d", 1, 2, 2030), ".._a_b_c_d01022030.sav");
  EXPECT_EQ(AutoBackupSaveName(std::string("x\ty"), 1, 2, 2030), "x_y01022030.sav");
}

}  // namespace
}  // namespace cart_test
