// Block allocation from the page map, bad blocks, and giving space back.
#include <gtest/gtest.h>

#include <algorithm>

#include "cart/CartEngine.h"
#include "cart/CartTables.h"
#include "cart/PageAllocator.h"

namespace {

// Each test starts from a freshly reset engine. The page map holds one byte per page, in 64-page
// blocks, with 65536 pages in all.
class AllocatorTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCartEngine(); }

  // Every block but the listed ones used.
  static void LeaveOnlyBlocks(std::initializer_list<std::uint32_t> blocks) {
    // Block b covers pages b*64 to b*64+63, so block 500 is pages 32000 to 32063.
    g_PageMap.fill(kPageUsed);
    for (std::uint32_t b : blocks)
      std::fill_n(g_PageMap.begin() + b * 64, 64, kPageFree);
  }
};

TEST_F(AllocatorTest, ZeroPagesGiveNothing) {
  EXPECT_TRUE(AllocatePages(0).empty());
  EXPECT_EQ(CountFreePages(), 65536u);
}

// A one-page request still takes a whole block. Only page 64 is marked, yet FindFreeBlock moves on
// to page 128, so block 1's other 63 pages stay free but are not handed out.
TEST_F(AllocatorTest, OnePageTakesABlockMarkingOnlyItsFirstPage) {
  PageList list = AllocatePages(1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].page, 64u);  // block 0 is never given out
  EXPECT_EQ(g_PageMap[64], kPageUsed);
  EXPECT_EQ(g_PageMap[65], kPageFree);
  EXPECT_EQ(FindFreeBlock(), 128u);
  PageList next = AllocatePages(2);
  EXPECT_EQ(next[0].page, 128u);
}

// 130 pages are blocks 1 and 2 whole plus pages 192 and 193 of block 3. Every page is marked, so
// the free count drops by exactly 130.
TEST_F(AllocatorTest, PagesRunInBlocksInAscendingOrder) {
  PageList list = AllocatePages(130);
  ASSERT_EQ(list.size(), 130u);
  for (std::uint32_t i = 0; i < 130; ++i)
    EXPECT_EQ(list[i].page, 64 + i);
  EXPECT_EQ(CountFreePages(), 65536u - 130);
}

// 65 pages need two blocks but only block 500 is free, so the partial take is undone. After the
// 64-page take empties the map, FindFreeBlock gives 0 for none left.
TEST_F(AllocatorTest, SixtyFivePagesWithOneBlockLeftGiveEverythingBack) {
  LeaveOnlyBlocks({500});
  EXPECT_TRUE(AllocatePages(65).empty());
  EXPECT_EQ(CountFreePages(), 64u);
  EXPECT_EQ(FindFreeBlock(), 500u * 64);
  EXPECT_EQ(AllocatePages(64).size(), 64u);
  EXPECT_EQ(FindFreeBlock(), 0u);
  EXPECT_TRUE(AllocatePages(1).empty());
}

// The bad-block map is indexed by a block's first page. Block 1 is skipped, so the list starts at
// block 2, and its 65th page lands on block 4, past bad block 3.
TEST_F(AllocatorTest, BadBlocksAreSkippedAndStayMarkedEvenOnFailure) {
  g_BadBlockMap[64] = 0x00;   // block 1 bad
  g_BadBlockMap[192] = 0x12;  // block 3 bad
  PageList list = AllocatePages(100);
  ASSERT_EQ(list.size(), 100u);
  EXPECT_EQ(list[0].page, 128u);
  EXPECT_EQ(list[64].page, 256u);
  // A skipped bad block has all 64 of its pages marked used, so it is not picked again.
  EXPECT_TRUE(std::all_of(g_PageMap.begin() + 64, g_PageMap.begin() + 128,
                          [](std::uint8_t b) { return b == kPageUsed; }));

  // The reset also clears the bad blocks set above.
  ResetCartEngine();
  LeaveOnlyBlocks({10, 11});
  g_BadBlockMap[10 * 64] = 0;
  EXPECT_TRUE(AllocatePages(65).empty());
  EXPECT_EQ(g_PageMap[10 * 64], kPageUsed);  // the bad block stays used
  EXPECT_EQ(g_PageMap[11 * 64], kPageFree);  // the good one came back
}

TEST_F(AllocatorTest, ReleasePagesAndBlocks) {
  PageList pages = AllocatePages(3);
  ReleasePageList(pages);
  EXPECT_TRUE(pages.empty());
  EXPECT_EQ(CountFreePages(), 65536u);

  g_PageMap.fill(kPageUsed);
  PageList blocks = {PageNode{64}, PageNode{640}};
  // ReleaseBlockList frees 64 pages from each node's page: 640 to 703 become free while 704 stays
  // used, giving 128 free in all.
  ReleaseBlockList(blocks);
  EXPECT_EQ(CountFreePages(), 128u);
  EXPECT_EQ(g_PageMap[640 + 63], kPageFree);
  EXPECT_EQ(g_PageMap[640 + 64], kPageUsed);

  // Pages at or past 65536 are dropped. 0xFFFFFFC0 as a block start would run to 0xFFFFFFFF, also
  // outside the map.
  PageList wild = {PageNode{70000}, PageNode{0xFFFFFFFF}};
  ReleasePageList(wild);  // out of range pages are ignored, not written
  PageList wildBlocks = {PageNode{0xFFFFFFC0}};
  ReleaseBlockList(wildBlocks);
  EXPECT_EQ(CountFreePages(), 128u);
}

}  // namespace
