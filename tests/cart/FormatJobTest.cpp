// The format job: which NOR units and NAND blocks it erases, what it keeps, its progress.
#include <algorithm>

#include "cart/FileTable.h"
#include "cart/FormatJob.h"
#include "cart/JobSignals.h"
#include "cart/LiveSaveRecord.h"
#include "cart/PageAllocator.h"
#include "tests/cart/CartRig.h"

namespace cart_test {
namespace {

class FormatTest : public CartRig {};

TEST_F(FormatTest, ErasesTablesAndGoodBlocksKeepsTheBadBlockMap) {
  const Bytes full(0x200000, 0x00);
  cable.Cart().SetNor(0, full);
  Bytes bad(kTableBytes, 0xFF);
  for (std::uint32_t b = 0; b < 20; ++b)
    bad[(100 + b) * 64] = 0x00;
  SetNorTable(0x0A0000, bad.data());
  FetchBadBlockMap();
  const Bytes written(2112, 0x00);
  cable.Cart().SetPage(64, written);
  cable.Cart().SetPage(100 * 64, written);  // a block the map calls bad keeps its bytes
  const std::uint8_t live[8] = {0xD8, 0x15, 0xD2, 0x7C, 0, 0, 0x40, 0};
  cable.Cart().SetSram(0x3FF00, live);

  RunJob(FormatCartThread);
  EXPECT_EQ(g_bFormatBusy.load(), 0u);
  EXPECT_EQ(g_nFormatPhase.load(), 3u);
  EXPECT_EQ(g_nFormatPercent.load(), 100u);
  EXPECT_EQ(g_nFormatDone.load(), 32u + 1004u);

  struct Range {
    std::uint32_t start, end;
    std::uint8_t value;
  } ranges[] = {
      {0x000000, 0x010000, 0xFF}, {0x010000, 0x040000, 0x00}, {0x040000, 0x0A0000, 0xFF},
      {0x0A0000, 0x0C0000, 0x00}, {0x0C0000, 0x200000, 0xFF},
  };
  for (const Range& r : ranges) {
    for (std::uint32_t at = r.start; at < r.end; at += 0x1000) {
      const std::uint8_t want = at == 0x0A0000 ? 0xFF : r.value;  // the bad-block map's first bytes
      if (at >= 0x0A0000 && at < 0x0B0000) continue;              // the map itself, checked below
      ASSERT_EQ(cable.Cart().NorByte(at), want) << std::hex << at;
    }
  }
  EXPECT_EQ(cable.Cart().ReadNor(0x0A0000, kTableBytes), bad);
  EXPECT_EQ(cable.Cart().ReadPage(64), Bytes(2112, 0xFF));
  EXPECT_EQ(cable.Cart().ReadPage(100 * 64), written);
  EXPECT_EQ(ReadLiveSaveRecord().magic, 0u);

  Refresh();
  EXPECT_EQ(FindFreeTableSlot(), 0u);
  EXPECT_EQ(CountFreePages(), 65536u);
}

}  // namespace
}  // namespace cart_test
