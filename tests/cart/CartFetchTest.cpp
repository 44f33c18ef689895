// Fetching the cart's tables over the link, the lookups on what came back, and the page
// writer and chain walks against the virtual cart.
#include <algorithm>
#include <functional>

#include "cart/FileTable.h"
#include "cart/JobSignals.h"
#include "cart/PageAllocator.h"
#include "cart/PageChains.h"
#include "cart/PageWriter.h"
#include "tests/cart/CartRig.h"

namespace cart_test {
namespace {

class FetchTest : public CartRig {};

// Builds a used entry from the magic, flags, name, a "bin" extension, first page and size; every
// other field keeps the value a default entry has.
FileTableEntry Entry(const std::string& name, std::uint16_t flags, std::uint32_t romPage,
                     std::uint32_t size) {
  FileTableEntry e;
  e.magic = kEntryMagic;
  e.flags = flags;
  e.SetName(name);
  e.SetExt("bin");
  e.romPage = romPage;
  e.size = size;
  return e;
}

// The page map has one byte per NAND page: 0x00 marks a used page and 0xFF a free one. Each file's
// used run starts at its romPage and covers its size rounded up to 2048-byte pages: alpha's 5000
// bytes take 3 pages and Beta's 70000 take 35.
TEST_F(FetchTest, RefreshReadsAllThreeTables) {
  FileTable table;
  table[0] = Entry("alpha", 1, 64, 5000);
  table[1] = Entry("Beta", 0, 128, 70000);
  table[1010] = Entry("hidden", 1, 192, 10);
  SetNorFileTable(table);
  Bytes map(kTableBytes, 0xFF);
  std::fill_n(map.begin() + 64, 3, 0x00);    // alpha: 5000 bytes
  std::fill_n(map.begin() + 128, 35, 0x00);  // Beta: 70000 bytes
  map[192] = 0x00;                           // hidden: 10 bytes
  SetNorTable(0x0C0000, map.data());
  Bytes bad(kTableBytes, 0xFF);
  bad[640] = 0x00;
  SetNorTable(0x0A0000, bad.data());

  FetchFileTable();
  FetchBadBlockMap();
  EXPECT_EQ(FetchPageMap(), TableAgreement::kAgree);
  EXPECT_EQ(g_FileTable, table);
  EXPECT_TRUE(std::equal(map.begin(), map.end(), g_PageMap.begin()));
  EXPECT_TRUE(std::equal(bad.begin(), bad.end(), g_BadBlockMap.begin()));
  FileTableEntry found;
  EXPECT_EQ(FindTableEntry("Beta", found), 1);
  EXPECT_EQ(found.size, 70000u);
  // The name lookup is case-sensitive: "beta" does not find Beta.
  EXPECT_EQ(FindTableEntry("beta", found), 0);
  EXPECT_EQ(IsNameInTable("hidden"), 1);
  // Slots 0 and 1 are used, so the first free slot is 2; the test expects that slot number times
  // 64.
  EXPECT_EQ(FindFreeTableSlot(), 2u * 64);
  // Only the 39 pages the map marks used are taken from the 65536; the bad-block map does not
  // change this count.
  EXPECT_EQ(CountFreePages(), 65536u - 3 - 35 - 1);
  EXPECT_EQ(FreeSpaceText(), "Total:1024Mb, Free:1016Mb");
}

// What a cut table write or a corrupt table leaves: a used slot whose fields no cart can
// hold. The fetch leaves it out of the table in memory (never listed, never found by name)
// and leaves its pages as the cart's map has them; the entries beside it are kept.
struct DamagedCase {
  // The case's name, which PrintTo and the instantiation's test-name lambda both use.
  const char* what;
  // Spoils a well-formed entry in place.
  std::function<void(FileTableEntry&)> spoil;
};

void PrintTo(const DamagedCase& c, std::ostream* out) {
  *out << c.what;
}

class DamagedEntryTest : public FetchTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedEntryTest, IsLeftOutAndItsPagesAlone) {
  FileTable table;
  table[0] = Entry("good", 1, 64, 5000);
  table[1] = Entry("bad", 0, 128, 5000);
  GetParam().spoil(table[1]);
  // The same damage is copied to slot 1010 under another name, so the test covers both slots.
  table[1010] = table[1];
  table[1010].SetName("badhidden");
  SetNorFileTable(table);
  Bytes map(kTableBytes, 0xFF);
  std::fill_n(map.begin() + 64, 3, 0x00);  // good: 5000 bytes; page 128 stays free
  SetNorTable(0x0C0000, map.data());
  const Bytes data = Pattern(5000, 12);
  WritePageList(1, data.data(), ConsecutivePages(128, 3), 5000, kNoPage);

  EXPECT_EQ(FetchFileTable(), 2u);
  FetchBadBlockMap();
  EXPECT_EQ(FetchPageMap(), TableAgreement::kAgree);
  EXPECT_EQ(g_FileTable[0], table[0]);
  EXPECT_EQ(IsNameInTable("bad"), 0);
  EXPECT_EQ(IsNameInTable("badhidden"), 0);
  EXPECT_EQ(g_FileTable[1], FileTableEntry());
  EXPECT_TRUE(std::equal(map.begin(), map.end(), g_PageMap.begin()));
}

// Only magic, flags and name are written; every other field keeps the all-0xFF bytes of a default
// entry.
FileTableEntry HalfWritten() {
  FileTableEntry e;  // every byte 0xFF
  e.magic = kEntryMagic;
  e.flags = kKindGame;
  e.SetName("bad");
  return e;
}

INSTANTIATE_TEST_SUITE_P(
    Fetch, DamagedEntryTest,
    ::testing::Values(
        DamagedCase{"NameOnly", [](FileTableEntry& e) { e = HalfWritten(); }},
        DamagedCase{"SizeAllOnes", [](FileTableEntry& e) { e.size = 0xFFFFFFFFu; }},
        DamagedCase{"SizeOverTheNand", [](FileTableEntry& e) { e.size = 0x8000001u; }},
        DamagedCase{"FirstPageBeyondTheNand", [](FileTableEntry& e) { e.romPage = 65536; }},
        DamagedCase{"SavePageBeyondTheNand",
                    [](FileTableEntry& e) {
                      e.savePages = 1;
                      e.savePage = 70000;
                    }}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.what; });

TEST_F(FetchTest, LostLinkLeavesTheTableAsItWas) {
  g_FileTable[5] = Entry("kept", 0x81, 64, 1);
  cable.Unplug();
  EXPECT_THROW(FetchFileTable(), LinkLostError);
  EXPECT_EQ(g_FileTable[5].Name(), "kept");
  cable.Plug();
}

// Three pages start at 64, so pages 64 to 71 make up one batch of eight. The five filler pages, 67
// to 71, must stay fully erased, spare included.
TEST_F(FetchTest, WriterSendsOneBatchWithFillersForThreePages) {
  const Bytes data = Pattern(3 * 2048, 3);
  PageList list = ConsecutivePages(64, 3);
  g_nBytesWritten = 0;
  WritePageList(1, data.data(), list, 3 * 2048, 0x1234);
  EXPECT_EQ(g_nBytesWritten, 6144u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    const Bytes page = PageData(64 + i);
    EXPECT_TRUE(std::equal(page.begin(), page.end(), data.begin() + i * 2048)) << i;
    // Spare offset 4 holds the next link, and the last page holds 0xFFFFFFFF there; offset 24
    // holds the tag passed in, and offset 0 is left erased.
    EXPECT_EQ(SpareWord(64 + i, 4), i < 2 ? 65 + i : 0xFFFFFFFFu);
    EXPECT_EQ(SpareWord(64 + i, 24), 0x1234u);
    EXPECT_EQ(SpareWord(64 + i, 0), 0xFFFFFFFFu);
  }
  for (std::uint32_t page = 67; page < 72; ++page) {
    const Bytes raw = cable.Cart().ReadPage(page);
    EXPECT_TRUE(std::all_of(raw.begin(), raw.end(), [](std::uint8_t b) { return b == 0xFF; }))
        << page;
  }
}

TEST_F(FetchTest, WriterBatchesOfEightAndChainsAcrossBlocks) {
  PageList eight = ConsecutivePages(128, 8);
  g_nBytesWritten = 0;
  const Bytes data = Pattern(8 * 2048, 4);
  WritePageList(1, data.data(), eight, 8 * 2048, 7);
  EXPECT_EQ(g_nBytesWritten, 16384u);

  const Bytes wide = Pattern(66 * 2048, 5);
  // Pages 256 to 319 fill one 64-page block, and the chain then goes on to 512 and 513 in another
  // block. So page 319 must link to 512, and the block walk yields one node for each block.
  PageList chain = ConsecutivePages(256, 64);
  chain.push_back(PageNode{512});
  chain.push_back(PageNode{513});
  WritePageList(1, wide.data(), chain, 66 * 2048, 0xFFFFFFFF);
  EXPECT_EQ(SpareWord(256 + 63, 4), 512u);
  EXPECT_EQ(SpareWord(513, 4), 0xFFFFFFFFu);
  EXPECT_EQ(ChainData(256, 66 * 2048), wide);
  PageList walked = BuildPageChainList(256);
  ASSERT_EQ(walked.size(), 66u);
  EXPECT_EQ(walked[64].page, 512u);
  PageList blockList;
  EXPECT_TRUE(WalkBlockChain(256, blockList, false));
  ASSERT_EQ(blockList.size(), 2u);
  EXPECT_EQ(blockList[1].page, 512u);
}

TEST_F(FetchTest, WriterFillsTheTailOfTheLastPageWithFf) {
  const Bytes data = Pattern(5000, 6);
  // The list has four pages, but 5000 bytes fill only three. The third page holds 5000 - 4096 =
  // 904 bytes and then 0xFF, and the fourth stays blank.
  WritePageList(1, data.data(), ConsecutivePages(64, 4), 5000, 1);
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + 2048, PageData(64).begin()));
  const Bytes third = PageData(66);
  EXPECT_TRUE(std::equal(data.begin() + 4096, data.end(), third.begin()));
  EXPECT_TRUE(
      std::all_of(third.begin() + 904, third.end(), [](std::uint8_t b) { return b == 0xFF; }));
  const Bytes fourth = PageData(67);
  EXPECT_TRUE(std::all_of(fourth.begin(), fourth.end(), [](std::uint8_t b) { return b == 0xFF; }));
}

TEST_F(FetchTest, WriterErasesTheBlockBeforeWriting) {
  const Bytes first = Pattern(2048, 7);
  const Bytes second = Pattern(2048, 8);
  WritePageList(1, first.data(), ConsecutivePages(64, 1), 2048, 1);
  WritePageList(1, second.data(), ConsecutivePages(64, 1), 2048, 1);
  EXPECT_EQ(PageData(64), second);
}

TEST_F(FetchTest, BrokenChainsEndTheWalk) {
  // A chain whose second page links back to the first, and one that leaves the NAND.
  const Bytes data = Pattern(2 * 2048, 9);
  WritePageList(1, data.data(), PageList{PageNode{64}, PageNode{65}}, 4096, 1);
  Bytes page65 = cable.Cart().ReadPage(65);
  // The link is a little-endian word at spare offset 4.
  page65[2048 + 4] = 64;  // 0xFFFFFFFF AND 64: the link now leads back
  page65[2048 + 5] = 0;
  page65[2048 + 6] = 0;
  page65[2048 + 7] = 0;
  cable.Cart().SetPage(65, page65);
  PageList out;
  EXPECT_FALSE(WalkPageChain(64, out));
  // A chain that loops gives no list at all, not a partial one.
  EXPECT_TRUE(BuildPageChainList(64).empty());

  WritePageList(1, data.data(), PageList{PageNode{128}, PageNode{129}}, 4096, 1);
  Bytes page129 = cable.Cart().ReadPage(129);
  page129[2048 + 4] = 0x00;
  page129[2048 + 5] = 0x00;
  page129[2048 + 6] = 0x01;  // page 65536
  page129[2048 + 7] = 0x00;
  cable.Cart().SetPage(129, page129);
  EXPECT_FALSE(WalkPageChain(128, out));
  // The walk has already collected both pages when it reaches the link past the NAND.
  EXPECT_EQ(out.size(), 2u);
  // A start page past the NAND fails at once.
  EXPECT_FALSE(WalkPageChain(70000, out));
  EXPECT_FALSE(WalkBlockChain(65, out, false));  // not the first page of a block
}

}  // namespace
}  // namespace cart_test
