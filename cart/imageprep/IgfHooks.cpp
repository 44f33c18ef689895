#include "cart/imageprep/IgfHooks.h"

#include <algorithm>
#include <array>

#include "cart/imageprep/FindBytes.h"
#include "cart/imageprep/ImageBytes.h"

namespace {

using imageprep::Fits;

constexpr std::uint32_t kKeyInput = 0x04000130;
constexpr std::uint32_t kMaxDistance = 4096;
constexpr std::uint32_t kGbaRomBase = 0x08000000;

// The key read that loads the literal at `literal` from `d` bytes before it, if any.
bool MatchRead(const std::uint8_t* data, std::size_t literal, std::uint32_t d, KeyRead& out) {
  const std::uint16_t h = LoadLe16(data + literal - d);
  if ((h & 0xFFC0) != 0x8800) {
    return false;
  }
  const std::uint16_t p = LoadLe16(data + literal - d - 2);
  if ((p & 0xF800) != 0x4800) {
    return false;
  }
  const std::uint8_t rd = h & 7;
  const std::uint8_t rn = (p >> 8) & 7;
  const std::uint32_t imm = p & 0xFF;
  const std::uint8_t next = data[literal - d + 3];
  std::uint8_t s;
  if (next == 0x43) {
    s = data[literal - d + 2] & 7;
  } else if ((next & 0xF8) == 0x48) {
    s = next & 7;
  } else {
    return false;
  }
  if (s == rd) {
    s = (rn == rd) ? static_cast<std::uint8_t>(rn + 1) : rn;
  }
  // The load reads ((its address + 4) rounded down to 4) + imm * 4.
  if (imm * 4 != (d % 4 == 0 ? d : d - 2)) {
    return false;
  }
  out = KeyRead{static_cast<std::uint32_t>(literal), static_cast<std::uint32_t>(literal - d), rn,
                rd, s};
  return true;
}

void PlaceHook(std::span<std::uint8_t> image, std::span<std::uint8_t, kIgfPageSize> page,
               const KeyRead& read, std::uint8_t index, const IgfKeyMasks& masks) {
  const std::size_t blockAt = IgfHookBlockOffset(index);
  IgfHookBlock block;
  block.index = index;
  block.masks = masks;
  block.returnAddress = (read.readOffset + 3) | kGbaRomBase;
  block.rd = read.rd;
  block.s = read.s;
  EncodeIgfHookBlock(block, page.subspan(blockAt).first<kIgfHookBlockSize>());

  IgfUndoRecord record;
  record.readOffset = read.readOffset;
  record.oldHalfword = LoadLe16(image.data() + read.readOffset);
  record.literalOffset = read.literalOffset;
  record.oldLiteral = LoadLe32(image.data() + read.literalOffset);
  EncodeIgfUndoRecord(record, page.subspan(IgfUndoRecordOffset(index)).first<kIgfUndoRecordSize>());

  // The game's own load now fetches the block's Thumb address, and "bx Rn" jumps there.
  StoreLe32(image.data() + read.literalOffset,
            kIgfAreaAddress + static_cast<std::uint32_t>(blockAt) + 1);
  StoreLe16(image.data() + read.readOffset, static_cast<std::uint16_t>(0x4700 | (read.rn << 3)));
}

}  // namespace

bool FindKeyRead(std::span<const std::uint8_t> image, std::uint32_t start, KeyRead& found) {
  const std::size_t base = start & ~std::uint32_t{3};
  const std::uint8_t* data = image.data();
  for (std::size_t literal = FindAlignedWord(image, kKeyInput, base); literal != kNoMatch;
       literal = FindAlignedWord(image, kKeyInput, literal + 4)) {
    for (std::uint32_t d = 2; d < literal - base && d < kMaxDistance; d += 2) {
      if (MatchRead(data, literal, d, found)) {
        return true;
      }
    }
  }
  return false;
}

std::uint8_t PatchIgf(std::span<std::uint8_t> image, std::uint32_t size,
                      std::span<std::uint8_t> page, std::uint32_t& used, const IgfKeyMasks& masks) {
  used = 0;
  if (page.size() < kIgfPageSize) {
    return 0;
  }
  const auto fixedPage = page.first<kIgfPageSize>();
  if (size > image.size()) {
    WriteIgfRecordCount(fixedPage, 0);
    return 0;
  }
  const auto view = image.first(size);
  std::uint8_t count = 0;
  std::uint32_t start = 0;
  KeyRead read;
  while (count < kIgfMaxHooks && FindKeyRead(view, start, read)) {
    if (count == 0) {
      const auto stub = IgfStub();
      std::copy(stub.begin(), stub.end(), fixedPage.begin());
    }
    PlaceHook(view, fixedPage, read, count, masks);
    ++count;
    start = read.literalOffset + 4;
  }
  WriteIgfRecordCount(fixedPage, count);
  used = count == 0 ? 0 : static_cast<std::uint32_t>(IgfHookBlockOffset(count));
  return count;
}

bool UndoIgfHooks(std::span<std::uint8_t> image, std::uint32_t size,
                  std::span<const std::uint8_t> page) {
  if (page.size() < kIgfPageSize || size > image.size()) {
    return false;
  }
  const auto fixedPage = page.first<kIgfPageSize>();
  const std::uint32_t count = ReadIgfRecordCount(fixedPage);
  if (count > kIgfMaxHooks) {
    return false;
  }
  std::array<IgfUndoRecord, kIgfMaxHooks> records;
  for (std::uint32_t j = 0; j < count; ++j) {
    records[j] =
        DecodeIgfUndoRecord(fixedPage.subspan(IgfUndoRecordOffset(j)).first<kIgfUndoRecordSize>());
    if (!Fits(records[j].readOffset, 2, size) || !Fits(records[j].literalOffset, 4, size)) {
      return false;
    }
  }
  for (std::uint32_t j = 0; j < count; ++j) {
    StoreLe32(image.data() + records[j].literalOffset, records[j].oldLiteral);
    StoreLe16(image.data() + records[j].readOffset, records[j].oldHalfword);
  }
  return true;
}
