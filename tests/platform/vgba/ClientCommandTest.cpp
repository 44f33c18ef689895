// The GBA client's command set on the simulated cart: replies one exchange late, the
// data phases, each command's effect, and what the protocol log catches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>

#include "tests/platform/vgba/CableHost.h"

namespace quarn::vgba::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Each byte is seed + 7·at + at/256, cut to 8 bits; for seed 1 at 300 that is 1 + 2100 + 1 = 2102,
// stored as 54. The at >> 8 term shifts each 256-byte run, so the pattern does not repeat every
// 256 bytes.
std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t at = 0; at < size; ++at) {
    bytes[at] = static_cast<std::uint8_t>(seed + at * 7 + (at >> 8));
  }
  return bytes;
}

class ClientCommandTest : public ::testing::Test {
 protected:
  // The client starts before Open, so pings are answered from the first exchange.
  void SetUp() override {
    cable.StartClient();
    ASSERT_EQ(host.Open(), FT_OK);
  }

  std::string Log() { return ProtocolLogText(cable); }

  VirtualCable cable;
  // This reference is bound after the cable is built, because members are initialized in
  // declaration order.
  VirtualCart& cart = cable.Cart();
  CableHost host{cable};
};

TEST_F(ClientCommandTest, PingIsAnsweredByTheBiosAndByTheClient) {
  EXPECT_EQ(host.Exchange(0x6200), 0x6210u);
  EXPECT_EQ(host.Exchange(0x6200), 0x6210u);
  cable.ResetToBios();
  host.Exchange(0x6200);
  // The first ping after the reset is not checked; the second gets the BIOS reply 0x72026200
  // instead of 0x6210, so Sync fails.
  EXPECT_EQ(host.Exchange(0x6200), 0x72026200u);
  EXPECT_FALSE(host.Sync());
  EXPECT_THAT(cable.ProtocolLog(), IsEmpty());
}

TEST_F(ClientCommandTest, RepliesComeOneExchangeLate) {
  cart.SetNandId(0x12345678);
  // Each reply answers the word before: the ID command gets the previous ping's 0x6210, and the
  // ping after it carries the ID.
  EXPECT_EQ(host.Exchange(0x6212), 0x6210u);  // answers the word before
  EXPECT_EQ(host.Exchange(0x6200), 0x12345678u);
  EXPECT_EQ(host.Exchange(0x6200), 0x6210u);
  cart.SetNandId(VirtualCart::kDefaultNandId);
  EXPECT_EQ(host.ReadId(), 0xECF18015u);
  EXPECT_THAT(cable.ProtocolLog(), IsEmpty());
}

TEST_F(ClientCommandTest, ReadsNorNandAndSramInWireOrder) {
  const std::vector<std::uint8_t> nor = Pattern(0x8000, 1);
  cart.SetNor(0x0A0000, nor);
  EXPECT_EQ(host.ReadNor(0x0A0000, 0x8000), nor);

  const std::vector<std::uint8_t> page = Pattern(VirtualCart::kPageSize, 2);
  cart.SetPage(1234, page);
  EXPECT_EQ(host.ReadNand(1234, VirtualCart::kPageSize), page);

  const std::vector<std::uint8_t> sram = Pattern(64, 3);
  cart.SetSram(0x3FF00, sram);
  EXPECT_EQ(host.ReadSram(0x3FF00, 64), sram);

  // The bytes on the link are each word most significant byte first, bits reversed.
  cart.SetNor(0, std::vector<std::uint8_t>{0x01, 0x02, 0x03, 0x04});
  // 01 02 03 04 go out as 04 03 02 01, and reversing each byte's bits gives 20 C0 40 80.
  EXPECT_THAT(host.ReadData(0x6213, 0x08000000, 4), ElementsAre(0x20, 0xC0, 0x40, 0x80));
  EXPECT_THAT(cable.ProtocolLog(), IsEmpty());
}

TEST_F(ClientCommandTest, TableFetchThatRepeatsTheCountIsAccepted) {
  const std::vector<std::uint8_t> map = Pattern(0x8000, 9);
  cart.SetNor(0x0C0000, map);
  // The count 0x8000 sits in the command's high half and is sent again as a third word before
  // Sync; the log must stay empty.
  host.Exchange(0x80006213);
  host.Exchange(0x080C0000);
  host.Exchange(0x8000);
  ASSERT_TRUE(host.Sync());
  host.Exchange(0x80006215);
  host.Write(std::vector<std::uint8_t>(0x8000, 0));
  EXPECT_EQ(CableHost::HostOrder(host.Read(0x8000)), map);
  EXPECT_THAT(cable.ProtocolLog(), IsEmpty());
}

// An address passed to erase, with the start and size of the unit the erase is expected to clear.
struct EraseUnitCase {
  std::uint32_t named;
  std::uint32_t start;
  std::uint32_t size;
};

class NorEraseUnitTest : public ClientCommandTest,
                         public ::testing::WithParamInterface<EraseUnitCase> {};

TEST_P(NorEraseUnitTest, ErasesExactlyTheUnitHoldingTheAddress) {
  const EraseUnitCase unit = GetParam();
  // Zeroing the first 0x30000 bytes covers every case, so exactly the unit's bytes turn 0xFF and
  // every other byte stays 0x00.
  cart.SetNor(0, std::vector<std::uint8_t>(0x30000, 0x00));
  ASSERT_TRUE(host.Sync());
  host.EraseNor(unit.named);
  const std::vector<std::uint8_t> after = cart.ReadNor(0, 0x30000);
  for (std::uint32_t at = 0; at < after.size(); ++at) {
    const bool inside = at >= unit.start && at < unit.start + unit.size;
    ASSERT_EQ(after[at], inside ? 0xFF : 0x00) << "offset " << at;
  }
  EXPECT_THAT(cable.ProtocolLog(), IsEmpty());
}

// The cases expect 0x4000 at 0, 0x2000 units at 0x4000 and 0x6000, 0x8000 at 0x8000, and 0x10000
// units from 0x10000.
INSTANTIATE_TEST_SUITE_P(Units, NorEraseUnitTest,
                         ::testing::Values(EraseUnitCase{0x0000, 0x0000, 0x4000},
                                           EraseUnitCase{0x3FFF, 0x0000, 0x4000},
                                           EraseUnitCase{0x4000, 0x4000, 0x2000},
                                           EraseUnitCase{0x7FFF, 0x6000, 0x2000},
                                           EraseUnitCase{0x9000, 0x8000, 0x8000},
                                           EraseUnitCase{0x12345, 0x10000, 0x10000},
                                           EraseUnitCase{0x20000, 0x20000, 0x10000}),
                         [](const auto& info) {
                           char name[24];
                           // This gives names such as At0x12345.
                           std::snprintf(name, sizeof name, "At0x%05X", info.param.named);
                           return std::string(name);
                         });

TEST_F(ClientCommandTest, NorWriteClearsBitsAndTheLogCatchesASetBit) {
  host.WriteNor(0x0E0000, std::vector<std::uint8_t>(8, 0xF0));
  ASSERT_TRUE(host.Sync());
  EXPECT_THAT(cable.ProtocolLog(), IsEmpty());
  host.WriteNor(0x0E0000, std::vector<std::uint8_t>(8, 0x3C));
  ASSERT_TRUE(host.Sync());
  // NOR programming only clears bits: 0xF0 then 0x3C leaves 0xF0 & 0x3C = 0x30. The bits 0x0C
  // asked for are logged once.
  EXPECT_EQ(cart.ReadNor(0x0E0000, 8), std::vector<std::uint8_t>(8, 0x30));
  ASSERT_EQ(cable.ProtocolLog().size(), 1u);
  EXPECT_THAT(Log(), HasSubstr("would set bits"));
}

TEST_F(ClientCommandTest, WriteDataPhaseRepliesWaitInTheQueueUntilPurged) {
  std::vector<std::uint8_t> data = Pattern(100, 4);
  ToWireOrderBuffer(data.data(), data.size());
  host.SendWord(0x6221 | (100u << 16));
  host.SendWord(0x08010000);
  host.Write(data);
  DWORD queued = 0;
  host.D2xx().FT_GetQueueStatus(host.Handle(), &queued);
  // The 4 + 4 + 100 bytes sent each queue one reply byte, and they stay queued until the purge.
  EXPECT_EQ(queued, 108u);
  host.PurgeReceive();
  EXPECT_TRUE(host.Sync());
  EXPECT_EQ(cart.ReadNor(0x010000, 100), Pattern(100, 4));
}

TEST_F(ClientCommandTest, PageBatchProgramsEightPagesWithSpare) {
  std::vector<std::uint32_t> numbers(8);
  // Pages 320 to 327 are the first eight of block 5.
  std::iota(numbers.begin(), numbers.end(), 5 * 64);
  std::vector<std::vector<std::uint8_t>> pages;
  for (std::uint8_t k = 0; k < 8; ++k) {
    pages.push_back(Pattern(VirtualCart::kPageSize, k));
    // Byte kPageDataSize, the first spare byte, would otherwise take a pattern value.
    pages.back()[VirtualCart::kPageDataSize] = 0xFF;  // the bad-block byte stays 0xFF
  }
  ASSERT_TRUE(host.Sync());
  host.WritePages(numbers, pages);
  ASSERT_TRUE(host.Sync());
  // One read covers all eight pages back to back.
  const std::vector<std::uint8_t> back = host.ReadNand(5 * 64, 8 * VirtualCart::kPageSize);
  for (std::size_t k = 0; k < 8; ++k) {
    EXPECT_TRUE(
        std::equal(pages[k].begin(), pages[k].end(), back.begin() + k * VirtualCart::kPageSize))
        << "page " << k;
  }
  EXPECT_THAT(cable.ProtocolLog(), IsEmpty());

  // Programming over written pages would set bits; erasing any page of the block clears it.
  host.WritePages(numbers,
                  std::vector<std::vector<std::uint8_t>>(8, std::vector<std::uint8_t>(16, 0xA5)));
  EXPECT_THAT(Log(), HasSubstr("would set bits"));
  ASSERT_TRUE(host.Sync());
  // Page 337 lies in block 5 (pages 320 to 383), and the whole block reads erased afterwards.
  host.EraseNand(5 * 64 + 17);
  for (std::uint32_t page = 5 * 64; page < 6 * 64; ++page) {
    ASSERT_EQ(cart.ReadPage(page), std::vector<std::uint8_t>(VirtualCart::kPageSize, 0xFF));
  }
}

TEST_F(ClientCommandTest, PageBatchThatLeavesItsBlockIsLoggedAndNotWritten) {
  std::vector<std::uint32_t> numbers(8);
  // Pages 60 to 67 cross from block 0 into block 1.
  std::iota(numbers.begin(), numbers.end(), 60);
  ASSERT_TRUE(host.Sync());
  host.WritePages(numbers,
                  std::vector<std::vector<std::uint8_t>>(8, std::vector<std::uint8_t>(16, 0x00)));
  ASSERT_TRUE(host.Sync());
  EXPECT_THAT(Log(), HasSubstr("leaves block 0"));
  EXPECT_EQ(cart.PageByte(63, 0), 0x00);
  // Page 63 holds the batch's data but page 64 stays erased, so the pages up to the block's end
  // were written and the rest were not.
  EXPECT_EQ(cart.PageByte(64, 0), 0xFF);
}

TEST_F(ClientCommandTest, BadBlockIsProbedOneLateKeepsItsMarkAndRefusesWrites) {
  cart.MarkFactoryBadBlock(7);
  // The block number goes in from bit 22; replies come one late, so replies[1] to [3] answer
  // blocks 6, 7 and 8, and replies[0] answers the word before.
  const std::uint32_t replies[] = {
      host.Exchange(0x6219 | (6u << 22)),
      host.Exchange(0x6219 | (7u << 22)),
      host.Exchange(0x6219 | (8u << 22)),
      host.Exchange(0x6200),
  };
  EXPECT_EQ(replies[1], 0xFFFFu);  // block 6
  EXPECT_NE(replies[2], 0xFFFFu);  // block 7
  EXPECT_EQ(replies[3], 0xFFFFu);  // block 8

  ASSERT_TRUE(host.Sync());
  host.EraseNand(7 * 64);
  // Erasing the block leaves the factory mark at 0x00 in the first spare byte.
  EXPECT_EQ(cart.PageByte(7 * 64, VirtualCart::kPageDataSize), 0x00);
  std::vector<std::uint32_t> numbers(8);
  std::iota(numbers.begin(), numbers.end(), 7 * 64);
  host.WritePages(numbers,
                  std::vector<std::vector<std::uint8_t>>(8, std::vector<std::uint8_t>(16, 0x00)));
  ASSERT_TRUE(host.Sync());
  EXPECT_THAT(Log(), HasSubstr("bad block 7"));
  // Page 449 is still erased, so the batch into block 7 wrote nothing there.
  EXPECT_EQ(cart.PageByte(7 * 64 + 1, 0), 0xFF);
}

TEST_F(ClientCommandTest, CartNotesTheBlocksAndSectorsThatEraseAndProgramReach) {
  cart.SetPage(64 * 9, Pattern(16, 1));  // setting a cart up is not a write
  host.EraseNand(64 * 3);
  const std::uint32_t numbers[8] = {320, 321, 322, 323, 324, 325, 326, 327};
  const std::vector<std::vector<std::uint8_t>> pages(8, Pattern(2048, 2));
  host.WritePages(numbers, pages);
  // The erase of block 3 and the batch into block 5 are noted; the SetPage into block 9 is not.
  EXPECT_THAT(cart.NandBlocksWritten(), ElementsAre(3u, 5u));
  cart.ForgetNandWrites();
  EXPECT_THAT(cart.NandBlocksWritten(), IsEmpty());

  cart.SetNor(0x30000, Pattern(16, 3));
  host.EraseNor(0x6000);
  host.WriteNor(0x0E0010, Pattern(8, 4));
  // Sectors count in 0x10000 steps: 0x6000 / 0x10000 = 0 and 0xE0010 / 0x10000 = 14; the SetNor at
  // 0x30000 is not noted.
  EXPECT_THAT(cart.NorSectorsWritten(), ElementsAre(0u, 14u));
  cart.ForgetNorWrites();
  EXPECT_THAT(cart.NorSectorsWritten(), IsEmpty());
}

TEST_F(ClientCommandTest, SramIsWrittenAsIs) {
  std::vector<std::uint8_t> record(32, 0x00);
  cart.SetSram(0x3FF00, std::vector<std::uint8_t>(32, 0x5A));
  ASSERT_TRUE(host.Sync());
  host.WriteSram(0x3FF00, record);
  ASSERT_TRUE(host.Sync());
  EXPECT_EQ(cart.ReadSram(0x3FF00, 32), record);
  // The byte just before the record keeps its erased 0xFF.
  EXPECT_EQ(cart.SramByte(0x3FEFF), 0xFF);
  EXPECT_THAT(cable.ProtocolLog(), IsEmpty());
}

TEST_F(ClientCommandTest, WriteIntoGbaMemoryClocksItsBytesBack) {
  ASSERT_TRUE(host.Sync());
  host.Exchange(0x6225 | (64u << 16));
  host.Exchange(0x06000000);
  // Writing into GBA memory at 0x06000000 still returns one byte for each byte sent, and those 64
  // bytes are read off here.
  host.Write(std::vector<std::uint8_t>(64, 0x11));
  EXPECT_EQ(host.Read(64).size(), 64u);
  EXPECT_TRUE(host.Sync());
  EXPECT_THAT(cable.ProtocolLog(), IsEmpty());
}

TEST_F(ClientCommandTest, LogCatchesWordsOutOfPlaceAndCountsOutOfRange) {
  host.Exchange(0x6299);
  // An unknown command is logged with its word as eight hex digits.
  EXPECT_THAT(Log(), HasSubstr("unexpected word 0x00006299"));
  cable.ClearProtocolLog();

  // A read from 0x1FFFF0 for 0x100 bytes ends at 0x2000F0, and the log calls it out of range.
  host.ReadData(0x6213, 0x081FFFF0, 0x100);
  EXPECT_THAT(Log(), HasSubstr("out of range"));
  cable.ClearProtocolLog();

  ASSERT_TRUE(host.Sync());
  host.Exchange(0x6215 | (4u << 16));  // a data phase without a read before it
  host.Write(std::vector<std::uint8_t>(4, 0));
  host.Read(4);
  EXPECT_THAT(Log(), HasSubstr("without a read"));
  // Sync still succeeds after the stray data phase.
  EXPECT_TRUE(host.Sync());
}

TEST_F(ClientCommandTest, ResetSendsTheGbaBackToItsBios) {
  ASSERT_TRUE(host.Sync());
  // The 0x623E command stops the client; like the BIOS ping case above, the second ping after it
  // gets 0x72026200.
  host.Exchange(0x623E);
  EXPECT_FALSE(cable.ClientRunning());
  host.Exchange(0x6200);
  EXPECT_EQ(host.Exchange(0x6200), 0x72026200u);
  EXPECT_THAT(cable.ProtocolLog(), IsEmpty());
}

}  // namespace
}  // namespace quarn::vgba::test
