/*
 * Fills the IgfPage: a fixed 220-byte stub, 96-byte hook blocks, 14-byte undo records and a record
 * count, all little-endian through StoreLe16 and StoreLe32. Each hook block is a copy of one
 * template with its per-hook bytes stamped in. DecodeIgfHookBlock reads those same byte positions
 * back, so the template, the encoder and the decoder must change together.
 */
#include "cart/imageprep/IgfPageLayout.h"

#include <algorithm>

#include "cart/imageprep/HexBytes.h"
#include "cart/imageprep/ImageBytes.h"

namespace {

using imageprep::Hex;

// The pieces stand at page offsets 0, 48 and 108. The hook blocks' branch halfwords are reckoned
// against offsets 48 and 108, so moving code inside this table also means changing kBranchToPiece2
// and kBranchToPiece3.
constexpr auto kStub = Hex<kIgfStubSize>(
    // piece 1, offset 0: copy itself to 0x02000000, clear 0x03007FFA, soft reset
    "78 46 07 49 00 22 83 58 8B 50 04 32 FC 2A FA DD 10 31 8F 46 00 21 05 48 01 70 FC 20 01 DF"
    "00 DF 00 00 00 02 F8 FF FF 09 59 59 00 00 FA 7F 00 03"
    // piece 2, offset 48: the same, after sending the cart back to its menu
    "78 46 0A 49 00 22 83 58 8B 50 04 32 FC 2A FA DD 10 31 8F 46 06 48 07 49 C1 80 06 21 81 80"
    "00 21 01 60 05 48 01 70 FC 20 01 DF 00 DF 00 00 00 02 F8 FF FF 09 59 59 00 00 FA 7F 00 03"
    // piece 3, offset 108: the cheat writer (48 bytes of code), then zeros up to offset 220
    "00 28 14 D0 0A 69 53 0F 12 01 12 09 04 2B 02 D1 0C 7D 14 70 08 E0 05 2B 02 D1 8C 8A 14 80"
    "03 E0 06 2B 01 D1 4C 69 14 60 01 38 18 31 E8 E7 70 47"
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00"
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00");

// The template is laid out for index 0 and rd 0. Its halfwords at 14 and 50 already equal
// BranchHalfword(930, 0) = 0xFFA2 and BranchHalfword(942, 0) = 0xFFAE. Its bytes 54, 56, 59 and 60
// equal what the register stamping gives for rd 0.
constexpr auto kHookTemplate = Hex<kIgfHookBlockSize>(
    "1F B5 10 48 00 88 10 49 01 40 01 D1 FF F7 A2 FF 0E 4A 0F 49 01 40 01 D1 11 70 04 E0 0D 49"
    "01 40 01 D1 01 21 11 70 10 78 00 28 03 D0 00 20 0A 49 FF F7 AE FF 1F BC 01 BC 86 46 02 48"
    "00 88 07 4E 30 47 00 00 30 01 00 04 0F 00 00 00 FA 7F 00 03 02 03 00 00 01 03 00 00 E8 AF"
    "FF 09 E9 0A 00 08");

// Second halfwords of the two branch-with-link pairs of block i: to stub piece 2 (offset 48)
// and to stub piece 3 (offset 108), each counted back from the block's own place.
constexpr std::uint16_t kBranchHigh = 0xFC00;
constexpr int kBranchToPiece2 = 930;
constexpr int kBranchToPiece3 = 942;
// One hook block is 96 bytes, which a Thumb branch offset counts as 48 halfwords.
constexpr int kBranchStep = 48;

// Only the low 10 bits of the shrinking offset sit under the fixed 0xFC00 top. Index 1 gives 930 −
// 48 = 882 = 0x372, so 0xFF72. The offsets stay positive up to index 19 (930 − 912 = 18), which
// covers the 16 hooks a page holds.
std::uint16_t BranchHalfword(int base, std::uint8_t index) {
  return static_cast<std::uint16_t>(kBranchHigh | ((base - kBranchStep * index) & 0x3FF));
}

}  // namespace

std::span<const std::uint8_t, kIgfStubSize> IgfStub() {
  return kStub;
}

// Copies the whole template first, then stamps the per-hook fields. rd and s are cut to their low
// 3 bits so each fits the 3 bits it is ORed into; rd 9 would be stamped as 1.
void EncodeIgfHookBlock(const IgfHookBlock& block, std::span<std::uint8_t, kIgfHookBlockSize> out) {
  std::copy(kHookTemplate.begin(), kHookTemplate.end(), out.begin());
  std::uint8_t* b = out.data();
  const std::uint8_t rd = block.rd & 7;
  const std::uint8_t s = block.s & 7;
  StoreLe16(b + 14, BranchHalfword(kBranchToPiece2, block.index));
  b[44] = block.cheatCount;
  StoreLe16(b + 50, BranchHalfword(kBranchToPiece3, block.index));
  // rd lands in bytes 54, 56, 59 and 60; s lands in 63 and 64. For rd 2 and s 6 this gives 0x04,
  // 0x96, 0x4A, 0x12, 0x4E and 0x30.
  b[54] = static_cast<std::uint8_t>(1u << rd);
  b[56] = static_cast<std::uint8_t>(0x86 | (rd << 3));
  b[59] = static_cast<std::uint8_t>(0x48 | rd);
  b[60] = static_cast<std::uint8_t>(rd | (rd << 3));
  b[63] = static_cast<std::uint8_t>(0x48 | s);
  b[64] = static_cast<std::uint8_t>(s << 3);
  StoreLe16(b + 72, block.masks.reset);
  StoreLe16(b + 80, block.masks.igf1);
  StoreLe16(b + 84, block.masks.igf2);
  StoreLe32(b + 88, block.cheatTable);
  StoreLe32(b + 92, block.returnAddress);
}

// The index comes from the piece-2 halfword alone: back 882 gives (930 − 882) / 48 = 1. A back
// above 930 gives index 0, and the division rounds down.
IgfHookBlock DecodeIgfHookBlock(std::span<const std::uint8_t, kIgfHookBlockSize> in) {
  const std::uint8_t* b = in.data();
  IgfHookBlock block;
  const int back = LoadLe16(b + 14) & 0x3FF;
  block.index = back <= kBranchToPiece2
                    ? static_cast<std::uint8_t>((kBranchToPiece2 - back) / kBranchStep)
                    : 0;
  block.cheatCount = b[44];
  block.rd = b[59] & 7;
  block.s = b[63] & 7;
  block.masks.reset = LoadLe16(b + 72);
  block.masks.igf1 = LoadLe16(b + 80);
  block.masks.igf2 = LoadLe16(b + 84);
  block.cheatTable = LoadLe32(b + 88);
  block.returnAddress = LoadLe32(b + 92);
  return block;
}

// Fields are stored one by one at 0, 4, 6 and 10, so the record is 14 packed bytes whatever
// padding the struct itself has.
void EncodeIgfUndoRecord(const IgfUndoRecord& record,
                         std::span<std::uint8_t, kIgfUndoRecordSize> out) {
  StoreLe32(out.data(), record.readOffset);
  StoreLe16(out.data() + 4, record.oldHalfword);
  StoreLe32(out.data() + 6, record.literalOffset);
  StoreLe32(out.data() + 10, record.oldLiteral);
}

IgfUndoRecord DecodeIgfUndoRecord(std::span<const std::uint8_t, kIgfUndoRecordSize> in) {
  IgfUndoRecord record;
  record.readOffset = LoadLe32(in.data());
  record.oldHalfword = LoadLe16(in.data() + 4);
  record.literalOffset = LoadLe32(in.data() + 6);
  record.oldLiteral = LoadLe32(in.data() + 10);
  return record;
}

// Reads the page's last word as stored; no limit is applied here.
std::uint32_t ReadIgfRecordCount(std::span<const std::uint8_t, kIgfPageSize> page) {
  return LoadLe32(page.data() + kIgfRecordCountOffset);
}

void WriteIgfRecordCount(std::span<std::uint8_t, kIgfPageSize> page, std::uint32_t count) {
  StoreLe32(page.data() + kIgfRecordCountOffset, count);
}
