// The delete job: pending and committed files, the live-save record, the automatic save
// backup and the tables written back to the cart.
#include <algorithm>
#include <ctime>

#include "cart/AddFile.h"
#include "cart/DeleteJob.h"
#include "cart/FileTable.h"
#include "cart/IgfRecords.h"
#include "cart/JobSignals.h"
#include "cart/LiveSaveRecord.h"
#include "cart/PageAllocator.h"
#include "cart/PendingQueue.h"
#include "cart/SaveAreas.h"
#include "cart/UpdateJob.h"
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
  // The cart's tables: the game gone, the pending file left out, its pages still reserved.
  const FileTable onCart = NorFileTable();
  EXPECT_EQ(onCart[0].Name(), "doc");
  EXPECT_EQ(onCart[1], FileTableEntry());
  EXPECT_EQ(NorPageMap(), g_PageMap);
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

TEST(AutoBackupName, DateAndUnsafeCharacters) {
  EXPECT_EQ(AutoBackupSaveName("MYGAME", 12, 13, 2026), "MYGAME12132026.sav");
  EXPECT_EQ(AutoBackupSaveName("../a/b\\c:d", 1, 2, 2030), ".._a_b_c_d01022030.sav");
  EXPECT_EQ(AutoBackupSaveName(std::string("x\ty"), 1, 2, 2030), "x_y01022030.sav");
}

}  // namespace
}  // namespace cart_test
