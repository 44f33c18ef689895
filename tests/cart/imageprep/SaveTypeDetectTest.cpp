/*
 * Checks how DetectSaveType turns a version tag into a type code and save size, and how PrepareRom
 * chains trimming and detection. The table fixes the code and size for each tag. The other tests
 * cover a version cut off at the image end, a later tag overriding an earlier one while its
 * rewrite stays, first-occurrence lookup, a tag hidden by a rewrite, refusal when size exceeds the
 * span, and a bound on how many image bytes the whole preparation reads. Refusals reset info to
 * zero and return 0.
 */
#include "cart/imageprep/SaveTypeDetect.h"

#include <gtest/gtest.h>

#include "SaveRowBytes.h"
#include "SyntheticImage.h"
#include "cart/imageprep/IgfHooks.h"
#include "cart/imageprep/ImageScanCount.h"
#include "cart/imageprep/SavePatchRows.h"

using testimage::Hex;
using testimage::Image;
using namespace saverows;

namespace {

constexpr std::uint32_t kSize = 0x20000;
constexpr std::size_t kTagAt = 0x18000;

struct TagCase {
  const char* name;
  const char* text;  // tag and version characters
  std::uint8_t type;
  std::uint32_t bytes;
};

void PrintTo(const TagCase& c, std::ostream* os) {
  *os << c.name;
}

class TagCases : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagCases, GiveTypeAndSize) {
  Image image(kSize);
  image.Put(kTagAt, GetParam().text);
  std::uint32_t size = kSize;
  // Both fields start at 9, so the checks show that each one is overwritten.
  SaveTypeInfo info{9, 9};
  // The return value equals the reported size.
  EXPECT_EQ(DetectSaveType(image.span(), size, info), GetParam().bytes);
  EXPECT_EQ(info.type, GetParam().type);
  EXPECT_EQ(info.bytes, GetParam().bytes);
  EXPECT_EQ(size, kSize);  // no library code present: nothing is rewritten
}

// EEPROM versions decide the size: 120 and 122 give 8192, 111 and 124 give 16384, and 130 is type
// 3 with size 0. The clock tag alone sets nothing.
INSTANTIATE_TEST_SUITE_P(Table, TagCases,
                         ::testing::Values(TagCase{"none", "NOTHING_HERE", 0, 0},
                                           TagCase{"eeprom122", "EEPROM_V122", 3, 8192},
                                           TagCase{"eeprom120", "EEPROM_V120", 3, 8192},
                                           TagCase{"eeprom124", "EEPROM_V124", 3, 16384},
                                           TagCase{"eeprom111", "EEPROM_V111", 3, 16384},
                                           TagCase{"eeprom130", "EEPROM_V130", 3, 0},
                                           TagCase{"flash", "FLASH_V126", 1, 65536},
                                           TagCase{"flash512v131", "FLASH512_V131", 1, 65536},
                                           TagCase{"flash512v120", "FLASH512_V120", 1, 65536},
                                           TagCase{"flash1mv103", "FLASH1M_V103", 1, 131072},
                                           TagCase{"flash1mv122", "FLASH1M_V122", 1, 131072},
                                           TagCase{"rtcOnly", "RTC_V001", 0, 0},
                                           TagCase{"sram", "SRAM_V113", 2, 65536},
                                           TagCase{"sramF", "SRAM_F_V100", 2, 65536}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DetectSaveType, TagAtTheVeryEndReadsNoVersion) {
  Image image(kSize);
  image.Put(kSize - 8, "EEPROM_V");
  image.Put(kSize, "124");  // behind the image, inside the buffer: not part of the version
  std::uint32_t size = kSize;
  SaveTypeInfo info;
  // With no version digits inside the image, the EEPROM size is unknown, so 0 is returned while
  // the type is still 3.
  EXPECT_EQ(DetectSaveType(image.span(), size, info), 0u);
  EXPECT_EQ(info.type, 3);

  Image flash(kSize);
  flash.Put(kSize - 10, "FLASH1M_V1");
  size = kSize;
  // FLASH1M gives 131072 even with a single version digit at the end, so its size does not depend
  // on the full version.
  EXPECT_EQ(DetectSaveType(flash.span(), size, info), 131072u);
  EXPECT_EQ(info.type, 1);
}

TEST(DetectSaveType, LaterTagOverridesButEarlierRewriteStays) {
  Image image(kSize);
  image.Put(0x100, "EEPROM_V122");
  image.PutHex(0x1000, kE12xA);
  image.PutHex(0x2000, kE12xB);
  image.Put(0x3000, "SRAM_V113");
  std::uint32_t size = kSize;
  SaveTypeInfo info;
  // The later SRAM tag decides the reported type and size, but the EEPROM rows rewritten for the
  // earlier tag are not restored.
  EXPECT_EQ(DetectSaveType(image.span(), size, info), 65536u);
  EXPECT_EQ(info.type, 2);
  EXPECT_EQ(image.At(0x1000, 40), Hex(kE12xRepA));
  EXPECT_EQ(image.At(0x2000, 40), Hex(kE12xRepB));
}

TEST(DetectSaveType, OnlyTheFirstOccurrenceOfATagCounts) {
  Image image(kSize);
  image.Put(0x100, "EEPROM_V130");
  image.Put(0x200, "EEPROM_V122");
  std::uint32_t size = kSize;
  SaveTypeInfo info;
  // Only the first EEPROM tag, version 130, is read, so the size is 0 even though a 122 tag
  // follows.
  EXPECT_EQ(DetectSaveType(image.span(), size, info), 0u);
  EXPECT_EQ(info.type, 3);
}

TEST(DetectSaveType, SizeBeyondBufferIsRefused) {
  Image image(kSize);
  image.Put(0x100, "SRAM_V113");
  std::uint32_t size = kSize;
  SaveTypeInfo info{3, 5};
  // The span is one byte shorter than size, so the call returns 0 and resets info from {3, 5} to
  // zeros.
  EXPECT_EQ(DetectSaveType(std::span<std::uint8_t>(image.buffer).first(kSize - 1), size, info), 0u);
  EXPECT_EQ(info.type, 0);
  EXPECT_EQ(info.bytes, 0u);
}

TEST(PrepareRom, TrimsThenDetects) {
  constexpr std::uint32_t k4M = 4 * 1024 * 1024;
  Image image(k4M);
  // The 0xFF second half lets trimming halve the size before detection rewrites the FLASH1M rows
  // in the first half.
  image.Fill(k4M / 2, k4M, 0xFF);
  image.Put(0x4000, "FLASH1M_V103");
  image.PutHex(0x5000, kFlD);
  image.PutHex(0x6000, kFlF);
  image.PutHex(0x7000, kFlC);
  std::uint32_t size = k4M;
  SaveTypeInfo info;
  EXPECT_EQ(PrepareRom(image.span(), size, info), 131072u);
  EXPECT_EQ(size, k4M / 2);
  EXPECT_EQ(info.type, 1);
  EXPECT_EQ(image.At(0x5000, 16), Hex(kFlRepD));
}

TEST(PrepareRom, SizeBeyondBufferChangesNothing) {
  Image image(0x10000);
  const auto before = image.buffer;
  // The size exceeds the 0x10000-byte span, so nothing is trimmed, rewritten or appended, and info
  // is reset.
  std::uint32_t size = 0x10001 + 256 + 188;
  SaveTypeInfo info{2, 7};
  EXPECT_EQ(PrepareRom(image.span(), size, info), 0u);
  EXPECT_EQ(info.type, 0);
  EXPECT_EQ(image.buffer, before);
}

}  // namespace

namespace {

// The tags are all found before the first rewrite; a rewrite that overwrites the first
// occurrence of a later tag must still make that tag find its next occurrence, or none.
TEST(DetectSaveType, ARewriteThatCoversALaterTagHidesThatOccurrence) {
  constexpr std::size_t kA = 0x1000;
  for (const bool secondSram : {false, true}) {
    Image image(kSize);
    image.Put(0x100, "EEPROM_V122");
    image.PutHex(kA, kE12xA);
    image.PutHex(0x2000, kE12xB);
    image.Put(kA + 20, "SRAM_V113");  // behind A's pattern, inside its 40-byte replacement
    if (secondSram) image.Put(0x6000, "SRAM_V113");
    std::uint32_t size = kSize;
    SaveTypeInfo info;
    // The SRAM tag at kA + 20 is covered by A's 40-byte replacement, so that occurrence no longer
    // counts.
    DetectSaveType(image.span(), size, info);
    EXPECT_EQ(image.At(kA, 40), Hex(kE12xRepA));
    // Without a second SRAM tag the EEPROM result stands. With one at 0x6000, that copy is found
    // and wins.
    EXPECT_EQ(info.type, secondSram ? 2 : 3) << secondSram;
    EXPECT_EQ(info.bytes, secondSram ? 65536u : 8192u) << secondSram;
  }
}

// Trimming, the tags, the chosen library's rows and the key reads: about one pass each.
TEST(PrepareRom, GoesOverTheImageInAFewPasses) {
  constexpr std::uint32_t kBig = 4u << 20;
  Image image(kBig);
  // A tag near the end makes the tag search cover almost all of the 4 MiB.
  image.Put(kBig - 0x8000, "FLASH1M_V102");
  // The counter is reset first, so only the two calls below are counted.
  ResetImageBytesScanned();
  std::uint32_t size = kBig;
  SaveTypeInfo info;
  PrepareRom(image.span(), size, info);
  std::vector<std::uint8_t> page(kIgfPageSize);
  std::uint32_t used = 0;
  PatchIgf(image.span(), size, page, used);
  EXPECT_EQ(info.bytes, 131072u);
  // The limit is 3.1 × 4,194,304 ≈ 13,002,342 bytes, measured against the untrimmed size.
  EXPECT_LE(static_cast<double>(ImageBytesScanned()) / kBig, 3.1);
}

}  // namespace
