// The decoder's behaviour at its edges: name matching, refused inputs, damaged data,
// versions, the size limit, the debug log, and hostile bytes that must never crash it.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "tests/support/TestFiles.h"
#include "tests/support/rarencoder/RarTestData.h"
#include "tests/support/rarencoder/RarTestEncoder.h"
#include "unrar/RarArchive.h"
#include "unrar/RarCrc32.h"
#include "unrar/RarCrypt.h"
#include "unrar/RarDebugLog.h"

namespace {

using rarenc::Member;
using rarenc::Mode;

constexpr std::size_t kFirstHeader = 20;  // signature and main header

// A compressed member with a backslash path, then a stored one. Tests below patch fixed offsets in
// this layout.
std::vector<std::uint8_t> SampleArchive() {
  return rarenc::BuildArchive({Member{"dir\\game.gba", rarenc::TextLikeData(5000, 1), Mode::Lz, 1},
                               Member{"b.txt", rarenc::TextLikeData(100, 2), Mode::Stored, 1}});
}

int ExtractFrom(const std::vector<std::uint8_t>& archive, const std::string& name,
                std::vector<std::uint8_t>* out = nullptr, const char* password = nullptr) {
  // Buffer and size start nonempty, so a failed call is seen to clear both.
  ImageBuffer buffer(3, 7);
  std::uint32_t size = 99;
  const int ok = RarExtractToMemory(buffer, size, name, archive, password);
  if (!ok) {
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(size, 0u);
  }
  if (out) out->assign(buffer.begin(), buffer.end());
  return ok;
}

TEST(DecoderEdges, NamesMatchWithoutRegardToSeparatorsOrCase) {
  const auto archive = SampleArchive();
  // These are all expected to match, the last with an underscore in place of the separator. A bare
  // file name, a doubled separator or a shorter name must not match.
  for (const char* name : {"DIR/GAME.GBA", "dir\\game.gba", "Dir/Game.gba", "dir_game.gba"}) {
    EXPECT_EQ(ExtractFrom(archive, name), 1) << name;
  }
  for (const char* name : {"game.gba", "dir/game.gb", "dir//game.gba", "absent"}) {
    EXPECT_EQ(ExtractFrom(archive, name), 0) << name;
  }
}

TEST(DecoderEdges, ListingGivesHeaderFieldsInOrder) {
  const auto data = rarenc::TextLikeData(5000, 1);
  RarList list;
  ASSERT_EQ(RarListArchive(SampleArchive(), list), 2);
  EXPECT_EQ(list[0].name, "dir\\game.gba");
  EXPECT_EQ(list[0].unpSize, 5000u);
  EXPECT_EQ(list[0].fileCRC, RarCrc32(data.data(), data.size()));
  EXPECT_EQ(list[0].method, 0x33);
  EXPECT_EQ(list[1].name, "b.txt");
  EXPECT_EQ(list[1].packSize, 100u);
  RarFreeList(list);
  EXPECT_TRUE(list.empty());
}

TEST(DecoderEdges, InputsThatAreNotPlainArchivesAreRefused) {
  const auto sample = SampleArchive();
  auto sfx = sample;
  sfx.insert(sfx.begin(), {'M', 'Z', 0x90, 0});
  // A twenty-byte input that starts with a different four-byte signature.
  std::vector<std::uint8_t> old = {0x52, 0x45, 0x7E, 0x5E, 0, 0, 0, 0, 0, 0,
                                   0,    0,    0,    0,    0, 0, 0, 0, 0, 0};
  // Empty input, a cut signature, the other signature, an archive behind a prefix, and the first
  // 12 bytes of a real archive must all be refused.
  const std::vector<std::vector<std::uint8_t>> inputs = {
      {},
      {0x52, 0x61, 0x72},
      old,
      sfx,
      std::vector<std::uint8_t>(sample.begin(), sample.begin() + 12)};
  for (const auto& input : inputs) {
    RarList list;
    EXPECT_EQ(RarListArchive(input, list), 0);
    EXPECT_EQ(ExtractFrom(input, "dir\\game.gba"), 0);
  }
  RarList list;
  // The path overload refuses a path that does not exist.
  EXPECT_EQ(RarListArchive(std::string("/nonexistent/archive.rar"), list), 0);
}

TEST(DecoderEdges, DecoderOwnSignatureVariantIsAccepted) {
  auto archive = SampleArchive();
  // A different seven-byte signature written over the start.
  const std::uint8_t variant[7] = {0x54, 0x6F, 0x6C, 0x6D, 0x65, 0x6B, 0x21};
  std::copy(variant, variant + 7, archive.begin());
  EXPECT_EQ(ExtractFrom(archive, "b.txt"), 1);
}

TEST(DecoderEdges, DamagedDataFailsItsCrcAndGivesNothing) {
  auto archive = SampleArchive();
  // The first member's data follows its 32 fixed header bytes and its 12-byte name. Two flips hit
  // that data, and the last one hits the stored member's bytes just before the end block.
  const std::size_t header = kFirstHeader + 32 + 12;
  for (std::size_t at : {header + 40, header + 500, archive.size() - 30}) {
    auto broken = archive;
    broken[at] ^= 0x55;
    EXPECT_EQ(ExtractFrom(broken, at == archive.size() - 30 ? "b.txt" : "dir\\game.gba"), 0) << at;
  }
}

TEST(DecoderEdges, BrokenHeaderCrcIsOnlyLogged) {
  auto archive = SampleArchive();
  // Flips the first file header's check field.
  archive[kFirstHeader] ^= 0xFF;
  EXPECT_EQ(ExtractFrom(archive, "dir\\game.gba"), 1);
}

std::uint32_t Le32(const std::vector<std::uint8_t>& v, std::size_t at) {
  return std::uint32_t(v[at]) | std::uint32_t(v[at + 1]) << 8 | std::uint32_t(v[at + 2]) << 16 |
         std::uint32_t(v[at + 3]) << 24;
}

TEST(DecoderEdges, CompressedMembersNeedVersion20Or26) {
  const auto archive = SampleArchive();
  // The second header follows the first header, its name and its packed data, whose size is the
  // 32-bit field at offset 7.
  const std::size_t second = kFirstHeader + 32 + 12 + Le32(archive, kFirstHeader + 7);
  struct Case {
    std::size_t header;
    const char* member;
    std::uint8_t version;
    int expected;
  };
  for (const Case& c :
       {Case{kFirstHeader, "dir\\game.gba", 26, 1}, Case{kFirstHeader, "dir\\game.gba", 15, 0},
        Case{kFirstHeader, "dir\\game.gba", 29, 0}, Case{kFirstHeader, "dir\\game.gba", 13, 0},
        Case{second, "b.txt", 15, 1}, Case{second, "b.txt", 29, 0}}) {
    auto changed = archive;
    // Byte 24 is the version. The compressed member accepts 26 and rejects 13, 15 and 29; the
    // stored member accepts 15 but not 29.
    changed[c.header + 24] = c.version;
    EXPECT_EQ(ExtractFrom(changed, c.member), c.expected) << int(c.version) << " " << c.member;
  }
}

TEST(DecoderEdges, MembersLargerThanTheLimitAreRefused) {
  auto archive =
      rarenc::BuildArchive({Member{"x.gba", rarenc::TextLikeData(100, 3), Mode::Stored, 1}});
  const std::uint32_t huge = kRarMaxMemberSize + 1;
  // Overwrites the unpacked size at offset 11.
  for (int i = 0; i < 4; ++i)
    archive[kFirstHeader + 11 + i] = static_cast<std::uint8_t>(huge >> (8 * i));
  EXPECT_EQ(ExtractFrom(archive, "x.gba"), 0);
}

TEST(DecoderEdges, AFolderEntryIsNeverHandedBackAsAFile) {
  // A header marked as a folder that still claims data: extracting it must not report
  // success with bytes that were never produced.
  auto archive =
      rarenc::BuildArchive({Member{"x.gba", rarenc::TextLikeData(87, 4), Mode::Stored, 1}});
  // Sets the top three bits of the flags' low byte.
  archive[kFirstHeader + 3] |= 0xE0;
  std::vector<std::uint8_t> out;
  EXPECT_EQ(ExtractFrom(archive, "x.gba", &out), 0);
  EXPECT_TRUE(out.empty());
}

TEST(DecoderEdges, MembersThatClaimNoBytesButCarrySomeAreHandledCleanly) {
  // Unpacked size 0 with packed bytes behind it, stored and compressed: nothing may be
  // copied through an empty buffer, and no output appears from nowhere.
  for (const Mode mode : {Mode::Stored, Mode::Lz}) {
    auto archive = rarenc::BuildArchive({Member{"z.gba", rarenc::TextLikeData(100, 5), mode, 1}});
    for (int i = 0; i < 4; ++i)
      archive[kFirstHeader + 11 + i] = 0;
    std::vector<std::uint8_t> out;
    // The return value goes unchecked here; only the output matters.
    ExtractFrom(archive, "z.gba", &out);
    EXPECT_TRUE(out.empty());
  }
}

TEST(DecoderEdges, StandardCrcCheckValue) {
  const std::string text = "123456789";
  // The well-known CRC-32 check value of the nine digits.
  EXPECT_EQ(RarCrc32(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 0xCBF43926u);
}

TEST(DecoderEdges, CipherBlockRoundTripsAndDependsOnThePassword) {
  for (const char* password : {"a", "password", "odd", "a much longer password than sixteen"}) {
    CryptState enc, dec, other;
    SetCryptKeys(enc, password);
    // dec copies enc before use, so both start from the same keys. The Key check at the end shows
    // that encrypting and decrypting one block move the key state alike.
    dec = enc;
    SetCryptKeys(other, "different");
    std::uint8_t block[16];
    for (int i = 0; i < 16; ++i)
      block[i] = static_cast<std::uint8_t>(i * 17);
    std::uint8_t copy[16];
    std::copy(block, block + 16, copy);
    EncryptBlock(enc, block);
    EXPECT_FALSE(std::equal(block, block + 16, copy));
    std::uint8_t wrong[16];
    std::copy(block, block + 16, wrong);
    // Keys from another password must not restore the plaintext.
    DecryptBlock(other, wrong);
    DecryptBlock(dec, block);
    EXPECT_TRUE(std::equal(block, block + 16, copy)) << password;
    EXPECT_FALSE(std::equal(wrong, wrong + 16, copy));
    EXPECT_EQ(enc.Key, dec.Key);  // both sides moved their keys alike
  }
}

TEST(DecoderEdges, DebugLogRecordsFailuresWithoutThePassword) {
  rartest::TempDir dir;
  const auto log = dir.path() / "debug_unrar.txt";
  InitDebugLog(log.string());
  const auto archive = SampleArchive();
  std::vector<std::uint8_t> noRar = {1, 2, 3, 4, 5, 6, 7, 8};
  // A password is passed on a failing call, so it would show up if the log ever wrote it.
  ExtractFrom(archive, "absent.gba", nullptr, "topsecret");
  ExtractFrom(noRar, "x");
  InitDebugLog("");  // logging off again for the other tests
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  EXPECT_NE(s.find("(executable compiled on "), std::string::npos);
  EXPECT_NE(s.find("Error - couldn't extract >absent.gba< and allocated 0 Bytes of unused memory!"),
            std::string::npos);
  EXPECT_NE(s.find("unknown archive type (only plain RAR supported (normal and solid archives), "
                   "SFX and Volumes are NOT supported!)"),
            std::string::npos);
  EXPECT_NE(s.find("Not a RAR file"), std::string::npos);
  EXPECT_NE(s.find(" ms (line "), std::string::npos);
  EXPECT_EQ(s.find("topsecret"), std::string::npos);
}

TEST(DecoderEdges, LogPathThatCannotBeCreatedLeavesLoggingOff) {
  // A log path in a missing folder must leave extraction working.
  InitDebugLog("/nonexistent-folder/debug_unrar.txt");
  EXPECT_EQ(ExtractFrom(SampleArchive(), "b.txt"), 1);
  InitDebugLog("");
}

// Truncations and bit flips of valid archives (every mode) must end cleanly; the
// sanitizer build turns any stray access into a failure.
TEST(DecoderEdges, DamagedArchivesNeverCrashOrHang) {
  rarenc::ArchiveOptions solid;
  solid.solid = true;
  solid.password = "pw";
  // Small table sets force switches inside members, and the mix puts LZ, audio and stored members
  // into one encrypted solid stream.
  solid.tableBlockSymbols = 500;
  const auto archive =
      rarenc::BuildArchive({Member{"a", rarenc::TextLikeData(6000, 4), Mode::Lz, 1},
                            Member{"b", rarenc::WaveData(3000, 2, 5), Mode::Audio, 2},
                            Member{"c", rarenc::NoiseData(300, 6), Mode::Stored, 1},
                            Member{"d", rarenc::TextLikeData(3000, 4), Mode::Lz, 1}},
                           solid);
  std::mt19937 rng(42);
  for (int round = 0; round < 60; ++round) {
    auto broken = archive;
    // Every third round cuts the archive to a random length; the other rounds flip 1 to 5 random
    // bits.
    if (round % 3 == 0) {
      broken.resize(rng() % broken.size());
    } else {
      for (int flips = 0; flips < 1 + round % 5; ++flips)
        broken[rng() % broken.size()] ^= static_cast<std::uint8_t>(1 << (rng() % 8));
    }
    RarList list;
    RarListArchive(broken, list);
    for (const char* name : {"a", "b", "c", "d"}) {
      ImageBuffer buffer;
      std::uint32_t size = 0;
      RarExtractToMemory(buffer, size, name, broken, "pw");
      // Whatever the outcome, the reported size must never exceed the buffer.
      EXPECT_LE(size, buffer.size());
    }
  }
}

}  // namespace
