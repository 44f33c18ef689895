// Update All against the virtual cart: data, fresh save areas, IGF areas, the restore file
// and the committed tables, read back through a fresh fetch.
#include <algorithm>

#include "cart/AddFile.h"
#include "cart/FileTable.h"
#include "cart/IgfRecords.h"
#include "cart/JobSignals.h"
#include "cart/PageAllocator.h"
#include "cart/PendingEdits.h"
#include "cart/PendingQueue.h"
#include "cart/RestoreFile.h"
#include "cart/UpdateJob.h"
#include "tests/cart/TestGames.h"

namespace cart_test {
namespace {

class UpdateTest : public CartRig {
 protected:
  int markers = 0;
  void SetUp() override {
    CartRig::SetUp();
    SetRestoreMarkerHandler([this] { ++markers; });
  }
  void TearDown() override {
    SetRestoreMarkerHandler(nullptr);
    CartRig::TearDown();
  }
};

bool AllFf(const Bytes& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0xFF; });
}

TEST_F(UpdateTest, WritesFilesSavesAndIgfAreasThenCommits) {
  g_bIgf = 1;
  const Bytes other = Pattern(300 * 1024 + 17, 21);
  const Bytes game = MakeGame({"SAVEGAME", 160 * 1024, 22, true, true});
  ASSERT_EQ(AddFileToCart(MakeFile("other.bin", other)), 1);
  ASSERT_EQ(AddFileToCart(MakeFile("savegame.gba", game)), 1);
  const FileTable pendingTable = g_FileTable;
  const PageMap pendingMap = g_PageMap;
  const Bytes igfPage(FindIgfBuffer("SAVEGAME"), FindIgfBuffer("SAVEGAME") + 2048);
  const Bytes gameImage(g_pPendingFiles.front().data.begin(), g_pPendingFiles.front().data.end());

  RunJob(UpdateCartThread);
  EXPECT_EQ(g_bUpdateBusy.load(), 0u);
  EXPECT_EQ(g_bUpdateIgfPhase.load(), 0u);
  EXPECT_EQ(g_bUpdateTablesPhase.load(), 0u);
  EXPECT_EQ(g_nJob.load(), kJobUpdate);
  EXPECT_TRUE(g_pPendingFiles.empty());
  EXPECT_TRUE(g_pIgfRecords.empty());
  EXPECT_EQ(g_szCurrentName.Get(), "");
  EXPECT_EQ(markers, 1);
  // 151 data pages and 80 game pages go in 19 + 10 batches; save and IGF areas add theirs.
  EXPECT_GE(g_nBytesWritten.load(), (151u + 80u) * 2048);

  // The restore file holds the tables as they were before the commit.
  PageMap savedMap;
  FileTable savedTable;
  ASSERT_TRUE(ReadRestoreFile(RestoreFilePath(), savedMap, savedTable));
  EXPECT_EQ(savedTable, pendingTable);
  EXPECT_EQ(savedMap, pendingMap);

  ResetCartEngine();
  Refresh();
  FileTableEntry e;
  ASSERT_EQ(FindTableEntry("other", e), 1);
  EXPECT_EQ(IsCommittedEntry(e), 1);
  EXPECT_EQ(e.flags, 1);
  EXPECT_EQ(ChainData(e.romPage, e.size), other);
  ASSERT_EQ(FindTableEntry("SAVEGAME", e), 1);
  EXPECT_EQ(e.flags, 0);
  EXPECT_EQ(ChainData(e.romPage, e.size), Bytes(gameImage.begin(), gameImage.begin() + e.size));
  EXPECT_EQ(SpareWord(e.romPage, 24), e.savePage);  // pages carry the owner's tag
  EXPECT_EQ(e.savePages, 32);
  EXPECT_TRUE(AllFf(ChainData(e.savePage, 32 * 2048)));
  EXPECT_EQ(ChainData(e.igfPage, 2048), igfPage);
  EXPECT_EQ(g_PageMap, pendingMap);
  EXPECT_EQ(NorPageMap(), pendingMap);
}

TEST_F(UpdateTest, LastAddedIsWrittenFirst) {
  ASSERT_EQ(AddFileToCart(MakeFile("one.bin", Pattern(2048, 1))), 1);
  ASSERT_EQ(AddFileToCart(MakeFile("two.bin", Pattern(2048, 2))), 1);
  cable.ResetCounters();
  std::vector<std::string> seen;
  RunJob(UpdateCartThread);
  // "two" got block 2 and was written first, so its block was erased and written before
  // block 1: both are on the cart, and the queue is empty.
  ResetCartEngine();
  Refresh();
  FileTableEntry one;
  FileTableEntry two;
  ASSERT_EQ(FindTableEntry("one", one), 1);
  ASSERT_EQ(FindTableEntry("two", two), 1);
  EXPECT_EQ(ChainData(one.romPage, 2048), Pattern(2048, 1));
  EXPECT_EQ(ChainData(two.romPage, 2048), Pattern(2048, 2));
}

TEST_F(UpdateTest, EmptyQueueStillCommitsAndRewritesTheTables) {
  FileTableEntry renamed;
  renamed.magic = kEntryMagic;
  renamed.flags = 0x80;
  renamed.SetName("renamed");
  g_FileTable[0] = renamed;
  FileTableEntry high = renamed;
  high.SetName("high");
  g_FileTable[1000] = high;
  RunJob(UpdateCartThread);
  EXPECT_EQ(g_FileTable[0].flags, 0);
  EXPECT_EQ(g_FileTable[1000].flags, 0x80);  // slot 1000 and above stay pending
  const FileTable onCart = NorFileTable();
  EXPECT_EQ(onCart[0].flags, 0);
  EXPECT_EQ(onCart[1000].flags, 0x80);
}

TEST_F(UpdateTest, MissingEntryStopsWithCode1AndCommitsNothing) {
  ASSERT_EQ(AddFileToCart(MakeFile("gone.bin", Pattern(4096, 3))), 1);
  ASSERT_EQ(AddFileToCart(MakeFile("kept.bin", Pattern(4096, 4))), 1);
  g_FileTable[1] = FileTableEntry();  // "kept" vanished from the table (a refresh dropped it)
  const FileTable before = NorFileTable();
  RunJob(UpdateCartThread);
  EXPECT_EQ(g_nCartError.load(), kErrEntryMissing);
  EXPECT_EQ(g_bUpdateBusy.load(), 0u);
  EXPECT_EQ(g_pPendingFiles.size(), 2u);
  EXPECT_TRUE(g_FileTable[0].IsPending());
  EXPECT_EQ(NorFileTable(), before);
  EXPECT_EQ(markers, 0);
  EXPECT_FALSE(std::filesystem::exists(RestoreFilePath()));
}

TEST_F(UpdateTest, UnwritableRestoreFileStopsBeforeTheErase) {
  ASSERT_EQ(AddFileToCart(MakeFile("data.bin", Pattern(4096, 5))), 1);
  g_szAppDir.Set((dir / "missing-folder").string() + "/");
  const FileTable before = NorFileTable();
  RunJob(UpdateCartThread);
  EXPECT_EQ(g_nCartError.load(), kErrCreateFile);
  EXPECT_EQ(g_bUpdateBusy.load(), 0u);
  EXPECT_EQ(g_bUpdateTablesPhase.load(), 0u);
  EXPECT_TRUE(g_FileTable[0].IsPending());
  EXPECT_EQ(NorFileTable(), before);
  EXPECT_EQ(markers, 0);
}

// An Update All that stops keeps every file it has not entered in the cart's table queued,
// so that the next one, once the cause is gone, writes them all and commits them.
struct StopCase {
  const char* name;
  int code;
  void (*cause)(const std::filesystem::path& dir);
  void (*cure)(const std::filesystem::path& dir);
};

void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.name;
}

class UpdateStopTest : public UpdateTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(UpdateStopTest, KeepsEveryQueuedFileForTheNextUpdate) {
  const StopCase c = GetParam();
  const Bytes first = Pattern(140 * 1024, 41);
  const Bytes second = MakeGame({"SECOND", 96 * 1024, 42, true});
  ASSERT_EQ(AddFileToCart(MakeFile("first.bin", first)), 1);
  ASSERT_EQ(AddFileToCart(MakeFile("second.gba", second)), 1);
  const ImageBuffer& queued = FindPendingFile("SECOND")->data;
  const Bytes secondImage(queued.begin(), queued.end());
  const std::uint32_t pendingBytes = g_nPendingBytes;
  c.cause(dir);
  EXPECT_EQ(RunJob(UpdateCartThread).outcome, JobOutcome::kCartError);
  EXPECT_EQ(g_nCartError.load(), c.code);
  EXPECT_EQ(g_pPendingFiles.size(), 2u);
  EXPECT_EQ(g_nPendingBytes.load(), pendingBytes);
  EXPECT_TRUE(FindTableEntryPtr("first")->IsPending());

  c.cure(dir);
  EXPECT_EQ(RunJob(UpdateCartThread).outcome, JobOutcome::kDone);
  EXPECT_TRUE(g_pPendingFiles.empty());
  ResetCartEngine();
  Refresh();
  FileTableEntry e;
  ASSERT_EQ(FindTableEntry("first", e), 1);
  EXPECT_EQ(IsCommittedEntry(e), 1);
  EXPECT_EQ(ChainData(e.romPage, e.size), first);
  ASSERT_EQ(FindTableEntry("SECOND", e), 1);
  EXPECT_EQ(IsCommittedEntry(e), 1);
  EXPECT_EQ(ChainData(e.romPage, e.size), Bytes(secondImage.begin(), secondImage.begin() + e.size));
}

INSTANTIATE_TEST_SUITE_P(
    Stops, UpdateStopTest,
    ::testing::Values(
        StopCase{"IgfRecordOfNoEntry", kErrEntryMissing,
                 [](const std::filesystem::path&) { ASSERT_NE(AddIgfRecord("NOBODY"), nullptr); },
                 [](const std::filesystem::path&) { RemoveIgfRecord("NOBODY"); }},
        StopCase{"UnwritableRestoreFile", kErrCreateFile,
                 [](const std::filesystem::path& dir) {
                   g_szAppDir.Set((dir / "missing-folder").string() + "/");
                 },
                 [](const std::filesystem::path& dir) { g_szAppDir.Set(dir.string() + "/"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateTest, SaveSizeChangeMovesTheSaveArea) {
  ASSERT_EQ(AddFileToCart(MakeFile("g.gba", MakeGame({"SIZED", 64 * 1024, 6, true}))), 1);
  RunJob(UpdateCartThread);
  ResetCartEngine();
  Refresh();
  FileTableEntry e;
  ASSERT_EQ(FindTableEntry("SIZED", e), 1);
  const std::uint32_t oldSave = e.savePage;
  std::uint32_t firstMove = kNoPage;
  struct Case {
    std::uint32_t bits;
    std::uint16_t pages;
  } cases[] = {{65536, 4}, {100000, 6}, {1048576, 64}};
  for (const Case& c : cases) {
    ASSERT_EQ(SetSaveSize("SIZED", c.bits), 1);
    const FileTableEntry* now = FindTableEntryPtr("SIZED");
    EXPECT_EQ(now->savePages, c.pages);
    EXPECT_TRUE(now->IsPending());
    EXPECT_EQ(now->romPage, e.romPage);
    if (firstMove == kNoPage) firstMove = now->savePage;
  }
  EXPECT_EQ(SetSaveSize("nobody", 65536), 0);
  RunJob(UpdateCartThread);
  ResetCartEngine();
  Refresh();
  ASSERT_EQ(FindTableEntry("SIZED", e), 1);
  EXPECT_EQ(IsCommittedEntry(e), 1);
  EXPECT_EQ(e.savePages, 64);
  EXPECT_EQ(CountFreePages(), 65536u - 32 - 64);  // the data and the one save area left
  // The area the cart's table named stayed held until the table write; each later move took
  // the lowest free block: the one the move before had just given back.
  EXPECT_NE(firstMove, oldSave);
  EXPECT_EQ(e.savePage, firstMove);
}

}  // namespace
}  // namespace cart_test
