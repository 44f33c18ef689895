// The save-type detection finds every tag and pattern in one walk and then keeps those hits
// true as it rewrites the image. These tests set it beside the plain order of work, in which
// each tag is searched in the image as it stands and each row set then searches its own
// patterns, and ask for the same bytes, size and result.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "SaveRowBytes.h"
#include "SyntheticImage.h"
#include "cart/imageprep/FindBytes.h"
#include "cart/imageprep/PatternHits.h"
#include "cart/imageprep/SavePatchRows.h"
#include "cart/imageprep/SavePatches.h"
#include "cart/imageprep/SaveTags.h"
#include "cart/imageprep/SaveTypeDetect.h"

using testimage::Hex;
using testimage::Image;
using namespace saverows;

namespace {

// The plain order of work, searching afresh for every tag and every row set.
std::uint32_t PlainDetect(std::span<std::uint8_t> image, std::uint32_t& size, SaveTypeInfo& info) {
  info = SaveTypeInfo{};
  TagVersion v;
  auto found = [&](std::string_view tag) { return FindSaveTag(image.first(size), tag, v); };
  std::uint32_t count = 0;
  auto set = [&](SaveType type, std::uint32_t bytes) {
    count = bytes;
    info = {type, bytes};
  };
  if (found("EEPROM_V")) {
    if (v[0] == '1' && v[1] == '2' && v[2] != '4') {
      ApplySavePatchSet(image, size, Eeprom12xPatches());
      count = 8192;
    } else if (v[0] == '1' && v[1] == '2') {
      ApplySavePatchSet(image, size, Eeprom124Patches());
      count = 16384;
    } else if (v[0] == '1' && v[1] == '1') {
      ApplyEeprom11xRewrite(image, size);
      count = 16384;
    }
    set(kSaveEeprom, count);
  }
  if (found("FLASH_V")) set(kSaveFlash, 65536);
  if (found("FLASH512_V")) {
    if (v[0] == '1' && v[1] == '3') ApplySavePatchSet(image, size, Flash512Patches());
    set(kSaveFlash, 65536);
  }
  if (found("FLASH1M_V")) {
    if (v[0] == '1' && v[1] == '0') ApplySavePatchSet(image, size, Flash1MPatches(v[2] == '2'));
    set(kSaveFlash, 131072);
  }
  if (found("RTC_V001")) ApplySavePatchSet(image, size, RtcPatches());
  if (found("SRAM_V")) set(kSaveSram, 65536);
  if (found("SRAM_F_V")) set(kSaveSram, 65536);
  return info.bytes;
}

void ExpectSameAsPlain(const Image& image, const std::string& what) {
  Image plain = image, oneWalk = image;
  std::uint32_t plainSize = image.size, oneWalkSize = image.size;
  SaveTypeInfo plainInfo, oneWalkInfo;
  const auto plainBytes = PlainDetect(plain.span(), plainSize, plainInfo);
  EXPECT_EQ(DetectSaveType(oneWalk.span(), oneWalkSize, oneWalkInfo), plainBytes) << what;
  EXPECT_EQ(oneWalkInfo.type, plainInfo.type) << what;
  EXPECT_EQ(oneWalkInfo.bytes, plainInfo.bytes) << what;
  EXPECT_EQ(oneWalkSize, plainSize) << what;
  EXPECT_TRUE(oneWalk.buffer == plain.buffer) << what;
}

struct Piece {
  std::size_t at;
  std::string text;  // a tag with its version, or hex bytes when `hex`
  bool hex = false;
};

struct LayoutCase {
  const char* name;
  std::uint32_t size;
  std::vector<Piece> pieces;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class OneWalkLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(OneWalkLayouts, GiveWhatThePlainOrderGives) {
  const LayoutCase& c = GetParam();
  Image image(c.size);
  for (const Piece& p : c.pieces) {
    if (p.hex) {
      image.PutHex(p.at, p.text);
    } else {
      image.Put(p.at, p.text);
    }
  }
  ExpectSameAsPlain(image, c.name);
}

constexpr std::uint32_t kSmall = 0x10000;

Piece H(std::size_t at, const char* hex) {
  return {at, hex, true};
}

INSTANTIATE_TEST_SUITE_P(
    Table, OneWalkLayouts,
    ::testing::Values(
        // FLASH512 rewrites the first D and C; FLASH1M, searching after it, meets the second.
        LayoutCase{"twoFlashSetsShareRows",
                   kSmall,
                   {{0x100, "FLASH512_V131"},
                    {0x120, "FLASH1M_V103"},
                    H(0x1000, kFlD),
                    H(0x1100, kFlE),
                    H(0x1200, kFlC),
                    H(0x2000, kFlD),
                    H(0x2100, kFlF),
                    H(0x2200, kFlC)}},
        // The same, with the second copies missing: FLASH1M's required rows are gone.
        LayoutCase{"secondSetLosesItsRows",
                   kSmall,
                   {{0x100, "FLASH512_V131"},
                    {0x120, "FLASH1M_V103"},
                    H(0x1000, kFlD),
                    H(0x1100, kFlE),
                    H(0x1200, kFlC),
                    H(0x2100, kFlF)}},
        // EEPROM 1.2x's row A replacement covers a SRAM tag and a FLASH1M tag behind A.
        LayoutCase{"rewriteCoversLaterTags",
                   kSmall,
                   {{0x100, "EEPROM_V122"},
                    H(0x1000, kE12xA),
                    {0x1010, "SRAM_V113"},
                    {0x101A, "FLASH1M_V102"},
                    H(0x2000, kE12xB),
                    {0x8000, "FLASH1M_V103"},
                    H(0x9000, kFlD),
                    H(0x9100, kFlF),
                    H(0x9200, kFlC)}},
        // Tags inside other tags' text and one tag straddling a pattern's first bytes.
        LayoutCase{"tagsStraddle",
                   kSmall,
                   {{0x200, "FLASH512_V131SRAM_F_V1"},
                    H(0x300, kFlD),
                    {0x30E, "SRAM_V"},
                    H(0x400, kFlE),
                    H(0x500, kFlC),
                    {0x600, "RTC_V001EEPROM_V124"},
                    H(0x700, kE124A),
                    H(0x728, kE124B)}},
        // EEPROM 1.1x with its rows at the very end: the image grows, later tags are read
        // in the grown image.
        LayoutCase{"eeprom11xAtTheEnd",
                   kSmall - 0x33,
                   {{0x100, "EEPROM_V111"},
                    H(kSmall - 0x33 - 34, "0E 48 39 68 01 60 0E 48 79 68"),
                    H(kSmall - 0x33 - 24,
                      "D0 20 00 05 01 88 01 22 08 1C 10 40 02 1C 11 04 08 0C 00 28 01 D0 1B E0"),
                    {0x200, "FLASH_V1"},
                    {kSmall - 0x33 - 40, "SRAM_V"}}},
        // Patterns that end on the image's last byte, and a tag whose version lies beyond.
        LayoutCase{"patternsAtTheVeryEnd",
                   kSmall,
                   {{0x100, "FLASH1M_V102"},
                    H(0x1000, kFlD),
                    H(0x1100, kFlF),
                    H(kSmall - 32 - 16, kFlG),
                    H(kSmall - 32, kFlC),
                    {kSmall - 6, "SRAM_V"}}},
        // The first of two EEPROM tags decides; its rows come before the tags.
        LayoutCase{"severalTags",
                   kSmall,
                   {H(0x100, kE12xC),
                    H(0x200, kE12xD),
                    H(0x300, kE12xE),
                    H(0x400, kE12xA),
                    H(0x500, kE12xB),
                    {0x8000, "EEPROM_V120"},
                    {0x8100, "EEPROM_V124"},
                    {0x8200, "FLASH512_V130"},
                    {0x8300, "SRAM_F_V102"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Images built from random tags, library rows, their replacements and pieces of them, laid
// close together so that they overlap and straddle one another, some at the very end.
TEST(OneWalkDetect, AgreesWithThePlainOrderOnCrowdedImages) {
  std::vector<std::vector<std::uint8_t>> bytes;
  const char* tags[] = {"EEPROM_V122", "EEPROM_V124",   "EEPROM_V111",  "EEPROM_V130",
                        "FLASH_V120",  "FLASH512_V131", "FLASH1M_V102", "FLASH1M_V103",
                        "RTC_V001",    "SRAM_V110",     "SRAM_F_V100"};
  for (const char* t : tags)
    bytes.emplace_back(t, t + std::strlen(t));
  const SavePatch eeprom11x[] = {Eeprom11xSitePatch(), Eeprom11xStatusPatch()};
  for (const auto rows :
       {Eeprom12xPatches(), Eeprom124Patches(), std::span<const SavePatch>(eeprom11x),
        Flash512Patches(), Flash1MPatches(true), RtcPatches()}) {
    for (const SavePatch& row : rows) {
      bytes.emplace_back(row.pattern.begin(), row.pattern.end());
      bytes.emplace_back(row.replacement.begin(), row.replacement.end());
    }
  }
  std::mt19937 random(5);
  for (int round = 0; round < 400; ++round) {
    const std::uint32_t size = 0x800 + static_cast<std::uint32_t>(random() % 0x800);
    Image image(size);
    for (int n = 0; n < 40; ++n) {
      const auto& piece = bytes[random() % bytes.size()];
      // Mostly whole pieces, sometimes their front or back part.
      std::size_t from = 0, to = piece.size();
      if (random() % 4 == 0) from = random() % piece.size();
      if (random() % 4 == 0) to = from + 1 + random() % (piece.size() - from);
      const std::size_t length = to - from;
      const std::size_t at = random() % 8 == 0 ? size - length : random() % (size - length);
      image.Put(at, std::span(piece).subspan(from, length));
    }
    ExpectSameAsPlain(image, "round " + std::to_string(round));
    if (HasFailure()) break;
  }
}

// Random rewrites of a buffer: the kept hits equal a fresh search after each one, whether the
// write removed a first occurrence, made an earlier one or grew the buffer.
TEST(PatternHits, StayTrueThroughRewrites) {
  std::mt19937 random(9);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint8_t> buffer(4096);
    for (auto& b : buffer)
      b = static_cast<std::uint8_t>(random() % 3);
    std::size_t size = 3000;
    std::vector<std::vector<std::uint8_t>> patterns;
    for (int k = 0; k < 12; ++k) {
      const std::size_t length = 2 + random() % 6;
      const std::size_t at = random() % (size - length);
      patterns.emplace_back(buffer.begin() + static_cast<std::ptrdiff_t>(at),
                            buffer.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    const std::vector<std::span<const std::uint8_t>> views(patterns.begin(), patterns.end());
    PatternHits hits(std::span<const std::uint8_t>(buffer).first(size), views);
    for (int step = 0; step < 6; ++step) {
      ImageWrites writes;
      for (int n = 0; n < 3; ++n) {
        const std::size_t length = 1 + random() % 8;
        const std::size_t at = random() % (size - length);
        for (std::size_t i = 0; i < length; ++i)
          buffer[at + i] = static_cast<std::uint8_t>(random() % 3);
        writes.push_back({at, length});
      }
      if (random() % 3 == 0) {  // grow, as the EEPROM 1.1x rewrite does
        const std::size_t more = 1 + random() % 64;
        writes.push_back({size, more});
        size += more;
      }
      const auto now = std::span<const std::uint8_t>(buffer).first(size);
      hits.Update(now, writes);
      for (std::size_t k = 0; k < patterns.size(); ++k) {
        ASSERT_EQ(hits.First(patterns[k]), FindBytesIn(now, patterns[k], 0))
            << "round " << round << " step " << step << " pattern " << k;
      }
    }
  }
}

}  // namespace
