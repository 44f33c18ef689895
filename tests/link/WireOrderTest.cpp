/*
 * Tests the link's byte order and the word exchange built on it. A 32-bit word goes on the link
 * most significant byte first with each byte's bits reversed, and ToWireOrder makes the same bytes
 * in place from a little-endian word in memory. The LinkTest fixture records every write and read
 * the link makes. Each test compares those events with a LinkStream it builds, while queued bytes,
 * the idle reply and the read costs on fake drive the sync loops and fake.clock.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "LinkFixture.h"
#include "link/LinkLost.h"
#include "link/WireOrder.h"

namespace {

TEST(ReverseBits8, MapsBitIToBitSevenMinusI) {
  const std::array<std::pair<std::uint8_t, std::uint8_t>, 7> cases{{{0x00, 0x00},
                                                                    {0xFF, 0xFF},
                                                                    {0x01, 0x80},
                                                                    {0x0F, 0xF0},
                                                                    {0xEA, 0x57},
                                                                    {0x62, 0x46},
                                                                    {0x10, 0x08}}};
  for (auto [in, out] : cases) {
    EXPECT_EQ(ReverseBits8(in), out) << int{in};
  }
  for (unsigned v = 0; v < 256; ++v) {
    EXPECT_EQ(ReverseBits8(ReverseBits8(static_cast<std::uint8_t>(v))), v);
  }
}

TEST(WireOrder, WordsTravelMostSignificantByteFirstBitReversed) {
  struct Case {
    std::uint32_t word;
    std::array<std::uint8_t, 4> link;
  };
  // 0x72026200 is sent as 0x72, 0x02, 0x62, 0x00, each reversed: 0x4E, 0x40, 0x46, 0x00.
  const Case cases[] = {{0x6200, {0x00, 0x00, 0x46, 0x00}},
                        {0x6210, {0x00, 0x00, 0x46, 0x08}},
                        {0x72026200, {0x4E, 0x40, 0x46, 0x00}}};
  for (const Case& c : cases) {
    std::array<std::uint8_t, 4> bytes{};
    WordToLinkBytes(c.word, bytes.data());
    EXPECT_EQ(bytes, c.link) << std::hex << c.word;
    EXPECT_EQ(LinkBytesToWord(c.link.data()), c.word);
  }
}

TEST(WireOrder, HostBytesBecomeWireBytesAndBack) {
  // As a little-endian word these bytes are 0x04030201; high byte first and reversed they become
  // 0x20, 0xC0, 0x40, 0x80.
  std::array<std::uint8_t, 4> word{0x01, 0x02, 0x03, 0x04};
  ToWireOrder(word.data());
  EXPECT_EQ(word, (std::array<std::uint8_t, 4>{0x20, 0xC0, 0x40, 0x80}));
  ToWireOrder(word.data());
  EXPECT_EQ(word, (std::array<std::uint8_t, 4>{0x01, 0x02, 0x03, 0x04}));
}

TEST(WireOrder, ConvertedWordPutsTheSameBytesOnTheLinkAsSendingIt) {
  for (std::uint32_t value :
       {0x00000000u, 0x6200u, 0x72026200u, 0xECF18015u, 0x12345678u, 0xFFFFFFFFu}) {
    std::array<std::uint8_t, 4> host{
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    ToWireOrder(host.data());
    std::array<std::uint8_t, 4> sent{};
    WordToLinkBytes(value, sent.data());
    EXPECT_EQ(host, sent) << std::hex << value;
  }
}

TEST(WireOrder, BufferConversionLeavesATrailingPartialWord) {
  std::array<std::uint8_t, 7> data{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
  ToWireOrderBuffer(data.data(), data.size());
  EXPECT_EQ(data, (std::array<std::uint8_t, 7>{0x20, 0xC0, 0x40, 0x80, 0x05, 0x06, 0x07}));
}

TEST(WireOrder, BufferConversionMatchesWordByWordForEveryLength) {
  std::vector<std::uint8_t> source(1031);
  for (std::size_t i = 0; i < source.size(); ++i)
    source[i] = static_cast<std::uint8_t>(i * 151 + 29);
  for (std::size_t size : {0u, 3u, 4u, 12u, 16u, 20u, 60u, 1024u, 1031u}) {
    std::vector<std::uint8_t> bulk(source.begin(), source.begin() + size);
    std::vector<std::uint8_t> single = bulk;
    ToWireOrderBuffer(bulk.data(), bulk.size());
    for (std::size_t at = 0; at + 4 <= size; at += 4)
      ToWireOrder(single.data() + at);
    EXPECT_EQ(bulk, single) << size;
  }
}

using LinkWordTest = LinkTest;

TEST_F(LinkWordTest, SendWordWritesTheFourLinkBytesInOneWrite) {
  link.SendWord(0x6200);
  const std::uint8_t expected[] = {0x00, 0x00, 0x46, 0x00};
  // 0x6200 is 0x00, 0x00, 0x62, 0x00 high byte first, and 0x62 reversed is 0x46.
  EXPECT_EQ(fake.TakeEvents(), LinkStream().Write(expected, 4).events);
}

TEST_F(LinkWordTest, RecvWordReadsFourBytesFirstByteHighest) {
  fake.QueueBytes({0x00, 0x00, 0x46, 0x08});
  EXPECT_EQ(link.RecvWord(), 0x6210u);
  EXPECT_EQ(fake.TakeEvents(), LinkStream().Read(4).events);
}

TEST_F(LinkWordTest, ShortReadYieldsTheNoReplyWord) {
  fake.QueueBytes({0x00, 0x00, 0x46});
  // Three of four bytes give the no-reply word, and so does the next call, which finds nothing
  // queued.
  EXPECT_EQ(link.RecvWord(), kNoReplyWord);
  EXPECT_EQ(link.RecvWord(), kNoReplyWord);
  for (std::uint32_t tested : {0x6210u, 0x72026200u, 0xECF18015u, 0xFFFFu}) {
    EXPECT_NE(kNoReplyWord, tested);
  }
  EXPECT_NE(kNoReplyWord >> 16, 0x0075u);
}

TEST_F(LinkWordTest, HalfWordsUseTwoLinkBytes) {
  link.SendHalf(0x6210);
  const std::uint8_t expected[] = {0x46, 0x08};
  EXPECT_EQ(fake.TakeEvents(), LinkStream().Write(expected, 2).events);
  fake.QueueBytes({0x4E, 0x40});
  // 0x4E, 0x40 reverse to 0x72, 0x02, read high byte first as 0x7202.
  EXPECT_EQ(link.RecvHalf(), 0x7202u);
}

TEST_F(LinkWordTest, WriteBytewiseWritesOneByteACall) {
  const std::uint8_t data[] = {1, 2, 3};
  // The call reports 1 for the whole run, though each byte went out in its own write.
  EXPECT_EQ(link.WriteBytewise(data, 3), 1);
  EXPECT_EQ(fake.TakeEvents(),
            LinkStream().Write(data, 1).Write(data + 1, 1).Write(data + 2, 1).events);
}

TEST_F(LinkWordTest, TrySyncAgainstASilentGbaGivesUpAfterExactlyFivePings) {
  EXPECT_EQ(link.TrySync(), 0);
  LinkStream expected;
  for (int i = 0; i < 5; ++i)
    expected.Sync();
  EXPECT_EQ(fake.TakeEvents(), expected.events);
}

TEST_F(LinkWordTest, TrySyncNeverThrowsOnWrongReplies) {
  fake.idleReply = 0x72026200;
  EXPECT_EQ(link.TrySync(), 0);
  // Ten events are five pings at two events each: a wrong full reply counts as a failed ping, as
  // silence does, and raises nothing.
  EXPECT_EQ(fake.TakeEvents().size(), 10u);
}

TEST_F(LinkWordTest, TrySyncStopsAtTheFirstReadyReply) {
  fake.QueueWord(0x72026200);
  fake.QueueWord(0x6210);
  EXPECT_EQ(link.TrySync(), 1);
  // The 0x72026200 reply does not end the loop; the 0x6210 on the second ping does, and TrySync
  // returns 1.
  EXPECT_EQ(fake.TakeEvents(), LinkStream().Sync().Sync().events);
}

TEST_F(LinkWordTest, SyncPingsUntilTheClientIsReady) {
  // Zero, 0x72026200 and 0x6211 all keep Sync pinging; only 0x6210 ends it.
  for (std::uint32_t reply : {0x0u, 0x72026200u, 0x6211u, 0x6210u})
    fake.QueueWord(reply);
  EXPECT_EQ(link.Sync(), 1);
  EXPECT_EQ(fake.TakeEvents(), LinkStream().Sync().Sync().Sync().Sync().events);
}

TEST_F(LinkWordTest, SyncGivesUpAfterThreeShortRepliesInARow) {
  EXPECT_THROW(link.Sync(), LinkLostError);
  EXPECT_EQ(fake.TakeEvents(), LinkStream().Sync().Sync().Sync().events);
  // After three empty pings fake.clock stands at 9 s, inside the ten-second bound, so the loss
  // came from the short-read count.
  EXPECT_EQ(fake.clock.now.time_since_epoch(), std::chrono::milliseconds{9000});
}

TEST_F(LinkWordTest, SyncCountsOnlyConsecutiveShortReplies) {
  // full, short, short, full, short, short, short: lost on the seventh ping, not before.
  const bool full[] = {true, false, false, true, false, false, false, true};
  int read = 0;
  fake.shortReadCost = std::chrono::milliseconds{10};  // keep clear of the time bound
  // onRead runs at each read and queues a full word when that read's flag is set: pings 2 and 3
  // are short, ping 4 resets the run, and 5, 6, 7 make three in a row.
  fake.onRead = [&] {
    if (full[read++]) fake.QueueWord(0x72026200);
  };
  EXPECT_THROW(link.Sync(), LinkLostError);
  EXPECT_EQ(read, 7);
}

TEST_F(LinkWordTest, SyncGivesUpAfterTenSecondsWithoutTheReadyReply) {
  fake.idleReply = 0x72026200;
  fake.fullReadCost = std::chrono::milliseconds{100};
  EXPECT_THROW(link.Sync(), LinkLostError);
  // At 100 ms per full read the ten seconds are reached after 100 pings, two events each.
  EXPECT_EQ(fake.TakeEvents().size(), 2u * 100u);
}

TEST_F(LinkWordTest, SyncKeepsWaitingWhileTheBoundHasNotRunOut) {
  fake.fullReadCost = std::chrono::milliseconds{100};
  // The same hundred reads at 100 ms each as in the test above, but the hundredth is the ready
  // word, and that reply is still taken.
  for (int i = 0; i < 99; ++i)
    fake.QueueWord(0x0);
  fake.QueueWord(0x6210);
  EXPECT_EQ(link.Sync(), 1);
}

}  // namespace
