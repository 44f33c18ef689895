/*
 * Runs the client upload thread against the scripted fake driver and checks every byte it sends.
 * QueueBios lines up the replies in the order the thread reads them. The thread then runs to its
 * end on the test thread. ExpectUpload rebuilds the expected stream: purges and syncs, the header
 * as 16-bit transfers, the handshake, and the body, decrypted word by word with the seed the test
 * names and compared with the image. It then checks the polls and the closing CRC exchange. Each
 * test varies the key byte, the length reply or the poll replies, or cuts the link, and checks the
 * loader globals afterward.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "LinkFixture.h"
#include "link/LoaderSignals.h"
#include "link/WireOrder.h"
#include "res/GbaImages.h"

namespace {

// The published multiboot CRC, written out here independently of the link code.
std::uint32_t Crc(std::uint32_t c, std::uint32_t w) {
  // Folds the 32 bits of w into c from the low end: the bit pair is compared before both values
  // shift right, and the polynomial is XORed in when the two bits differed.
  for (int i = 0; i < 32; ++i) {
    const std::uint32_t b = (c ^ w) & 1;
    c >>= 1;
    w >>= 1;
    if (b) c ^= 0xC37B;
  }
  return c;
}

// The body's host words: image bytes 192 to 5439, the bytes past the image zero.
std::vector<std::uint32_t> BodyWords() {
  const auto image = GbaClientImage();
  std::vector<std::uint32_t> words;
  // The range gives (5440 - 192) / 4 = 1312 words, the count ExpectUpload asserts; bytes past a
  // short image read as zero.
  for (std::size_t at = 192; at < 5440; at += 4) {
    std::array<std::uint8_t, 4> b{};
    for (std::size_t i = 0; i < 4; ++i)
      b[i] = at + i < image.size() ? image[at + i] : 0;
    ToWireOrder(b.data());
    // b[3] is widened before the shift so the top byte lands in an unsigned 32-bit value rather
    // than a signed int.
    words.push_back(b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t{b[3]} << 24));
  }
  return words;
}

struct UploadScript {
  std::uint32_t cc;                  // key byte in the reply to the second 0x63C1
  std::uint32_t lengthReply;         // r2
  std::vector<std::uint32_t> polls;  // replies to 0x65
};

class ClientUploadTest : public LinkTest {
 protected:
  // Starts from the state the thread expects (link present, loader busy and needed, step 0) and
  // records the loader step at every read.
  void SetUp() override {
    LinkTest::SetUp();
    link.m_bLinkPresent = 1;
    g_bLoaderBusy = 1;
    g_bLoaderNeeded = 1;
    g_nLoaderStep = 0;
    fake.onRead = [this] { steps.push_back(g_nLoaderStep); };
  }

  void QueueBios(const UploadScript& s) {
    fake.QueueWord(0x0);  // a ping before the BIOS noticed the link
    fake.QueueWord(0x72026200);
    fake.QueueWord(0x72026101);
    fake.QueueWord(0x72026202);
    fake.QueueWord(0x730063C1);
    // Across the tests the seed is 0xFFFF00C1 with this key byte in bits 8 to 15, and the
    // handshake is 0x6400 plus the low byte of key + 0x0F, e.g. 0xF5 + 0x0F = 0x104 gives 0x6404.
    fake.QueueWord(0x73000000 | (s.cc << 16) | 0x63C1);
    fake.QueueWord(0x64000000);
    fake.QueueWord(s.lengthReply);
    for (std::uint32_t p : s.polls)
      fake.QueueWord(p);
    fake.QueueWord(0x660000);  // reply to 0x66
    fake.QueueWord(0x1234);    // the GBA's CRC
  }

  // Checks the whole stream of a complete upload against the script; the body is checked
  // by decrypting it as the BIOS would.
  void ExpectUpload(const UploadScript& s, std::uint32_t handshakeWord, std::uint32_t seed,
                    std::size_t polls) {
    const auto events = fake.TakeEvents();
    LinkStream head;
    head.Purge(1).Purge(2).Sync().Sync().Exchange(0x6101);
    const auto header = GbaClientHeader();
    // The 192 header bytes are paired low byte first into 96 Transfer calls, each recorded as two
    // 2-byte writes.
    for (std::size_t i = 0; i < 192; i += 2)
      head.Transfer(header[i] | (header[i + 1] << 8));
    head.Purge(1)
        .Exchange(0x6202)
        .Exchange(0x63C1)
        .Exchange(0x63C1)
        .Exchange(handshakeWord)
        .Sleep(10)
        .Exchange(1260);
    // The body needs two 2-byte writes per word, so anything shorter cannot hold all 1312 words.
    ASSERT_GE(events.size(), head.events.size() + 2 * 1312);
    ASSERT_EQ(std::vector<LinkEvent>(events.begin(), events.begin() + head.events.size()),
              head.events);

    const auto words = BodyWords();
    ASSERT_EQ(words.size(), 1312u);
    // The offset starts at 0xC0, which is 192, the image byte where BodyWords begins.
    std::uint32_t crc = 0xC387;
    std::uint32_t offset = 0xC0;
    auto at = events.begin() + head.events.size();
    for (std::size_t i = 0; i < words.size(); ++i, at += 2) {
      ASSERT_EQ(at[0].bytes.size(), 2u);
      ASSERT_EQ(at[1].bytes.size(), 2u);
      // The two 2-byte writes of one transfer are rejoined into the four link bytes of a word.
      const std::uint8_t link4[] = {at[0].bytes[0], at[0].bytes[1], at[1].bytes[0], at[1].bytes[1]};
      const std::uint32_t e = LinkBytesToWord(link4);
      // The seed advances before each word, so even the first word uses seed * 0x6F646573 + 1,
      // wrapping modulo 2^32.
      seed = seed * 0x6F646573 + 1;
      // For the first word the offset term is 0xFE000000 - 0xC0 = 0xFDFFFF40.
      const std::uint32_t w = e ^ seed ^ (0xFE000000 - offset) ^ 0x43202F2F;
      ASSERT_EQ(w, words[i]) << "body word " << i << " at offset " << offset;
      crc = Crc(crc, w);
      // The offset stops at the last word rather than one past it: 0xC0 + 4 * 1311 = 5436 =
      // 0x153C.
      if (i + 1 < words.size()) offset += 4;
    }
    EXPECT_EQ(offset, 0x153Cu);

    // last ends as the length reply if no poll was sent, else the reply to the final poll.
    std::uint32_t last = s.lengthReply;
    LinkStream tail;
    tail.Purge(1);
    for (std::size_t i = 0; i < polls; ++i) {
      tail.Exchange(0x65);
      last = s.polls[i];
    }
    const std::uint32_t rr = (s.lengthReply >> 16) & 0xFF;
    const std::uint32_t hh = handshakeWord & 0xFF;
    // For key 0 the last reply is 0x00750065, so rr is 0x74 and hh is 0x0F; (0x00 + 0x74) << 8 =
    // 0x7400, and the word folded in is 0xFFFF740F.
    crc = Crc(crc, (0xFFFF0000u | ((((last >> 16) & 0xFF00) + rr) << 8)) + hh);
    tail.Exchange(0x66).Exchange(crc);
    // Everything after the body must match exactly, so an extra poll or write fails here.
    EXPECT_EQ(std::vector<LinkEvent>(at, events.end()), tail.events);
  }

  std::vector<std::uint32_t> steps;
};

TEST_F(ClientUploadTest, KeyByteZeroGivesSeedFFFF00C1AndHandshake640F) {
  const UploadScript s{0x00, 0x00740000, {0x00740065, 0x00750065}};
  QueueBios(s);
  EXPECT_EQ(link.LoaderUploadThread(nullptr), 0);
  ExpectUpload(s, 0x640F, 0xFFFF00C1, 2);
  EXPECT_EQ(g_bLoaderBusy, 0u);
  EXPECT_EQ(g_bLoaderNeeded, 0u);
  EXPECT_EQ(g_nLoaderStep, 0u);
  std::vector<std::uint32_t> shown;
  // Repeats are collapsed so only the sequence of distinct steps is compared.
  for (std::uint32_t step : steps) {
    if (shown.empty() || shown.back() != step) shown.push_back(step);
  }
  EXPECT_EQ(shown, (std::vector<std::uint32_t>{3, 4, 5, 2}));
}

TEST_F(ClientUploadTest, KeyByteF5GivesSeedFFFFF5C1AndHandshake6404) {
  const UploadScript s{0xF5, 0x00740000, {0x00750065}};
  QueueBios(s);
  EXPECT_EQ(link.LoaderUploadThread(nullptr), 0);
  ExpectUpload(s, 0x6404, 0xFFFFF5C1, 1);
}

TEST_F(ClientUploadTest, ALengthReplyWith0075EndsThePollBeforeAnyPoll) {
  const UploadScript s{0x20, 0x0075AB00, {}};
  QueueBios(s);
  EXPECT_EQ(link.LoaderUploadThread(nullptr), 0);
  ExpectUpload(s, 0x642F, 0xFFFF20C1, 0);
}

TEST_F(ClientUploadTest, SixteenPollsWithout0075GoOnAsIfAnswered) {
  // last becomes the sixteenth reply 0x00740065, whose upper byte is 0, so the CRC word is
  // 0xFFFF0000 | (0x33 << 8) plus 0x10 = 0xFFFF3310.
  const UploadScript s{0x01, 0x00330000, std::vector<std::uint32_t>(16, 0x00740065)};
  QueueBios(s);
  EXPECT_EQ(link.LoaderUploadThread(nullptr), 0);
  ExpectUpload(s, 0x6410, 0xFFFF01C1, 16);
  EXPECT_EQ(g_bLoaderNeeded, 0u);
}

TEST_F(ClientUploadTest, AClientAlreadyRunningGetsNothingFurther) {
  // A 0x6210 reply to the first sync is expected to end the stream there, with every loader flag
  // cleared.
  fake.QueueWord(0x6210);
  EXPECT_EQ(link.LoaderUploadThread(nullptr), 0);
  EXPECT_EQ(fake.TakeEvents(), LinkStream().Purge(1).Purge(2).Sync().events);
  EXPECT_EQ(g_nLoaderStep, 0u);
  EXPECT_EQ(g_bLoaderNeeded, 0u);
  EXPECT_EQ(g_bLoaderBusy, 0u);
}

TEST_F(ClientUploadTest, NoLinkAtStartFailsWithoutTouchingTheDriver) {
  link.m_bLinkPresent = 0;
  EXPECT_EQ(link.LoaderUploadThread(nullptr), 2);
  EXPECT_TRUE(fake.TakeEvents().empty());
  EXPECT_EQ(g_nLoaderStep, 1u);
  EXPECT_EQ(g_bLoaderNeeded, 1u);
  EXPECT_EQ(g_bLoaderBusy, 0u);
}

TEST_F(ClientUploadTest, ExitDuringTheHandshakeLeavesStepAndNeedAsTheyAre) {
  fake.idleReply = 0x0;
  int reads = 0;
  // Dropping presence at the fourth read ends the thread after four syncs, with result 0 and the
  // need still set.
  fake.onRead = [&] {
    if (++reads == 4) link.m_bLinkPresent = 0;
  };
  g_bLoaderNeeded = 1;
  EXPECT_EQ(link.LoaderUploadThread(nullptr), 0);
  EXPECT_EQ(fake.TakeEvents(), LinkStream().Purge(1).Purge(2).Sync().Sync().Sync().Sync().events);
  EXPECT_EQ(g_nLoaderStep, 3u);
  EXPECT_EQ(g_bLoaderNeeded, 1u);
  EXPECT_EQ(g_bLoaderBusy, 0u);
}

TEST_F(ClientUploadTest, ASilentLinkEndsTheHandshakeAsAFailedUpload) {
  // Nothing is queued and no idle reply is set, so every read comes back short; three syncs are
  // expected before result 2.
  EXPECT_EQ(link.LoaderUploadThread(nullptr), 2);
  EXPECT_EQ(fake.TakeEvents(), LinkStream().Purge(1).Purge(2).Sync().Sync().Sync().events);
  EXPECT_EQ(g_nLoaderStep, 1u);
  EXPECT_EQ(g_bLoaderNeeded, 1u);
  EXPECT_EQ(g_bLoaderBusy, 0u);
}

TEST_F(ClientUploadTest, AGbaThatNeverAnswersTheHandshakeEndsAfterTheTimeBound) {
  fake.idleReply = 0x0;
  // Idle zeros make every read full at 500 ms of fake time; the expected 2 purges plus 20 sync
  // exchanges put the stop at 20 reads, 10 s.
  fake.fullReadCost = std::chrono::milliseconds{500};
  EXPECT_EQ(link.LoaderUploadThread(nullptr), 2);
  EXPECT_EQ(fake.TakeEvents().size(), 2u + 2u * 20u);
  EXPECT_EQ(g_bLoaderNeeded, 1u);
  EXPECT_EQ(g_bLoaderBusy, 0u);
}

}  // namespace
