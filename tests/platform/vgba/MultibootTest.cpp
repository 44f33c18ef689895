// The BIOS side of a multiboot upload, driven by an upload written here from the published
// protocol: a right upload starts the client, a wrong CRC, key or handshake does not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/vgba/CableHost.h"

namespace quarn::vgba::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Runs a 32-bit word into the CRC one bit at a time, low bit first: when the low bits of crc and
// word differ, crc is shifted right and XORed with 0xC37B, otherwise it is only shifted.
std::uint32_t Crc(std::uint32_t crc, std::uint32_t word) {
  for (int bit = 0; bit < 32; ++bit) {
    const bool carry = ((crc ^ word) & 1) != 0;
    crc >>= 1;
    word >>= 1;
    if (carry) {
      crc ^= 0xC37B;
    }
  }
  return crc;
}

// One upload, described by its plain content plus three XOR masks; all masks at 0 give a right
// upload, and each non-zero mask spoils exactly one part of the exchange.
struct Upload {
  std::vector<std::uint8_t> header = std::vector<std::uint8_t>(192);
  std::vector<std::uint32_t> body;  // plain words
  std::uint32_t crcFlip = 0;        // XORed into the CRC sent
  std::uint32_t seedKeyFlip = 0;    // XORed into the key byte that the seed is made from
  std::uint32_t handshakeFlip = 0;  // XORed into hh
};

// Sends the upload word by word; header and body transfers as two 2-byte writes.
void SendUpload(CableHost& host, const Upload& upload) {
  // Each word goes out as its four link bytes in two 2-byte writes, and no reply is read for them.
  auto sendInHalves = [&host](std::uint32_t word) {
    std::uint8_t bytes[4];
    WordToLinkBytes(word, bytes);
    host.Write(std::span<const std::uint8_t>(bytes, 2));
    host.Write(std::span<const std::uint8_t>(bytes + 2, 2));
  };
  host.PurgeReceive();
  // Pings until the BIOS reply 0x72026200 comes back, at most four times; nothing fails here if it
  // never comes, and the checks after the upload catch that.
  for (int tries = 0; tries < 4 && host.Exchange(0x6200) != 0x72026200; ++tries) {}
  host.Exchange(0x6101);
  for (std::size_t i = 0; i < 96; ++i) {
    // The 192 header bytes become 96 words, low byte first.
    sendInHalves(upload.header[2 * i] + 256u * upload.header[2 * i + 1]);
  }
  // The header writes read no replies, so whatever they left is dropped before the next Exchange
  // reads its own.
  host.PurgeReceive();
  host.Exchange(0x6202);
  host.Exchange(0x63C1);
  // The reply to the second 0x63C1 carries the key byte cc in bits 16 to 23; with cc = 0xF5 the
  // seed becomes 0xFFFFF5C1.
  const std::uint32_t r = host.Exchange(0x63C1);
  const std::uint32_t cc = (r >> 16) & 0xFF;
  std::uint32_t seed = 0xFFFF00C1u | ((cc ^ upload.seedKeyFlip) << 8);
  // hh is worked out from the true cc even when seedKeyFlip spoils the seed; with cc = 0 it is
  // (0x11 + 0x1FE) & 0xFF = 0x0F.
  const std::uint32_t hh = ((0x11 + cc + 0xFF + 0xFF) & 0xFF) ^ upload.handshakeFlip;
  host.Exchange(0x6400 | hh);
  const std::uint32_t length = 192 + 4 * static_cast<std::uint32_t>(upload.body.size());
  // For the 1312-word client body, length is 5440 and the word sent is 1312 - 0x34 = 1260.
  const std::uint32_t r2 = host.Exchange((length - 192) / 4 - 0x34);
  const std::uint32_t rr = (r2 >> 16) & 0xFF;
  std::uint32_t crc = 0xC387;
  std::uint32_t offset = 192;
  for (std::uint32_t word : upload.body) {
    crc = Crc(crc, word);
    // The seed is stepped before each word, so even the first word uses a stepped seed.
    seed = seed * 0x6F646573 + 1;
    // The CRC covers the plain word, while the wire carries it encrypted; for the first word the
    // offset term is 0xFE000000 - 192 = 0xFDFFFF40.
    sendInHalves(seed ^ word ^ (0xFE000000 - offset) ^ 0x43202F2F);
    offset += 4;
  }
  host.PurgeReceive();
  std::uint32_t last = r2;
  // Polls with 0x65 until the upper half of a reply is 0x0075, at most 16 times; when r2 already
  // shows it, no poll is sent.
  for (int polls = 0; (last >> 16) != 0x0075 && polls < 16; ++polls) {
    last = host.Exchange(0x65);
  }
  host.Exchange(0x66);
  // With an upper half of 0x0075, the high-byte term is 0, so x is 0xFFFF0000 | rr << 8, plus hh.
  const std::uint32_t x = (0xFFFF0000u | ((((last >> 16) & 0xFF00) + rr) << 8)) + hh;
  crc = Crc(crc, x);
  host.Exchange(crc ^ upload.crcFlip);
}

Upload ClientLikeUpload() {
  Upload upload;
  for (std::size_t at = 0; at < upload.header.size(); ++at) {
    upload.header[at] = static_cast<std::uint8_t>(at * 3 + 1);
  }
  // (5440 - 192) / 4 words, as for the 5388-byte client rounded up to 64 bytes.
  for (std::uint32_t k = 0; k < 1312; ++k) {
    upload.body.push_back(k * 0x01010101u ^ 0xA5A55A5Au);
  }
  return upload;
}

std::vector<std::uint8_t> PlainProgram(const Upload& upload) {
  std::vector<std::uint8_t> bytes = upload.header;
  for (std::uint32_t word : upload.body) {
    for (int k = 0; k < 4; ++k) {
      bytes.push_back(static_cast<std::uint8_t>(word >> (8 * k)));
    }
  }
  return bytes;
}

class MultibootTest : public ::testing::TestWithParam<std::optional<std::uint8_t>> {
 protected:
  void SetUp() override {
    // The nullopt parameter is the instance named DefaultKey.
    cable.SetMultibootKey(GetParam());
    ASSERT_EQ(host.Open(), FT_OK);
  }

  std::string Log() { return ProtocolLogText(cable); }

  VirtualCable cable;
  CableHost host{cable};
};

TEST_P(MultibootTest, RightUploadStartsTheClient) {
  const Upload upload = ClientLikeUpload();
  SendUpload(host, upload);
  EXPECT_THAT(cable.ProtocolLog(), IsEmpty());
  EXPECT_TRUE(cable.ClientRunning());
  EXPECT_EQ(cable.UploadedProgram(), PlainProgram(upload));
  EXPECT_TRUE(host.Sync());
  EXPECT_EQ(host.ReadId(), 0xECF18015u);
}

TEST_P(MultibootTest, WrongCrcLeavesTheBiosRunning) {
  Upload upload = ClientLikeUpload();
  upload.crcFlip = 1;
  SendUpload(host, upload);
  EXPECT_FALSE(cable.ClientRunning());
  EXPECT_THAT(Log(), HasSubstr("CRC"));
  EXPECT_FALSE(host.Sync());

  // The BIOS starts over and takes a right upload afterwards.
  cable.ClearProtocolLog();
  // Nothing on the cable is reset between the two uploads, so success here shows the BIOS has
  // started over by itself.
  SendUpload(host, ClientLikeUpload());
  EXPECT_TRUE(cable.ClientRunning());
  EXPECT_THAT(cable.ProtocolLog(), IsEmpty());
}

TEST_P(MultibootTest, BodyEncryptedWithAnotherKeyIsRefused) {
  Upload upload = ClientLikeUpload();
  upload.seedKeyFlip = 0x01;
  SendUpload(host, upload);
  EXPECT_FALSE(cable.ClientRunning());
  EXPECT_THAT(Log(), HasSubstr("CRC"));
}

TEST_P(MultibootTest, WrongHandshakeByteIsRefused) {
  Upload upload = ClientLikeUpload();
  upload.handshakeFlip = 0x80;
  SendUpload(host, upload);
  EXPECT_FALSE(cable.ClientRunning());
  // One entry: the rest of the failed transfer is dropped without a word.
  ASSERT_EQ(cable.ProtocolLog().size(), 1u);
  EXPECT_THAT(Log(), HasSubstr("handshake"));
  cable.ClearProtocolLog();
  SendUpload(host, ClientLikeUpload());
  EXPECT_TRUE(cable.ClientRunning());
  EXPECT_THAT(cable.ProtocolLog(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Keys, MultibootTest,
                         ::testing::Values(std::nullopt, std::optional<std::uint8_t>(0x00),
                                           std::optional<std::uint8_t>(0xF5)),
                         [](const auto& info) {
                           if (!info.param) return std::string("DefaultKey");
                           // to_string prints the byte in decimal, so 0xF5 gives the name Key245.
                           return "Key" + std::to_string(*info.param);
                         });

TEST(MultibootKey, ReplyToThePaletteWordCarriesTheKeyByte) {
  VirtualCable cable;
  cable.SetMultibootKey(0xF5);
  CableHost host(cable);
  ASSERT_EQ(host.Open(), FT_OK);
  host.Exchange(0x6200);
  host.Exchange(0x6101);
  for (int i = 0; i < 96; ++i) {
    host.SendWord(0);
  }
  host.PurgeReceive();
  host.Exchange(0x6202);
  host.Exchange(0x63C1);
  EXPECT_EQ((host.Exchange(0x63C1) >> 16) & 0xFF, 0xF5u);
  // With cc = 0xF5 the handshake word is 0x6404.
  host.Exchange(0x6404);
  EXPECT_THAT(cable.ProtocolLog(), IsEmpty());
}

}  // namespace
}  // namespace quarn::vgba::test
