/*
 * Checks that UnpatchRom reverses the save-library rewrites DetectSaveType makes, and where it
 * stops short. Each test builds a synthetic image with a save tag and library code, lets detection
 * rewrite it, then unpatches and compares with the bytes from before or after detection. Undone in
 * full are the EEPROM 1.24 and clock rows, the flash D, E or F, and C rows, plus the EEPROM 1.2x
 * counter and the first 16 bytes of A and B. Everything else stays rewritten. The last test adds
 * the key-read hooks and passes the same page back, so both are undone in one call.
 */
#include "cart/imageprep/RomUnpatch.h"

#include <gtest/gtest.h>

#include "SaveRowBytes.h"
#include "SyntheticImage.h"
#include "cart/imageprep/IgfHooks.h"
#include "cart/imageprep/SavePatchRows.h"
#include "cart/imageprep/SaveTypeDetect.h"

using testimage::Hex;
using testimage::Image;
using namespace saverows;

namespace {

constexpr std::uint32_t kSize = 0x20000;

// Prepares the image as the add path does, then restores it as the backup does.
std::vector<std::uint8_t> PatchThenUnpatch(Image& image) {
  SaveTypeInfo info;
  // Detection rewrites library code in place and may grow image.size, so the copy taken next is
  // the patched state the tests compare against.
  DetectSaveType(image.span(), image.size, info);
  const auto patched = image.buffer;
  std::uint32_t size = image.size;
  // Unpatching is expected to return 0, and the size check confirms it never shrinks the image
  // back.
  EXPECT_EQ(UnpatchRom(image.span(), size), 0);
  EXPECT_EQ(size, image.size);
  return patched;
}

TEST(UnpatchRom, Eeprom124RestoresBothRowsWhole) {
  Image image(kSize);
  image.Put(0x100, "EEPROM_V124");
  image.PutHex(0x1000, kE124A);
  image.PutHex(0x2000, kE124B);
  const auto original = image.buffer;
  const auto patched = PatchThenUnpatch(image);
  // The patch must really change bytes, or restoring them would prove nothing.
  EXPECT_NE(patched, original);
  EXPECT_EQ(image.buffer, original);
}

TEST(UnpatchRom, Eeprom12xRestoresCounterAndFirst16BytesOnly) {
  Image image(kSize);
  image.Put(0x100, "EEPROM_V122");
  image.PutHex(0x1000, kE12xC);
  image.PutHex(0x1000 + 54, "01 22");
  image.PutHex(0x2000, kE12xD);
  image.PutHex(0x3000, kE12xE);
  image.PutHex(0x4000, kE12xA);
  image.PutHex(0x5000, kE12xB);
  const auto original = image.buffer;
  PatchThenUnpatch(image);
  // The counter byte the patch set to 00 is back to 01. Bytes 16..39 of A and B keep the
  // replacement's tail, because only the first 16 bytes are put back.
  EXPECT_EQ(image.At(0x1000 + 54, 2), Hex("01 22"));
  EXPECT_EQ(image.At(0x4000, 16), Hex(kE12xA));
  EXPECT_EQ(image.At(0x5000, 16), Hex(kE12xB));
  const auto repA = Hex(kE12xRepA);
  const auto repB = Hex(kE12xRepB);
  EXPECT_EQ(image.At(0x4010, 24), std::vector<std::uint8_t>(repA.begin() + 16, repA.end()));
  EXPECT_EQ(image.At(0x5010, 24), std::vector<std::uint8_t>(repB.begin() + 16, repB.end()));
  // Rows D and E are not undone.
  EXPECT_EQ(image.At(0x2000, 4), Hex(kReturnZero));
  EXPECT_EQ(image.At(0x3000, 4), Hex(kReturnZero));
}

TEST(UnpatchRom, Eeprom11xKeepsTheRoutineAndSize) {
  Image image(0x20000);
  image.Put(0x100, "EEPROM_V111");
  image.PutHex(0x2000, kE11xSite);
  image.PutHex(0x3000, kE11xStatus);
  const auto patched = PatchThenUnpatch(image);
  // The 188 appended bytes stay and the image equals its patched copy, so no part of the EEPROM
  // 1.1x rewrite is undone.
  EXPECT_EQ(image.size, 0x20000u + 188);
  EXPECT_EQ(image.buffer, patched);
}

TEST(UnpatchRom, Flash512RestoresDEAndCButNotAB) {
  Image image(kSize);
  image.Put(0x100, "FLASH512_V131");
  image.PutHex(0x1000, kFlD);
  image.PutHex(0x2000, kFlE);
  image.PutHex(0x3000, kFlC);
  image.PutHex(0x4000, kE124A);
  const auto original = image.buffer;
  PatchThenUnpatch(image);
  EXPECT_EQ(image.At(0x1000, 16), Hex(kFlD));
  EXPECT_EQ(image.At(0x2000, 12), Hex(kFlE));
  EXPECT_EQ(image.At(0x3000, 32), Hex(kFlC));
  // Row A of the 1.24 set, rewritten here for a flash image, is left in its replaced form.
  EXPECT_EQ(image.At(0x4000, 40), Hex(kE124RepA));
}

TEST(UnpatchRom, Flash1MRestoresDFAndCButNotG) {
  Image image(kSize);
  image.Put(0x100, "FLASH1M_V102");
  image.PutHex(0x1000, kFlD);
  image.PutHex(0x2000, kFlF);
  image.PutHex(0x3000, kFlC);
  image.PutHex(0x4000, kFlG);
  PatchThenUnpatch(image);
  EXPECT_EQ(image.At(0x1000, 16), Hex(kFlD));
  EXPECT_EQ(image.At(0x2000, 16), Hex(kFlF));
  EXPECT_EQ(image.At(0x3000, 32), Hex(kFlC));
  // G, the row only version 102 rewrites, stays replaced.
  EXPECT_EQ(image.At(0x4000, 16), Hex(kFlRepG));
}

TEST(UnpatchRom, ClockRowsAreAllRestored) {
  Image image(kSize);
  image.Put(0x100, "RTC_V001");
  const auto rows = RtcPatches();
  for (std::size_t i = 0; i < rows.size(); ++i)
    image.Put(0x1000 + 0x400 * i, rows[i].pattern);
  const auto original = image.buffer;
  const auto patched = PatchThenUnpatch(image);
  EXPECT_NE(patched, original);
  EXPECT_EQ(image.buffer, original);
}

TEST(UnpatchRom, SetWithAMissingReplacementIsLeftAsItIs) {
  Image image(kSize);
  image.Put(0x100, "FLASH1M_V103");
  image.PutHex(0x1000, kFlRepD);  // D and F look rewritten, C does not
  image.PutHex(0x2000, kFlRepF);
  const auto before = image.buffer;
  std::uint32_t size = kSize;
  UnpatchRom(image.span(), size);
  // A set is restored only when the replacement of every one of its rows is found, so the missing
  // C keeps D and F rewritten as well.
  EXPECT_EQ(image.buffer, before);
}

// A key read the hooks can take: ldr r1,[pc,#4]; ldrh r0,[r1]; mvn r0,r0; ...; literal.
void PutKeyRead(Image& image, std::size_t at) {
  image.PutHex(at, "01 49 08 88 C0 43 00 00 30 01 00 04");
}

TEST(UnpatchRom, UndoesSavePatchesAndHooksTogether) {
  Image image(kSize);
  image.Put(0x100, "EEPROM_V124");
  image.PutHex(0x1000, kE124A);
  image.PutHex(0x2000, kE124B);
  PutKeyRead(image, 0x8000);
  PutKeyRead(image, 0x9000);
  const auto original = image.buffer;
  SaveTypeInfo info;
  DetectSaveType(image.span(), image.size, info);
  std::vector<std::uint8_t> page(2048, 0);
  std::uint32_t used = 0;
  // PatchIgf is expected to hook both key reads and write its data into the 2048-byte page.
  ASSERT_EQ(PatchIgf(image.span(), image.size, page, used), 2);
  EXPECT_NE(image.buffer, original);
  std::uint32_t size = image.size;
  // Passing the same page lets one unpatch call undo the hooks together with the EEPROM rows.
  UnpatchRom(image.span(), size, page);
  EXPECT_EQ(image.buffer, original);
}

}  // namespace
