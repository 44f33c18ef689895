/*
 * Checks that each CNewQuarnLink command puts exactly the expected words and bytes on a fake link.
 * Each case queues reply words and data bytes on the fake, fills TX with a pattern and RX with
 * 0xAA, and runs the command. The recorded events must match a LinkStream built from the TX data,
 * the received bytes must sit at the start of RX, every queued reply must be used, and TX must be
 * unchanged. Further tests cover the sizes DetectCart sets and a data phase on a link that stops
 * answering.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LinkFixture.h"
#include "link/LinkBuffers.h"
#include "link/LinkLost.h"
#include "link/OptionFlags.h"

namespace {

// Byte i is i * 7 + seed modulo 256: seed 3 gives 3, 10, 17, and so on.
std::vector<std::uint8_t> Pattern(std::size_t count, unsigned seed) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 7 + seed);
  return bytes;
}

struct CommandCase {
  std::string name;
  std::uint8_t speedMode;
  std::vector<std::uint32_t> replies;  // reply words, in order
  std::size_t rxBytes;                 // data-phase bytes the GBA sends after the replies
  // Returns the command's result, which is compared with `result`; `expected` builds the stream
  // from the TX pattern.
  std::function<std::uint32_t(CNewQuarnLink&)> run;
  std::function<LinkStream(const std::uint8_t* tx)> expected;
  std::uint32_t result;
};

// Lets gtest print a failing case by its name.
void PrintTo(const CommandCase& c, std::ostream* out) {
  *out << c.name;
}

// The NOR reads send zeros during their data phase, where the NAND and SRAM reads send the TX
// bytes.
const std::vector<std::uint8_t> kZeros(0x10000, 0);

std::vector<CommandCase> Cases() {
  return {
      {"ReadId",
       0,
       {0x1111, 0xECF18015},
       0,
       [](CNewQuarnLink& l) { return l.ReadId(); },
       [](const std::uint8_t*) { return LinkStream().Exchange(0x6212).Exchange(0x6200); },
       0xECF18015},
      {"ReadAltId",
       0,
       {0x1, 0x2},
       0,
       [](CNewQuarnLink& l) { return l.ReadAltId(); },
       [](const std::uint8_t*) { return LinkStream().Exchange(0x6211).Exchange(0x6200); },
       0x2},
      {"EraseNorOffset",
       0,
       {0x5, 0x6},
       0,
       [](CNewQuarnLink& l) { return l.EraseNor(0x4000); },
       [](const std::uint8_t*) { return LinkStream().Exchange(0x6223).Exchange(0x08004000); },
       0x6},
      {"EraseNand",
       0,
       {0x5, 0x7},
       0,
       [](CNewQuarnLink& l) { return l.EraseNand(0x1FC0); },
       [](const std::uint8_t*) { return LinkStream().Exchange(0x6224).Exchange(0x1FC0); },
       0x7},
      {"ReadNorOffset",
       0,
       {1, 2, 0x6210, 3},
       0x8000,
       [](CNewQuarnLink& l) { return l.ReadNor(0x0A0000, 0x8000); },
       [](const std::uint8_t*) {
         // The offset 0x0A0000 goes out as 0x080A0000, just as the full address does in the next
         // case. The command word's upper half is the count: 0x8000 gives 0x80006213.
         return LinkStream()
             .Exchange(0x80006213)
             .Exchange(0x080A0000)
             .Sync()
             .Exchange(0x80006215)
             .Write(kZeros.data(), 0x8000)
             .Read(0x8000);
       },
       0x8000},
      {"ReadNorAddress",
       0,
       {1, 2, 0x6210, 3},
       0x8000,
       [](CNewQuarnLink& l) { return l.ReadNor(0x080A0000, 0x8000); },
       [](const std::uint8_t*) {
         return LinkStream()
             .Exchange(0x80006213)
             .Exchange(0x080A0000)
             .Sync()
             .Exchange(0x80006215)
             .Write(kZeros.data(), 0x8000)
             .Read(0x8000);
       },
       0x8000},
      {"ReadNorRaw",
       0,
       {1, 2, 0x6210, 3},
       16,
       [](CNewQuarnLink& l) { return l.ReadNorRaw(0x0A0000, 16); },
       [](const std::uint8_t*) {
         // The raw read sends the offset unchanged, and its count of 16 shows as 0x0010 in the
         // upper half.
         return LinkStream()
             .Exchange(0x00106213)
             .Exchange(0x000A0000)
             .Sync()
             .Exchange(0x00106215)
             .Write(kZeros.data(), 16)
             .Read(16);
       },
       16},
      {"ReadNandSixteenPages",
       0,
       {1, 2, 0x6210, 3},
       33792,
       [](CNewQuarnLink& l) { return l.ReadNand(0x40, 33792); },
       [](const std::uint8_t* tx) {
         // 33792 is 0x8400, which is 16 pages of 2112 bytes, giving 0x84006214. The page number
         // 0x40 goes out as it is.
         return LinkStream()
             .Exchange(0x84006214)
             .Exchange(0x40)
             .Sync()
             .Exchange(0x84006215)
             .Write(tx, 33792)
             .Read(33792);
       },
       33792},
      {"ReadSram",
       0,
       {1, 2, 0x6210, 3},
       0x2000,
       [](CNewQuarnLink& l) { return l.ReadSram(0x100, 0x2000); },
       [](const std::uint8_t* tx) {
         // The count 0x2000 fills the upper half of both command words, but this read's first word
         // ends in 0x6217.
         return LinkStream()
             .Exchange(0x20006217)
             .Exchange(0x100)
             .Sync()
             .Exchange(0x20006215)
             .Write(tx, 0x2000)
             .Read(0x2000);
       },
       0x2000},
      {"WriteNor",
       0,
       {},
       0,
       [](CNewQuarnLink& l) { return l.WriteNor(0x4000, 0x100); },
       [](const std::uint8_t* tx) {
         // Writes send without waiting for replies and end with Purge(1). The offset is rebased to
         // 0x08004000, and the result is the byte count.
         return LinkStream().Send(0x01006221).Send(0x08004000).Write(tx, 0x100).Purge(1);
       },
       0x100},
      {"WriteSram",
       0,
       {},
       0,
       [](CNewQuarnLink& l) { return l.WriteSram(0x3FE00, 0x200); },
       [](const std::uint8_t* tx) {
         return LinkStream().Send(0x02006227).Send(0x3FE00).Write(tx, 0x200).Purge(1);
       },
       0x200},
      {"WritePage",
       0,
       {},
       0,
       [](CNewQuarnLink& l) { return l.WritePage(77); },
       [](const std::uint8_t* tx) {
         // A page write carries only the page number and a fixed 2112 bytes, with no count in the
         // command word.
         return LinkStream().Send(0x6222).Send(77).Write(tx, 2112).Purge(1);
       },
       2112},
      {"WriteRead",
       0,
       {1, 2},
       0x100,
       [](CNewQuarnLink& l) {
         l.WriteRead(0x06000000, 0x100);
         return 0u;
       },
       [](const std::uint8_t* tx) {
         // WriteRead returns nothing, so its case expects 0; it both writes and reads 0x100 bytes.
         return LinkStream().Exchange(0x01006225).Exchange(0x06000000).Write(tx, 0x100).Read(0x100);
       },
       0},
      {"WritePagesFull",
       0,
       {1},
       0,
       [](CNewQuarnLink& l) { return l.WritePages(); },
       [](const std::uint8_t* tx) {
         // Full speed sends 32 pieces of 529 bytes, with no pause between them.
         LinkStream s;
         s.Exchange(0x6226);
         for (int i = 0; i < 32; ++i)
           s.Write(tx + i * 529, 529);
         return s.Purge(1);
       },
       529},
      {"WritePagesCompatibility",
       1,
       {1},
       0,
       [](CNewQuarnLink& l) { return l.WritePages(); },
       [](const std::uint8_t* tx) {
         // Compatibility mode sends 8 pieces of 2116 bytes with a pause after each. That is the
         // same 16928 bytes as full speed's 32 × 529.
         LinkStream s;
         s.Exchange(0x6226);
         for (int i = 0; i < 8; ++i)
           s.Write(tx + i * 2116, 2116).Sleep(20);
         return s.Purge(1);
       },
       2116},
      {"ResetGba",
       0,
       {0x99},
       0,
       [](CNewQuarnLink& l) { return l.ResetGba(); },
       [](const std::uint8_t*) { return LinkStream().Exchange(0x623E); },
       0x99},
      {"EmptyCommands",
       0,
       {},
       0,
       [](CNewQuarnLink& l) {
         // Both calls must send nothing at all.
         l.ReadNorUnused(0, 16);
         l.WriteNorUnused(0, 16);
         return 0u;
       },
       [](const std::uint8_t*) { return LinkStream(); },
       0},
      {"CountTooLargeForTheWord",
       0,
       {},
       0,
       [](CNewQuarnLink& l) {
         // 0x10000 and 0x20000 do not fit in the command word's 16-bit upper half, so each call
         // returns 0 and sends nothing.
         return l.ReadNand(0, 0x10000) + l.WriteNor(0, 0x10000) + l.ReadSram(0, 0x20000);
       },
       [](const std::uint8_t*) { return LinkStream(); },
       0},
  };
}

class CommandTest : public LinkTest, public ::testing::WithParamInterface<CommandCase> {
 protected:
  // g_nSpeedMode is global, and the compatibility case sets it to 1; resetting it keeps later
  // tests at full speed.
  void TearDown() override { g_nSpeedMode = 0; }
};

TEST_P(CommandTest, SendsTheExactStream) {
  const CommandCase& c = GetParam();
  g_nSpeedMode = c.speedMode;
  const auto tx = Pattern(kLinkBufferSize, 3);
  std::copy(tx.begin(), tx.end(), g_TxBuffer.begin());
  // RX starts as 0xAA, so a read that stores nothing fails the comparison: the received pattern
  // starts with 11.
  std::fill(g_RxBuffer.begin(), g_RxBuffer.end(), std::uint8_t{0xAA});
  for (std::uint32_t reply : c.replies)
    fake.QueueWord(reply);
  const auto rx = Pattern(c.rxBytes, 11);
  fake.QueueBytes(rx);

  EXPECT_EQ(c.run(link), c.result);
  EXPECT_EQ(fake.TakeEvents(), c.expected(tx.data()).events);
  EXPECT_TRUE(std::equal(rx.begin(), rx.end(), g_RxBuffer.begin()))
      << "received data left at the start of RX";
  // An unused reply means the command made fewer exchanges than its case expects.
  EXPECT_TRUE(fake.replies.empty());
  EXPECT_TRUE(std::equal(tx.begin(), tx.end(), g_TxBuffer.begin())) << "TX left untouched";
}

INSTANTIATE_TEST_SUITE_P(CartCommands, CommandTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

using DetectCartTest = LinkTest;

// The supported identifier makes DetectCart return 1 and set 2 MiB of NOR, 128 MiB of NAND and 256
// KiB of SRAM. It sends the same two exchanges as ReadId.
TEST_F(DetectCartTest, TheSupportedIdentifierSetsTheThreeSizes) {
  fake.QueueWord(0);
  fake.QueueWord(0xECF18015);
  EXPECT_EQ(link.DetectCart(), 1);
  EXPECT_EQ(link.m_nNorSize, 0x200000u);
  EXPECT_EQ(link.m_nNandSize, 0x8000000u);
  EXPECT_EQ(link.m_nSramSize, 0x40000u);
  EXPECT_EQ(fake.TakeEvents(), LinkStream().Exchange(0x6212).Exchange(0x6200).events);
}

// kNoReplyWord is among the rejected identifiers, so a silent answer also leaves the sizes alone.
TEST_F(DetectCartTest, AnyOtherIdentifierLeavesTheSizesAsTheyWere) {
  for (std::uint32_t id : {0xECF18016u, 0x00000000u, kNoReplyWord}) {
    link.m_nNorSize = 1;
    link.m_nNandSize = 2;
    link.m_nSramSize = 3;
    fake.QueueWord(0xECF18015);  // the identifier answers the ping, not the command
    fake.QueueWord(id);
    EXPECT_EQ(link.DetectCart(), 0);
    EXPECT_EQ(link.m_nNorSize, 1u);
    EXPECT_EQ(link.m_nNandSize, 2u);
    EXPECT_EQ(link.m_nSramSize, 3u);
  }
}

using LostLinkCommandTest = LinkTest;

// No replies are queued. The command word 0x08406214 carries 2112 (0x0840) in its upper half, and
// the stream stops at the sync.
TEST_F(LostLinkCommandTest, ADataPhaseOnADeadLinkEndsWithLinkLostInsteadOfHanging) {
  EXPECT_THROW(link.ReadNand(0, 2112), LinkLostError);
  const auto events = fake.TakeEvents();
  // The command's two replies already came back short, so the first ping that also
  // comes back short makes three in a row and ends the wait.
  EXPECT_EQ(events, LinkStream().Exchange(0x08406214).Exchange(0).Sync().events);
}

}  // namespace
