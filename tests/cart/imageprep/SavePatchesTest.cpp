/*
 * Checks the library-code rewrites that DetectSaveType performs for each save library, using
 * synthetic images that hold a version tag and the matching code rows. The tests pin down which
 * rows are required and which optional. A set with a required row missing writes nothing, yet type
 * and size are still reported. Only the first match of a pattern is rewritten, and no write goes
 * past the image. The EEPROM 1.1x tests trace the routine appended after the image, rounded to 256
 * bytes, and how its jump and return literals are derived. The clock tests tie the program's row
 * tables to independent byte copies.
 */
#include <gtest/gtest.h>

#include "SaveRowBytes.h"
#include "SyntheticImage.h"
#include "cart/imageprep/SavePatchRows.h"
#include "cart/imageprep/SaveTypeDetect.h"

using testimage::Hex;
using testimage::Image;
using namespace saverows;

namespace {

constexpr std::uint32_t kSize = 0x20000;

// Detection runs here for its side effects as well: it rewrites rows in image.buffer and updates
// image.size through the reference.
SaveTypeInfo Detect(Image& image) {
  SaveTypeInfo info;
  DetectSaveType(image.span(), image.size, info);
  return info;
}

// ---- EEPROM 1.2x ----

struct Eeprom12x {
  Image image{kSize};
  // A is always placed. withCde adds the optional C, D and E rows, with counter bytes 54 bytes
  // into C, and withB adds the required B.
  Eeprom12x(bool withCde, bool withB) {
    image.Put(0x100, "EEPROM_V122");
    if (withCde) {
      image.PutHex(0x1000, kE12xC);
      image.PutHex(0x1000 + 54, "01 22");
      image.PutHex(0x2000, kE12xD);
      image.PutHex(0x3000, kE12xE);
    }
    image.PutHex(0x4000, kE12xA);
    if (withB) image.PutHex(0x5000, kE12xB);
  }
};

TEST(Eeprom12xRows, AllRowsAreWritten) {
  Eeprom12x game(true, true);
  const SaveTypeInfo info = Detect(game.image);
  EXPECT_EQ(info.bytes, 8192u);
  // Only the first counter byte changes, from 01 to 00.
  EXPECT_EQ(game.image.At(0x1000 + 54, 2), Hex("00 22"));
  EXPECT_EQ(game.image.At(0x1000, 16), Hex(kE12xC));  // the pattern itself stays
  EXPECT_EQ(game.image.At(0x2000, 4), Hex(kReturnZero));
  // Only the first four bytes of D become the return-zero stub, and bytes 4..15 of its pattern
  // remain.
  EXPECT_EQ(game.image.At(0x2004, 12), Hex("0C 1C 00 04 01 0C 00 25 03 48 00 68"));
  EXPECT_EQ(game.image.At(0x3000, 4), Hex(kReturnZero));
  // A and B get 40-byte replacements over their 16-byte patterns, so the 24 bytes after each
  // pattern are overwritten too.
  EXPECT_EQ(game.image.At(0x4000, 40), Hex(kE12xRepA));
  EXPECT_EQ(game.image.At(0x5000, 40), Hex(kE12xRepB));
}

TEST(Eeprom12xRows, OptionalRowsMissingStillGivesAAndB) {
  Eeprom12x game(false, true);
  Detect(game.image);
  EXPECT_EQ(game.image.At(0x4000, 40), Hex(kE12xRepA));
  EXPECT_EQ(game.image.At(0x5000, 40), Hex(kE12xRepB));
}

TEST(Eeprom12xRows, MissingRequiredRowChangesNothing) {
  Eeprom12x game(true, false);
  const auto before = game.image.buffer;
  const SaveTypeInfo info = Detect(game.image);
  // Without B nothing is written, not even the optional rows, yet type 3 and 8192 bytes are still
  // reported.
  EXPECT_EQ(info.type, 3);
  EXPECT_EQ(info.bytes, 8192u);
  EXPECT_EQ(game.image.buffer, before);
}

TEST(Eeprom12xRows, RowCNearTheEndIsSkippedNotWrittenPastIt) {
  Eeprom12x game(false, true);
  // C ends at kSize - 5, so its counter would land at kSize + 34, which is inside the buffer but
  // past the image.
  game.image.PutHex(kSize - 20, kE12xC);  // match + 54 lies behind the image
  // The tail runs from the byte after C to the end of the buffer, so any write past the image
  // would show up here.
  const auto tail = game.image.At(kSize - 4, game.image.buffer.size() - kSize + 4);
  Detect(game.image);
  EXPECT_EQ(game.image.At(kSize - 4, tail.size()), tail);
  EXPECT_EQ(game.image.At(0x4000, 40), Hex(kE12xRepA));
}

TEST(Eeprom12xRows, PatternTwiceIsRewrittenAtTheFirstOnly) {
  Eeprom12x game(false, true);
  game.image.PutHex(0x6000, kE12xA);
  Detect(game.image);
  EXPECT_EQ(game.image.At(0x4000, 40), Hex(kE12xRepA));
  // The second copy of A at 0x6000 keeps its original bytes.
  EXPECT_EQ(game.image.At(0x6000, 16), Hex(kE12xA));
}

// ---- EEPROM 1.24 ----

TEST(Eeprom124Rows, BothRowsAreWrittenOrNone) {
  Image image(kSize);
  image.Put(0x100, "EEPROM_V124");
  image.PutHex(0x1000, kE124A);
  const auto before = image.buffer;
  // With only A present, the 1.24 set writes nothing, though 16384 bytes are still reported.
  EXPECT_EQ(Detect(image).bytes, 16384u);
  EXPECT_EQ(image.buffer, before);

  // Detecting again on the same image works because the first run left A untouched, so it can
  // still be matched.
  image.PutHex(0x2000, kE124B);
  EXPECT_EQ(Detect(image).bytes, 16384u);
  EXPECT_EQ(image.At(0x1000, 40), Hex(kE124RepA));
  EXPECT_EQ(image.At(0x2000, 40), Hex(kE124RepB));
}

// ---- EEPROM 1.1x ----

struct Eeprom11x {
  Image image;
  // capacity is passed on to Image. BufferWithoutRoomIsLeftUnchanged uses it to leave fewer than
  // 188 bytes behind the image.
  explicit Eeprom11x(std::uint32_t size, std::size_t site, std::size_t capacity = 0)
      : image(size, capacity) {
    image.Put(0x100, "EEPROM_V111");
    image.PutHex(site, kE11xSite);
    image.PutHex(0x3000, kE11xStatus);
  }
};

TEST(Eeprom11xRewrite, AppendsTheRoutineAndJumpsToIt) {
  Eeprom11x game(0x100000, 0x2000);
  const SaveTypeInfo info = Detect(game.image);
  EXPECT_EQ(info.type, 3);
  EXPECT_EQ(info.bytes, 16384u);
  // The 188-byte routine, 184 bytes of code plus a 4-byte return literal, is appended at the old
  // end 0x100000, which gives 0x1000BC.
  EXPECT_EQ(game.image.size, 0x1000BCu);
  // The first four site bytes are replaced. The next four hold the jump literal 01 00 10 08, which
  // read little-endian is 0x08100001 = 0x08000000 + 0x100000 + 1. The last two bytes are
  // unchanged.
  EXPECT_EQ(game.image.At(0x2000, 10), Hex("00 48 00 47 01 00 10 08 79 68"));
  // Only the first byte of the status pattern is replaced, with E0.
  EXPECT_EQ(game.image.At(0x3000, 1), Hex("E0"));
  const auto status = Hex(kE11xStatus);
  EXPECT_EQ(game.image.At(0x3001, 23), std::vector<std::uint8_t>(status.begin() + 1, status.end()));
  EXPECT_EQ(game.image.At(0x100000, 184), Hex(kE11xRoutineHead184));
  // Return literal: 0x08000000 + site + 0x21.
  EXPECT_EQ(game.image.At(0x100000 + 184, 4), Hex("21 20 00 08"));
}

TEST(Eeprom11xRewrite, RoundsUpTo256AndFillsTheGap) {
  Eeprom11x game(0x20010, 0x2000);
  Detect(game.image);
  // 0x20010 is rounded up to 0x20100 before the 188 bytes are added, and the 0xF0-byte gap is
  // filled with 0xFF.
  EXPECT_EQ(game.image.size, 0x20100u + 188);
  EXPECT_EQ(game.image.At(0x20010, 0xF0), std::vector<std::uint8_t>(0xF0, 0xFF));
  // The jump literal follows the rounded start: 0x08000000 + 0x20100 + 1 = 0x08020101.
  EXPECT_EQ(game.image.At(0x2004, 4), Hex("01 01 02 08"));
}

TEST(Eeprom11xRewrite, ReturnLiteralCarriesAcross64K) {
  Eeprom11x game(0x20000, 0xFFF0);
  Detect(game.image);
  // 0x08000000 + 0xFFF0 + 0x21 = 0x08010011, so the sum carries into the third byte.
  EXPECT_EQ(game.image.At(0x20000 + 184, 4), Hex("11 00 01 08"));
}

TEST(Eeprom11xRewrite, AddressesAbove16MReachTheUpperRomHalf) {
  constexpr std::uint32_t kBig = 0x1000100;
  Eeprom11x game(kBig, 0x1000010);
  Detect(game.image);
  EXPECT_EQ(game.image.size, kBig + 188);
  // Past 16 MiB the sum reaches the top byte. The jump literal is 0x08000000 + 0x1000100 + 1 =
  // 0x09000101, and the return literal is 0x08000000 + 0x1000010 + 0x21 = 0x09000031.
  EXPECT_EQ(game.image.At(0x1000010 + 4, 4), Hex("01 01 00 09"));
  EXPECT_EQ(game.image.At(kBig + 184, 4), Hex("31 00 00 09"));
}

TEST(Eeprom11xRewrite, BufferWithoutRoomIsLeftUnchanged) {
  // Only 100 bytes exist past the image, fewer than the 188 the routine needs, so the whole
  // rewrite is dropped.
  Eeprom11x game(0x20000, 0x2000, 0x20000 + 100);
  const auto before = game.image.buffer;
  const SaveTypeInfo info = Detect(game.image);
  EXPECT_EQ(info.bytes, 16384u);
  EXPECT_EQ(game.image.size, 0x20000u);
  EXPECT_EQ(game.image.buffer, before);
}

TEST(Eeprom11xRewrite, MissingStatusPatternChangesNothing) {
  Image image(0x20000);
  // Without the status pattern, the site is not rewritten and no routine is appended. Version 112
  // still reports 16384.
  image.Put(0x100, "EEPROM_V112");
  image.PutHex(0x2000, kE11xSite);
  const auto before = image.buffer;
  EXPECT_EQ(Detect(image).bytes, 16384u);
  EXPECT_EQ(image.size, 0x20000u);
  EXPECT_EQ(image.buffer, before);
}

// ---- FLASH512 1.3x ----

TEST(Flash512Rows, WritesDEAndCWithOrWithoutTheOptionalRows) {
  // The A and B rows of the 1.24 set are optional here and are rewritten only when present.
  for (bool withAB : {false, true}) {
    Image image(kSize);
    image.Put(0x100, "FLASH512_V130");
    image.PutHex(0x1000, kFlD);
    image.PutHex(0x2000, kFlE);
    image.PutHex(0x3000, kFlC);
    if (withAB) {
      image.PutHex(0x4000, kE124A);
      image.PutHex(0x5000, kE124B);
    }
    EXPECT_EQ(Detect(image).bytes, 65536u);
    EXPECT_EQ(image.At(0x1000, 16), Hex(kFlRepD));
    EXPECT_EQ(image.At(0x2000, 12), Hex(kFlRepE));
    EXPECT_EQ(image.At(0x3000, 32), Hex(kFlRepC));
    if (withAB) {
      EXPECT_EQ(image.At(0x4000, 40), Hex(kE124RepA));
      EXPECT_EQ(image.At(0x5000, 40), Hex(kE124RepB));
    }
  }
}

TEST(Flash512Rows, OtherVersionOrMissingRowGetsNothing) {
  for (const char* tag : {"FLASH512_V121", "FLASH512_V131"}) {
    Image image(kSize);
    image.Put(0x100, tag);
    image.PutHex(0x1000, kFlD);
    image.PutHex(0x3000, kFlC);
    // Version 121 has all three rows and version 131 lacks E. Neither is rewritten, but both
    // report 65536.
    if (std::string(tag) == "FLASH512_V121") image.PutHex(0x2000, kFlE);
    const auto before = image.buffer;
    EXPECT_EQ(Detect(image).bytes, 65536u);
    EXPECT_EQ(image.buffer, before) << tag;
  }
}

// ---- FLASH1M 1.0x ----

TEST(Flash1MRows, ExtraRowOnlyForVersion102) {
  for (const char* tag : {"FLASH1M_V103", "FLASH1M_V102"}) {
    Image image(kSize);
    image.Put(0x100, tag);
    image.PutHex(0x1000, kFlD);
    image.PutHex(0x2000, kFlF);
    image.PutHex(0x3000, kFlC);
    image.PutHex(0x4000, kFlG);
    const SaveTypeInfo info = Detect(image);
    EXPECT_EQ(info.type, 1);
    EXPECT_EQ(info.bytes, 131072u);
    EXPECT_EQ(image.At(0x1000, 16), Hex(kFlRepD));
    EXPECT_EQ(image.At(0x2000, 16), Hex(kFlRepF));
    EXPECT_EQ(image.At(0x3000, 32), Hex(kFlRepC));
    const bool extra = std::string(tag) == "FLASH1M_V102";
    // G is rewritten only for version 102, and version 103 keeps the pattern.
    EXPECT_EQ(image.At(0x4000, 16), Hex(extra ? kFlRepG : kFlG)) << tag;
  }
}

// ---- Real-time clock ----

void PutClockRows(Image& image, std::size_t skipRow) {
  const auto rows = RtcPatches();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Rows sit 0x400 apart starting at 0x1000. A skipRow past the last index, such as 99, places
    // all of them.
    if (i != skipRow) image.Put(0x1000 + 0x400 * i, rows[i].pattern);
  }
}

TEST(RtcRows, AllSevenAreRewrittenAndTypeIsUntouched) {
  Image image(kSize);
  image.Put(0x100, "RTC_V001");
  PutClockRows(image, 99);
  const SaveTypeInfo info = Detect(image);
  // The clock tag alone leaves type and size at 0.
  EXPECT_EQ(info.type, 0);
  EXPECT_EQ(info.bytes, 0u);
  const auto rows = RtcPatches();
  ASSERT_EQ(rows.size(), 7u);
  const std::size_t lengths[] = {56, 132, 152, 128, 112, 48, 80};  // write order 1,3,4,5,6,7,2
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].pattern.size(), lengths[i]);
    EXPECT_EQ(rows[i].replacement.size(), lengths[i]);
    // Each replacement has its pattern's length and differs from it, so the positional check below
    // can tell them apart.
    EXPECT_NE(testimage::Bytes(rows[i].pattern), testimage::Bytes(rows[i].replacement));
    EXPECT_EQ(image.At(0x1000 + 0x400 * i, lengths[i]), testimage::Bytes(rows[i].replacement)) << i;
  }
  auto row1 = Hex(kRtc1);
  // Row 1's replacement is its pattern with bytes 54 and 55 set to 00 20.
  row1[54] = 0x00;
  row1[55] = 0x20;
  EXPECT_EQ(image.At(0x1000, 56), row1);
  auto row7 = Hex(kRtc7);
  const auto head = Hex(kRtc7Head);
  // The replacement for table row 5 is kRtc7 with its first 12 bytes replaced by kRtc7Head.
  std::copy(head.begin(), head.end(), row7.begin());
  EXPECT_EQ(image.At(0x1000 + 0x400 * 5, 48), row7);
}

TEST(RtcRows, AnyMissingRowLeavesTheImageAlone) {
  for (std::size_t skip = 0; skip < 7; ++skip) {
    Image image(kSize);
    image.Put(0x100, "RTC_V001");
    PutClockRows(image, skip);
    const auto before = image.buffer;
    Detect(image);
    // Leaving out any one of the seven rows is enough to leave the whole image unchanged.
    EXPECT_EQ(image.buffer, before) << skip;
  }
}

TEST(RtcRows, TablesMatchTheLibraryBytes) {
  const auto rows = RtcPatches();
  // The other clock tests place and compare bytes taken from the program's own table. Checking
  // against the independent copies catches a change to that table which those tests would miss.
  EXPECT_EQ(testimage::Bytes(rows[0].pattern), Hex(kRtc1));
  EXPECT_EQ(testimage::Bytes(rows[5].pattern), Hex(kRtc7));
}

}  // namespace
