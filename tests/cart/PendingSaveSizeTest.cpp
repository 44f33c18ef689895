// Save-size changes of pending games and cheat rows loaded from an IGF record: the parts
// of these edits that stay in PC memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "cart/CartEngine.h"
#include "cart/CheatEntry.h"
#include "cart/FileTable.h"
#include "cart/IgfRecords.h"
#include "cart/PageAllocator.h"
#include "cart/PendingEdits.h"
#include "cart/PendingQueue.h"

namespace {

// Each test starts from a reset engine with one queued game keyed "GAME": 10 ROM pages and 32 save
// pages are taken from the allocator, and table slot 0 points at the first page of each, so the
// table entry and the queued file describe the same areas and an edit must keep them in step.
class PendingEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCartEngine();
    FileTableEntry e;
    e.magic = kEntryMagic;
    e.flags = 0x80;
    e.SetName("GAME");
    PageList rom = AllocatePages(10);
    PageList save = AllocatePages(32);
    e.romPage = rom.front().page;
    e.savePage = save.front().page;
    e.savePages = 32;
    e.size = 20480;
    std::vector<std::uint8_t> data(20480, 1);
    ASSERT_EQ(QueuePendingFile(rom, save, data.data(), 20480, "game.gba", "GAME"), 1);
    g_FileTable[0] = e;
  }
};

TEST_F(PendingEditTest, NewSaveSizesMoveThePendingSaveArea) {
  struct Case {
    std::uint32_t bits;
    std::uint16_t pages;
  } cases[] = {{65536, 4}, {100000, 6}, {1048576, 64}};
  for (const Case& c : cases) {
    ASSERT_EQ(SetSaveSize("GAME", c.bits), 1);
    EXPECT_EQ(g_FileTable[0].savePages, c.pages);
    EXPECT_EQ(g_pPendingFiles.front().savePages.size(), c.pages);
    EXPECT_EQ(g_pPendingFiles.front().savePages.front().page, g_FileTable[0].savePage);
    EXPECT_EQ(g_FileTable[0].flags, 0x80);
    // Only the fixture's 10 ROM pages and the new save area stay taken, so the 32 old save pages
    // must have gone back before or while the new area was taken.
    EXPECT_EQ(CountFreePages(), 65536u - 10 - c.pages);  // the old area went back
  }
  // A name matching no entry changes nothing and returns 0.
  EXPECT_EQ(SetSaveSize("nobody", 65536), 0);
}

TEST_F(PendingEditTest, FreedBlockIsReusedAndZeroBitsRemoveTheArea) {
  const std::uint32_t oldSave = g_FileTable[0].savePage;
  // Every 64-page block from page 64 upward whose first page is free is marked used; pages below
  // 64 stay as they are, so a 64-page save area can only fit where the old area's pages are given
  // back.
  for (std::uint32_t page = 64; page < 65536; page += 64) {
    if (g_PageMap[page] == kPageFree) std::fill_n(g_PageMap.begin() + page, 64, kPageUsed);
  }
  EXPECT_EQ(SetSaveSize("GAME", 1048576), 1);  // the freed old block is the one it gets
  EXPECT_EQ(g_FileTable[0].savePage, oldSave);

  // Zero bits drop the save area entirely: no page, no count, an empty queued list, and the old
  // first page free again.
  ASSERT_EQ(SetSaveSize("GAME", 0), 1);
  EXPECT_EQ(g_FileTable[0].savePage, kNoPage);
  EXPECT_EQ(g_FileTable[0].savePages, 0);
  EXPECT_TRUE(g_pPendingFiles.front().savePages.empty());
  EXPECT_EQ(g_PageMap[oldSave], kPageFree);
}

TEST_F(PendingEditTest, FullCartKeepsTheOldArea) {
  const std::uint32_t oldSave = g_FileTable[0].savePage;
  // With every page marked used, the only pages the resize could free are the old area's 32, too
  // few for 65 pages (65 × 2048 × 8 bits).
  g_PageMap.fill(kPageUsed);
  for (std::uint32_t i = 0; i < 32; ++i)
    g_PageMap[oldSave + i] = kPageUsed;
  // The old area's block comes free for a moment but 65 pages cannot fit in it.
  EXPECT_EQ(SetSaveSize("GAME", 65 * 2048 * 8), 0);
  EXPECT_EQ(g_FileTable[0].savePage, oldSave);
  EXPECT_EQ(g_FileTable[0].savePages, 32);
  // A failed resize must restore the queued list and the page marks as well as the table entry.
  EXPECT_EQ(g_pPendingFiles.front().savePages.size(), 32u);
  EXPECT_EQ(g_PageMap[oldSave], kPageUsed);
  EXPECT_EQ(g_PageMap[oldSave + 31], kPageUsed);
}

// Rows are 24 bytes each and start 2048 bytes into the record, so a 2048 + 72 byte area holds 3
// rows; the descriptor carries 1 in bit 28 ored with the area size.
TEST_F(PendingEditTest, CheatRowsFromTheRecord) {
  std::uint8_t* area = AddIgfRecordSized("GAME", 2048 + 72);
  ASSERT_NE(area, nullptr);
  for (int row = 0; row < 3; ++row) {
    CheatEntry entry;
    std::snprintf(entry.description.data(), 16, "row %d", row);
    entry.address = 0x02000000u + static_cast<std::uint32_t>(row);
    entry.Encode(area + 2048 + 24 * row);
  }
  g_FileTable[0].igfDesc = (1u << 28) | (2048 + 72);
  // The stale count of 99 shows that the load replaces the count rather than adding to it.
  g_nCheatCount = 99;
  LoadCheatList(g_FileTable[0]);
  EXPECT_EQ(g_nCheatCount, 3u);
  EXPECT_STREQ(g_CheatTable[2].description.data(), "row 2");
  EXPECT_EQ(g_CheatTable[1].address, 0x02000001u);

  g_FileTable[0].igfDesc = (1u << 28) | 2048;  // no rows: the count stays
  g_nCheatCount = 7;
  LoadCheatList(g_FileTable[0]);
  EXPECT_EQ(g_nCheatCount, 7u);

  // The descriptor claims 100 rows but the record holds 2120 bytes, so the count comes back as the
  // 3 rows the record really has.
  g_FileTable[0].igfDesc = (1u << 28) | (2048 + 24 * 100);  // more than the record holds
  LoadCheatList(g_FileTable[0]);
  EXPECT_EQ(g_nCheatCount, 3u);
}

}  // namespace
