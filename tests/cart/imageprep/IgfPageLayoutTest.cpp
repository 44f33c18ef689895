/*
 * Tests the page layout. Undo records pack into 14 little-endian bytes and decode back unchanged,
 * and hook blocks encode as a fixed template with per-hook fields patched in. The offset helpers
 * place blocks and records within a kIgfPageSize page.
 */
#include "cart/imageprep/IgfPageLayout.h"

#include <gtest/gtest.h>

#include "SyntheticImage.h"

using testimage::Hex;

namespace {

TEST(IgfUndoRecord, StoredLayoutIsPackedLittleEndian) {
  // The fields are written as 4 + 2 + 4 + 4 bytes with no padding.
  const IgfUndoRecord record{0x00123402, 0x8808, 0x00123408, 0x04000130};
  std::array<std::uint8_t, kIgfUndoRecordSize> bytes{};
  EncodeIgfUndoRecord(record, bytes);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
            Hex("02 34 12 00 08 88 08 34 12 00 30 01 00 04"));
  const IgfUndoRecord back = DecodeIgfUndoRecord(bytes);
  EXPECT_EQ(back.readOffset, record.readOffset);
  EXPECT_EQ(back.oldHalfword, record.oldHalfword);
  EXPECT_EQ(back.literalOffset, record.literalOffset);
  EXPECT_EQ(back.oldLiteral, record.oldLiteral);
}

TEST(IgfHookBlock, DefaultBlockIsTheTemplateWithCheatTable) {
  IgfHookBlock block;
  block.masks = {0x000F, 0x0302, 0x0301};
  block.cheatTable = 0x09FFAFE8;
  block.returnAddress = 0x08000AE9;
  block.rd = 0;
  block.s = 6;
  std::array<std::uint8_t, kIgfHookBlockSize> bytes{};
  EncodeIgfHookBlock(block, bytes);
  // The masks land at +72, +80 and +84, and the cheat table and return address fill the last eight
  // bytes. rd 0 and s 6 give pop {r0} (01 BC) and bx r6 (30 47).
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
            Hex("1F B5 10 48 00 88 10 49 01 40 01 D1 FF F7 A2 FF 0E 4A 0F 49 01 40 01 D1 11 70 04 "
                "E0 0D 49"
                "01 40 01 D1 01 21 11 70 10 78 00 28 03 D0 00 20 0A 49 FF F7 AE FF 1F BC 01 BC 86 "
                "46 02 48"
                "00 88 07 4E 30 47 00 00 30 01 00 04 0F 00 00 00 FA 7F 00 03 02 03 00 00 01 03 00 "
                "00 E8 AF"
                "FF 09 E9 0A 00 08"));
}

TEST(IgfHookBlock, FieldsRoundTrip) {
  for (std::uint8_t index : {0, 7, 15}) {
    IgfHookBlock block;
    block.index = index;
    block.cheatCount = 44;
    block.masks = {0x0103, 0x0304, 0x0308};
    block.returnAddress = 0x08123457;
    block.rd = 5;
    block.s = 2;
    std::array<std::uint8_t, kIgfHookBlockSize> bytes{};
    EncodeIgfHookBlock(block, bytes);
    // cheatCount is byte 44. rd sets the pop list bit at 54, the source of mov lr at 56 and both
    // registers of ldrh rd,[rd] at 60.
    EXPECT_EQ(bytes[44], 44);
    EXPECT_EQ(bytes[54], 1 << 5);
    EXPECT_EQ(bytes[56], 0x86 | (5 << 3));
    EXPECT_EQ(bytes[60], 5 | (5 << 3));
    const IgfHookBlock back = DecodeIgfHookBlock(bytes);
    EXPECT_EQ(back.index, index);
    EXPECT_EQ(back.cheatCount, 44);
    EXPECT_EQ(back.masks.igf1, 0x0304);
    EXPECT_EQ(back.masks.igf2, 0x0308);
    EXPECT_EQ(back.masks.reset, 0x0103);
    // cheatTable was never set, so it decodes as its default, kIgfCheatTableAddress.
    EXPECT_EQ(back.cheatTable, kIgfCheatTableAddress);
    EXPECT_EQ(back.returnAddress, 0x08123457u);
    EXPECT_EQ(back.rd, 5);
    EXPECT_EQ(back.s, 2);
  }
}

TEST(IgfPage, PlacesOfBlocksRecordsAndCount) {
  // Blocks step up by 96 from 220 and records step down by 14 from 2030; the count is the
  // little-endian word at 2044..2047.
  EXPECT_EQ(IgfHookBlockOffset(0), 220u);
  EXPECT_EQ(IgfHookBlockOffset(15), 1660u);
  EXPECT_EQ(IgfUndoRecordOffset(0), 2030u);
  EXPECT_EQ(IgfUndoRecordOffset(15), 1820u);
  std::array<std::uint8_t, kIgfPageSize> page{};
  WriteIgfRecordCount(page, 0x01020304);
  EXPECT_EQ(page[2044], 0x04);
  EXPECT_EQ(page[2047], 0x01);
  EXPECT_EQ(ReadIgfRecordCount(page), 0x01020304u);
  EXPECT_EQ(IgfStub().size(), 220u);
}

}  // namespace
