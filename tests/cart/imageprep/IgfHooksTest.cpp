/*
 * Tests the hook patcher on synthetic images. FindKeyRead finds a Thumb `ldr Rn,[pc]` plus `ldrh
 * Rd,[Rn,#0]` whose aligned literal is 0x04000130, and it picks a register S. PatchIgf turns each
 * such read into a `bx` to a hook block in a 2048-byte page and stores undo records there.
 * UndoIgfHooks restores the image from those records. The page layout is the stub from 0, blocks
 * from 220, records downward from 2030 and the record count in the last four bytes.
 */
#include "cart/imageprep/IgfHooks.h"

#include <gtest/gtest.h>

#include "SyntheticImage.h"

using testimage::Hex;
using testimage::Image;

namespace {

constexpr std::uint32_t kSize = 0x10000;

// ldr Rn,[pc,#imm]; ldrh Rd,[Rn,#0]; `next`; 2 filler bytes; then the literal 0x04000130.
void PutRead(Image& image, std::size_t at, int rn, int rd, std::uint16_t next) {
  // 0x4800 | rn<<8 | 1 is ldr Rn,[pc,#4]. The PC reads as at+4, so the literal lands at at+8, just
  // after the two filler bytes.
  StoreLe16(image.buffer.data() + at, static_cast<std::uint16_t>(0x4800 | rn << 8 | 1));
  // 0x8800 | rn<<3 | rd is ldrh Rd,[Rn,#0], the halfword the patcher replaces.
  StoreLe16(image.buffer.data() + at + 2, static_cast<std::uint16_t>(0x8800 | rn << 3 | rd));
  StoreLe16(image.buffer.data() + at + 4, next);
  image.PutHex(at + 6, "00 00 30 01 00 04");
}

TEST(FindKeyRead, FindsTheDocumentedSite) {
  Image image(kSize);
  PutRead(image, 0x400, 1, 0, 0x43C0);  // mvn r0, r0
  KeyRead read;
  ASSERT_TRUE(FindKeyRead(std::span<const std::uint8_t>(image.buffer).first(kSize), 0, read));
  // The ldr at 0x400 sees PC 0x404, and adding 4 gives 0x408; the ldrh is at 0x402.
  EXPECT_EQ(read.literalOffset, 0x408u);
  EXPECT_EQ(read.readOffset, 0x402u);
  EXPECT_EQ(read.rn, 1);
  EXPECT_EQ(read.rd, 0);
  EXPECT_EQ(read.s, 1);  // S equalled Rd, so it became Rn
}

TEST(FindKeyRead, SameBaseAndDestinationTakesTheNextRegister) {
  Image image(kSize);
  PutRead(image, 0x400, 0, 0, 0x43C0);
  KeyRead read;
  ASSERT_TRUE(FindKeyRead(image.buffer, 0, read));
  EXPECT_EQ(read.rn, 0);
  // With Rn and Rd both r0, S becomes r1.
  EXPECT_EQ(read.s, 1);
}

TEST(FindKeyRead, ScratchFromAFollowingLiteralLoad) {
  Image image(kSize);
  PutRead(image, 0x400, 2, 3, 0x4D00);  // ldr r5, [pc, #0]
  KeyRead read;
  ASSERT_TRUE(FindKeyRead(image.buffer, 0, read));
  EXPECT_EQ(read.rd, 3);
  // The ldr r5 after the read makes r5 the S register.
  EXPECT_EQ(read.s, 5);
}

TEST(FindKeyRead, RejectsNonSites) {
  struct Case {
    const char* name;
    std::uint16_t first, second, third;
  } cases[] = {
      {"branchAfterRead", 0x4901, 0x8808, 0xE000},
      {"wrongImmediate", 0x4902, 0x8808, 0x43C0},
      {"notAHalfwordLoad", 0x4901, 0x6808, 0x43C0},
      {"notAPcLoad", 0x6801, 0x8808, 0x43C0},
  };
  // Each case breaks one part of the site. A branch follows the read, or ldr r1,[pc,#8] points at
  // 0x40C rather than 0x408, or a word ldr replaces the ldrh, or the first load is not
  // PC-relative.
  for (const Case& c : cases) {
    Image image(kSize);
    StoreLe16(image.buffer.data() + 0x400, c.first);
    StoreLe16(image.buffer.data() + 0x402, c.second);
    StoreLe16(image.buffer.data() + 0x404, c.third);
    image.PutHex(0x406, "00 00 30 01 00 04");
    KeyRead read;
    EXPECT_FALSE(FindKeyRead(image.buffer, 0, read)) << c.name;
  }
}

TEST(FindKeyRead, UnalignedOrUnreferencedLiteralIsSkipped) {
  Image image(kSize);
  // 0x402 is not a multiple of four, and nothing loads the aligned copy at 0x800.
  image.PutHex(0x402, "30 01 00 04");
  image.PutHex(0x800, "30 01 00 04");
  KeyRead read;
  EXPECT_FALSE(FindKeyRead(image.buffer, 0, read));
}

TEST(FindKeyRead, LiteralAtTheImageEndIsReadInBounds) {
  Image image(kSize);
  // The literal occupies the image's last four bytes, so a span one byte shorter cuts it off.
  PutRead(image, kSize - 12, 1, 0, 0x43C0);
  KeyRead read;
  ASSERT_TRUE(FindKeyRead(std::span<const std::uint8_t>(image.buffer).first(kSize), 0, read));
  EXPECT_EQ(read.literalOffset, kSize - 4);
  EXPECT_FALSE(FindKeyRead(std::span<const std::uint8_t>(image.buffer).first(kSize - 1), 0, read));
}

TEST(PatchIgf, RewritesTheReadAndFillsThePage) {
  Image image(kSize);
  PutRead(image, 0x400, 1, 0, 0x43C0);
  std::vector<std::uint8_t> page(2048, 0xAB);
  std::uint32_t used = 77;
  const IgfKeyMasks masks{0x0103, 0x0304, 0x0308};
  // One hook uses the 220-byte stub plus one 96-byte block, so used is 316.
  ASSERT_EQ(PatchIgf(image.span(), kSize, page, used, masks), 1);
  EXPECT_EQ(used, 316u);
  // 0x4700 | rn<<3 is bx Rn, so the read becomes bx r1. The literal becomes 0x09F00000 + 220 + 1,
  // the block's offset with the Thumb bit set.
  EXPECT_EQ(image.Half(0x402), 0x4708);                 // bx r1
  EXPECT_EQ(image.Word(0x408), 0x09F00000u + 220 + 1);  // the hook block's Thumb address
  const std::uint8_t* block = page.data() + 220;
  EXPECT_EQ(LoadLe16(block + 14), 0xFFA2);
  EXPECT_EQ(LoadLe16(block + 50), 0xFFAE);
  EXPECT_EQ(block[54], 0x01);  // pop {r0}
  EXPECT_EQ(block[56], 0x86);
  EXPECT_EQ(block[59], 0x48);
  EXPECT_EQ(block[60], 0x00);
  EXPECT_EQ(block[63], 0x49);  // S = r1
  EXPECT_EQ(block[64], 0x08);
  // The masks are stored in the order reset, igf1, igf2 at +72, +80 and +84. Then come the cheat
  // table and the return address 0x08000405, which is 0x404 (the instruction after the ldrh at
  // 0x402) plus the Thumb bit.
  EXPECT_EQ(LoadLe32(block + 72), 0x0103u);
  EXPECT_EQ(LoadLe32(block + 80), 0x0304u);
  EXPECT_EQ(LoadLe32(block + 84), 0x0308u);
  EXPECT_EQ(LoadLe32(block + 88), 0x09F00800u);
  EXPECT_EQ(LoadLe32(block + 92), 0x08000405u);
  // Undo record 0 at 2030 and the count.
  EXPECT_EQ(std::vector<std::uint8_t>(page.begin() + 2030, page.begin() + 2044),
            Hex("02 04 00 00 08 88 08 04 00 00 30 01 00 04"));
  // Record 0 holds readOffset 0x402, the old ldrh 0x8808, literalOffset 0x408 and the old literal,
  // and the count word at 2044 is 1.
  EXPECT_EQ(LoadLe32(page.data() + 2044), 1u);
  // The stub pieces start the page; untouched bytes keep the caller's fill.
  EXPECT_EQ(std::vector<std::uint8_t>(page.begin(), page.begin() + 4), Hex("78 46 07 49"));
  EXPECT_EQ(std::vector<std::uint8_t>(page.begin() + 48, page.begin() + 52), Hex("78 46 0A 49"));
  EXPECT_EQ(std::vector<std::uint8_t>(page.begin() + 108, page.begin() + 112), Hex("00 28 14 D0"));
  // Byte 219 is the stub's last byte. Bytes 316 and 2029 lie between the used area and the
  // records, so they keep 0xAB.
  EXPECT_EQ(page[219], 0x00);
  EXPECT_EQ(page[316], 0xAB);
  EXPECT_EQ(page[2029], 0xAB);
}

TEST(PatchIgf, NoKeyReadLeavesImageAndPageAlone) {
  Image image(kSize);
  const auto before = image.buffer;
  std::vector<std::uint8_t> page(2048, 0xAB);
  std::uint32_t used = 5;
  EXPECT_EQ(PatchIgf(image.span(), kSize, page, used), 0);
  // With no hook, used is reset and the count word is written as zero; the rest of the page keeps
  // its fill.
  EXPECT_EQ(used, 0u);
  EXPECT_EQ(image.buffer, before);
  EXPECT_EQ(LoadLe32(page.data() + 2044), 0u);
  EXPECT_EQ(std::count(page.begin(), page.begin() + 2044, 0xAB), 2044);
}

TEST(PatchIgf, TwentyReadsGiveSixteenHooksThatNeverMeetTheRecords) {
  Image image(kSize);
  for (int i = 0; i < 20; ++i)
    PutRead(image, 0x400 + 0x100 * i, 1, 0, 0x43C0);
  const auto original = image.buffer;
  std::vector<std::uint8_t> page(2048, 0);
  std::uint32_t used = 0;
  // Only 16 hooks fit: 220 + 16 × 96 = 1756 stays below record 15 at 2030 − 15 × 14 = 1820.
  ASSERT_EQ(PatchIgf(image.span(), kSize, page, used), 16);
  EXPECT_EQ(used, 1756u);
  EXPECT_LE(used, IgfUndoRecordOffset(15));
  EXPECT_EQ(IgfUndoRecordOffset(15), 1820u);
  const std::uint8_t* last = page.data() + 1660;
  // Block 15 is 1440 bytes past block 0, and its halfword at +14 is 0x2D0 = 720 below block 0's
  // 0xFFA2, one step per halfword of distance.
  EXPECT_EQ(LoadLe16(last + 14), 0xFCD2);
  EXPECT_EQ(LoadLe16(last + 50), 0xFCDE);
  EXPECT_EQ(image.Word(0x400 + 0x100 * 15 + 8), 0x09F00000u + 1660 + 1);
  EXPECT_EQ(image.Word(0x400 + 0x100 * 16 + 8), 0x04000130u);  // the 17th stays
  // Undo must restore all 16 hooked reads; the unhooked 17th to 20th were never changed.
  ASSERT_TRUE(UndoIgfHooks(image.span(), kSize, page));
  EXPECT_EQ(image.buffer, original);
}

TEST(PatchIgf, TwoLoadsOfOneLiteralHookOnlyTheNearest) {
  Image image(kSize);
  // ldr r1,[pc,#12]; ldrh r0,[r1]; mvn r0,r0; then ldr r2,[pc,#4]; ldrh r3,[r2]; mvn r3,r3; pad;
  // literal
  image.PutHex(0x400, "03 49 08 88 C0 43 00 00 01 4A 13 88 DB 43 00 00 30 01 00 04");
  std::vector<std::uint8_t> page(2048, 0);
  std::uint32_t used = 0;
  ASSERT_EQ(PatchIgf(image.span(), kSize, page, used), 1);
  // Both loads reach the literal at 0x410 (0x404 + 12 and 0x40C + 4). Only the nearer ldrh at
  // 0x40A becomes bx r2.
  EXPECT_EQ(image.Half(0x40A), 0x4710);  // bx r2: the second load is hooked
  EXPECT_EQ(image.Half(0x402), 0x8808);  // the first stays
}

TEST(PatchIgf, RefusesAShortPageOrOversizedImage) {
  Image image(kSize);
  PutRead(image, 0x400, 1, 0, 0x43C0);
  const auto before = image.buffer;
  std::vector<std::uint8_t> shortPage(2047, 0xAB);
  std::uint32_t used = 0;
  // A 2047-byte page is refused and left untouched, and so is a size larger than the buffer.
  EXPECT_EQ(PatchIgf(image.span(), kSize, shortPage, used), 0);
  EXPECT_EQ(shortPage, std::vector<std::uint8_t>(2047, 0xAB));
  std::vector<std::uint8_t> page(2048, 0);
  EXPECT_EQ(PatchIgf(image.span(), static_cast<std::uint32_t>(image.buffer.size() + 1), page, used),
            0);
  EXPECT_EQ(image.buffer, before);
}

TEST(UndoIgfHooks, RestoresNeighbouringHooksInOrder) {
  Image image(kSize);
  PutRead(image, 0x400, 1, 0, 0x43C0);
  // The second ldr at 0x40C directly follows the first literal, so the two hooks' writes are
  // adjacent.
  PutRead(image, 0x40C, 2, 3, 0x43DB);  // starts right behind the first literal
  const auto original = image.buffer;
  std::vector<std::uint8_t> page(2048, 0);
  std::uint32_t used = 0;
  ASSERT_EQ(PatchIgf(image.span(), kSize, page, used), 2);
  ASSERT_TRUE(UndoIgfHooks(image.span(), kSize, page));
  EXPECT_EQ(image.buffer, original);
}

TEST(UndoIgfHooks, RefusesHostilePagesWithoutWriting) {
  Image image(kSize);
  PutRead(image, 0x400, 1, 0, 0x43C0);
  PutRead(image, 0x800, 1, 0, 0x43C0);
  std::vector<std::uint8_t> page(2048, 0);
  std::uint32_t used = 0;
  ASSERT_EQ(PatchIgf(image.span(), kSize, page, used), 2);
  const auto hooked = image.buffer;

  auto tooMany = page;
  // Each copy breaks one field: a count of 17 (more than 16 records), record 1's literal running
  // past the image, record 0's readOffset at 0xFFFFFFFF, or a page one byte short. None of them
  // may write to the image.
  StoreLe32(tooMany.data() + 2044, 17);
  EXPECT_FALSE(UndoIgfHooks(image.span(), kSize, tooMany));

  auto outside = page;  // second record's literal offset just past the image
  // Offset + 6 is the literalOffset field, after the 4-byte read offset and the 2-byte halfword.
  StoreLe32(outside.data() + IgfUndoRecordOffset(1) + 6, kSize - 3);
  EXPECT_FALSE(UndoIgfHooks(image.span(), kSize, outside));

  auto readOutside = page;
  StoreLe32(readOutside.data() + IgfUndoRecordOffset(0), 0xFFFFFFFF);
  EXPECT_FALSE(UndoIgfHooks(image.span(), kSize, readOutside));

  EXPECT_FALSE(UndoIgfHooks(image.span(), kSize, std::span<const std::uint8_t>(page).first(2047)));
  EXPECT_EQ(image.buffer, hooked);
}

}  // namespace
