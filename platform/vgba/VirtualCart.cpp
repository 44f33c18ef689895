/*
 * Keeps the whole cart in one flat byte image: NOR first, then every NAND page with its spare
 * bytes, then SRAM, then a small record of the cart's identity and bad blocks. Each accessor
 * checks its offset against the size of its own memory, then maps it to an image offset for
 * CartImage's Get, Set or Fill. Program calls AND the new bytes into the old ones and erase calls
 * fill with 0xFF, so only an erase can set a bit. Program and erase calls mark their NOR sector or
 * NAND block in two flag vectors, which the *Written lists report until the matching Forget call;
 * the Set calls for setup leave those flags alone.
 */
#include "platform/vgba/VirtualCart.h"

#include <stdexcept>

#include "platform/vgba/CartImage.h"

namespace quarn::vgba {

namespace {

// Image layout: NAND starts at 0x200000, SRAM at 0x200000 + 65536 * 2112 = 140509184, and the
// record at 140771328, which makes the image 140775424 bytes.
constexpr std::size_t kNorBase = 0;
constexpr std::size_t kNandBase = kNorBase + VirtualCart::kNorSize;
constexpr std::size_t kSramBase =
    kNandBase + std::size_t{VirtualCart::kNandPages} * VirtualCart::kPageSize;
constexpr std::size_t kMetaBase = kSramBase + VirtualCart::kSramSize;
constexpr std::size_t kMetaSize = 4096;
// Within the record: the NAND identifier (stored so that a fresh record reads as the
// default), the alternative identifier, then one byte per block, 0x00 for a factory bad block.
constexpr std::size_t kMetaNandId = 0;
constexpr std::size_t kMetaAltId = 4;
constexpr std::size_t kMetaBadBlocks = 8;
// An erased record of 0xFF bytes reads 0xFFFFFFFF, and 0xFFFFFFFF ^ ~0xECF18015 gives 0xECF18015,
// the default identifier.
constexpr std::uint32_t kNandIdStoredXor = ~VirtualCart::kDefaultNandId;

std::size_t PageBase(std::uint32_t page) {
  return kNandBase + std::size_t{page} * VirtualCart::kPageSize;
}

// The test is written as a subtraction so that offset + count cannot overflow. For example, offset
// 0x1FFFFF with count 2 against limit 0x200000 leaves room for 1, so it throws. A count of 0 at
// offset == limit passes.
void CheckRange(std::uint64_t offset, std::uint64_t count, std::uint64_t limit, const char* what) {
  if (offset > limit || count > limit - offset) {
    throw std::out_of_range(std::string(what) + " range outside the memory");
  }
}

}  // namespace

const std::size_t VirtualCart::kImageSize = kMetaBase + kMetaSize;

VirtualCart::VirtualCart() : image_(std::make_unique<CartImage>(kImageSize)) {}

VirtualCart::VirtualCart(const std::string& path)
    : image_(std::make_unique<CartImage>(path, kImageSize)) {}

VirtualCart::~VirtualCart() = default;

// Below 0x10000 the boot area splits into units of 16 KB, 8 KB, 8 KB and 32 KB; above it, each
// unit is an aligned 64 KB sector. For example, 0x5123 gives {0x4000, 0x2000} and 0x123456 gives
// {0x120000, 0x10000}.
NorEraseUnit VirtualCart::EraseUnitOf(std::uint32_t offset) {
  if (offset >= 0x10000) {
    return {offset & ~0xFFFFu, 0x10000};
  }
  if (offset < 0x4000) {
    return {0x0000, 0x4000};
  }
  if (offset < 0x6000) {
    return {0x4000, 0x2000};
  }
  if (offset < 0x8000) {
    return {0x6000, 0x2000};
  }
  return {0x8000, 0x8000};
}

std::vector<std::uint8_t> VirtualCart::ReadNor(std::uint32_t offset, std::uint32_t count) const {
  CheckRange(offset, count, kNorSize, "NOR");
  std::vector<std::uint8_t> bytes(count);
  for (std::uint32_t at = 0; at < count; ++at) {
    bytes[at] = image_->Get(kNorBase + offset + at);
  }
  return bytes;
}

std::uint8_t VirtualCart::NorByte(std::uint32_t offset) const {
  CheckRange(offset, 1, kNorSize, "NOR");
  return image_->Get(kNorBase + offset);
}

void VirtualCart::SetNor(std::uint32_t offset, std::span<const std::uint8_t> bytes) {
  CheckRange(offset, bytes.size(), kNorSize, "NOR");
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    image_->Set(kNorBase + offset + at, bytes[at]);
  }
}

// The sector is marked even when no bit changes. For example, old 0xF0 with value 0x3C stores
// 0x30, and since 0x3C & ~0xF0 = 0x0C, the call returns false.
bool VirtualCart::ProgramNorByte(std::uint32_t offset, std::uint8_t value) {
  CheckRange(offset, 1, kNorSize, "NOR");
  sectorsWritten_[offset >> 16] = true;
  const std::uint8_t old = image_->Get(kNorBase + offset);
  if ((old & value) != old) {
    image_->Set(kNorBase + offset, old & value);
  }
  return (value & ~old) == 0;
}

void VirtualCart::EraseNor(std::uint32_t offset) {
  CheckRange(offset, 1, kNorSize, "NOR");
  const NorEraseUnit unit = EraseUnitOf(offset);
  // Every boot unit starts below 0x10000, so each of them marks sector 0.
  sectorsWritten_[unit.start >> 16] = true;
  image_->Fill(kNorBase + unit.start, unit.size, 0xFF);
}

std::vector<std::uint32_t> VirtualCart::NorSectorsWritten() const {
  std::vector<std::uint32_t> sectors;
  for (std::uint32_t sector = 0; sector < sectorsWritten_.size(); ++sector) {
    if (sectorsWritten_[sector]) {
      sectors.push_back(sector);
    }
  }
  return sectors;
}

void VirtualCart::ForgetNorWrites() {
  sectorsWritten_.assign(sectorsWritten_.size(), false);
}

std::vector<std::uint8_t> VirtualCart::ReadPage(std::uint32_t page) const {
  CheckRange(page, 1, kNandPages, "NAND page");
  std::vector<std::uint8_t> bytes(kPageSize);
  for (std::uint32_t at = 0; at < kPageSize; ++at) {
    bytes[at] = image_->Get(PageBase(page) + at);
  }
  return bytes;
}

std::uint8_t VirtualCart::PageByte(std::uint32_t page, std::uint32_t at) const {
  CheckRange(page, 1, kNandPages, "NAND page");
  CheckRange(at, 1, kPageSize, "NAND page byte");
  return image_->Get(PageBase(page) + at);
}

void VirtualCart::SetPage(std::uint32_t page, std::span<const std::uint8_t> bytes) {
  CheckRange(page, 1, kNandPages, "NAND page");
  CheckRange(0, bytes.size(), kPageSize, "NAND page bytes");
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    image_->Set(PageBase(page) + at, bytes[at]);
  }
}

// Every byte is applied even after one that would set a bit, so a false return still leaves the
// page holding old AND new. The block marked is page / 64.
bool VirtualCart::ProgramPage(std::uint32_t page, std::span<const std::uint8_t> bytes) {
  CheckRange(page, 1, kNandPages, "NAND page");
  CheckRange(0, bytes.size(), kPageSize, "NAND page bytes");
  blocksWritten_[page / kPagesPerBlock] = true;
  bool clearsOnly = true;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const std::size_t where = PageBase(page) + at;
    const std::uint8_t old = image_->Get(where);
    if ((bytes[at] & ~old) != 0) {
      clearsOnly = false;
    }
    if ((old & bytes[at]) != old) {
      image_->Set(where, old & bytes[at]);
    }
  }
  return clearsOnly;
}

void VirtualCart::EraseBlock(std::uint32_t block) {
  CheckRange(block, 1, kNandBlocks, "NAND block");
  blocksWritten_[block] = true;
  // A bad block still counts as written, although its contents and its mark are left as they were.
  if (IsBadBlock(block)) {
    return;
  }
  image_->Fill(PageBase(block * kPagesPerBlock), std::size_t{kPagesPerBlock} * kPageSize, 0xFF);
}

bool VirtualCart::IsBadBlock(std::uint32_t block) const {
  CheckRange(block, 1, kNandBlocks, "NAND block");
  // Any value other than 0xFF counts as bad, so a fresh record has no bad blocks.
  return image_->Get(kMetaBase + kMetaBadBlocks + block) != 0xFF;
}

void VirtualCart::MarkFactoryBadBlock(std::uint32_t block) {
  CheckRange(block, 1, kNandBlocks, "NAND block");
  image_->Set(kMetaBase + kMetaBadBlocks + block, 0x00);
  // Spare byte 0 of the block's first page sits just past the 2048 data bytes.
  image_->Set(PageBase(block * kPagesPerBlock) + kPageDataSize, 0x00);
}

// Each metadata word is stored little-endian, low byte first; SetMetaWord writes it back in the
// same order.
std::uint32_t VirtualCart::MetaWord(std::size_t at) const {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    value |= std::uint32_t{image_->Get(kMetaBase + at + k)} << (8 * k);
  }
  return value;
}

void VirtualCart::SetMetaWord(std::size_t at, std::uint32_t value) {
  for (std::size_t k = 0; k < 4; ++k) {
    image_->Set(kMetaBase + at + k, static_cast<std::uint8_t>(value >> (8 * k)));
  }
}

std::vector<std::uint32_t> VirtualCart::NandBlocksWritten() const {
  std::vector<std::uint32_t> blocks;
  for (std::uint32_t block = 0; block < kNandBlocks; ++block) {
    if (blocksWritten_[block]) {
      blocks.push_back(block);
    }
  }
  return blocks;
}

void VirtualCart::ForgetNandWrites() {
  blocksWritten_.assign(kNandBlocks, false);
}

std::uint32_t VirtualCart::NandId() const {
  return MetaWord(kMetaNandId) ^ kNandIdStoredXor;
}

void VirtualCart::SetNandId(std::uint32_t id) {
  SetMetaWord(kMetaNandId, id ^ kNandIdStoredXor);
}

std::uint32_t VirtualCart::AltId() const {
  return MetaWord(kMetaAltId);
}

void VirtualCart::SetAltId(std::uint32_t id) {
  SetMetaWord(kMetaAltId, id);
}

std::vector<std::uint8_t> VirtualCart::ReadSram(std::uint32_t offset, std::uint32_t count) const {
  CheckRange(offset, count, kSramSize, "SRAM");
  std::vector<std::uint8_t> bytes(count);
  for (std::uint32_t at = 0; at < count; ++at) {
    bytes[at] = image_->Get(kSramBase + offset + at);
  }
  return bytes;
}

std::uint8_t VirtualCart::SramByte(std::uint32_t offset) const {
  CheckRange(offset, 1, kSramSize, "SRAM");
  return image_->Get(kSramBase + offset);
}

void VirtualCart::SetSram(std::uint32_t offset, std::span<const std::uint8_t> bytes) {
  CheckRange(offset, bytes.size(), kSramSize, "SRAM");
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    image_->Set(kSramBase + offset + at, bytes[at]);
  }
}

void VirtualCart::SetSramByte(std::uint32_t offset, std::uint8_t value) {
  CheckRange(offset, 1, kSramSize, "SRAM");
  image_->Set(kSramBase + offset, value);
}

void VirtualCart::Flush() {
  image_->Flush();
}

std::string VirtualCart::ImagePath() const {
  return image_->Path();
}

}  // namespace quarn::vgba
